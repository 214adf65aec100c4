#include "tests/support/window_manager.h"

#include <X11/Xlib.h>

#include <chrono>
#include <thread>

namespace lark::test {
namespace {

// openbox takes the screen in well under a second; a loaded machine gets this long.
constexpr int kStartTimeoutMs = 20000;

bool ScreenIsManaged(const std::string& display) {
  Display* connection = XOpenDisplay(display.c_str());
  if (!connection) return false;
  const Atom selection = XInternAtom(connection, "WM_S0", False);
  const bool managed = XGetSelectionOwner(connection, selection) != None;
  XCloseDisplay(connection);
  return managed;
}

}  // namespace

WindowManager::WindowManager(const std::string& display) {
  if (!HaveTool("openbox")) {
    error_ = "openbox is not installed (Debian package openbox)";
    return;
  }
  // A home of its own, so that no user's openbox settings change what the tests see.
  std::vector<std::string> environment = InheritedEnvironment();
  environment.insert(environment.end(), {"DISPLAY=" + display, "HOME=" + home_.Path(),
                                         "XDG_CONFIG_HOME=" + home_.Path() + "/config"});
  if (!process_.Start({"/usr/bin/openbox", "--sm-disable"}, environment, home_.File("openbox.log"))) {
    error_ = process_.Error();
    return;
  }
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kStartTimeoutMs);
  while (!ScreenIsManaged(display)) {
    if (!process_.Running()) {
      error_ = "openbox ended at start";
      return;
    }
    if (std::chrono::steady_clock::now() >= deadline) {
      error_ = "openbox did not take the screen";
      return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

}  // namespace lark::test
