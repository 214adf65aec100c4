/*
 * Turns the end of the desktop session into WM_ENDSESSION posted to the application's window.
 * SIGTERM and SIGHUP run a handler that only writes one byte into a non-blocking pipe. A socket
 * notifier on the pipe's read end wakes the toolkit's loop, which drains the pipe and posts the
 * message. Where the toolkit has session management, its save request posts the same message
 * directly.
 */
#include "platform/windows/session_end.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>

#include <QGuiApplication>
#include <QSessionManager>
#include <QSocketNotifier>

#include "platform/windows/application.h"
#include "platform/windows/gui_application.h"
#include "platform/windows/message_queue.h"

namespace lark {
namespace {

// A signal handler may do next to nothing: it writes one byte into this
// pipe, and the loop, woken by the byte, does the work.
int g_signal_pipe[2] = {-1, -1};

void NoteSignal(int) {
  // The interrupted code may be reading errno, and write can change it, so it is put back.
  const int saved = errno;
  [[maybe_unused]] const ssize_t ignored = ::write(g_signal_pipe[1], "x", 1);
  errno = saved;
}

void PostEndSession() { PostMessage(Application()->Handle(), WM_ENDSESSION, 1); }

}  // namespace

void EndProgramWithSession() {
  // A set read end means the pipe is already installed, so a second call does nothing.
  if (g_signal_pipe[0] >= 0) return;
  EnsureGuiApplication();
  if (::pipe2(g_signal_pipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
  auto* notifier = new QSocketNotifier(g_signal_pipe[0], QSocketNotifier::Read, qApp);
  QObject::connect(notifier, &QSocketNotifier::activated, qApp, [] {
    char bytes[16];
    // Several signals that came before the loop woke leave several bytes, and this activation
    // posts one message for all of them.
    while (::read(g_signal_pipe[0], bytes, sizeof bytes) > 0) {
    }
    PostEndSession();
  });
  struct sigaction action {};
  action.sa_handler = NoteSignal;
  sigemptyset(&action.sa_mask);
  // SA_RESTART makes system calls interrupted by the handler resume rather than fail with EINTR.
  action.sa_flags = SA_RESTART;
  ::sigaction(SIGTERM, &action, nullptr);
  ::sigaction(SIGHUP, &action, nullptr);
#if QT_CONFIG(sessionmanager)
  QObject::connect(qApp, &QGuiApplication::commitDataRequest, qApp, [](QSessionManager&) { PostEndSession(); });
#endif
}

}  // namespace lark
