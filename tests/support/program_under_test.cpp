/*
 * Runs a copy of the built program in a temporary folder of its own and drives it from a test. The
 * constructor copies the program and creates home, tmp and runtime folders. It records any failure
 * in error_ instead of throwing, and Start refuses to run while error_ is set. Start builds the
 * command and the environment, then starts the child with its output going to output.log. With
 * test control on, Start then keeps connecting to the control socket until the program answers,
 * ends, or runs out of time. Command, Signal, Kill and Stop act on that process and that
 * connection, and Output reads the log back.
 */
#include "tests/support/program_under_test.h"

#include <sys/stat.h>
#include <csignal>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

namespace lark::test {
namespace {

namespace fs = std::filesystem;

// Start-up under a sanitizer on a loaded machine stays well inside this.
constexpr int kConnectTimeoutMs = 30000;
// The socket's name inside the private temp folder. It is passed to the program in
// LARK_TEST_CONTROL, and the sockets of other instances begin with it followed by "-".
constexpr const char* kControlSocket = "control";
constexpr int kXdotoolTimeoutS = 30;

// The program and what the build put beside it: every file that is not
// itself a program (the tests and benchmarks built there).
void CopyProgram(const fs::path& executable, const fs::path& folder) {
  fs::create_directories(folder);
  fs::copy_file(executable, folder / executable.filename());
  for (const fs::directory_entry& entry : fs::directory_iterator(executable.parent_path())) {
    // Any file whose owner execute bit is set, such as the tests and benchmarks beside the
    // program, is left out of the copy.
    if (entry.is_regular_file() && (entry.status().permissions() & fs::perms::owner_exec) == fs::perms::none)
      fs::copy_file(entry.path(), folder / entry.path().filename());
  }
}

}  // namespace

ProgramUnderTest::ProgramUnderTest(const std::string& builtExecutable) {
  // Set before the copy, so ExecutablePath names the program even if the copy fails.
  name_ = fs::path(builtExecutable).filename();
  try {
    CopyProgram(builtExecutable, ProgramDir());
    fs::create_directories(Home());
    fs::create_directories(folder_.Path() + "/tmp");
    fs::create_directories(folder_.Path() + "/runtime");
    // The runtime folder is made owner-only (0700), as the XDG base directory rules require of
    // XDG_RUNTIME_DIR.
    fs::permissions(folder_.Path() + "/runtime", fs::perms::owner_all);
  } catch (const std::exception& error) {
    error_ = error.what();
  }
}

std::string ProgramUnderTest::PrivateTempDir() const {
  // For effective uid 1000 this gives "<folder>/tmp/larkspan-1000/".
  return folder_.Path() + "/tmp/larkspan-" + std::to_string(::geteuid()) + "/";
}

void ProgramUnderTest::WriteProgramFile(const std::string& name, const std::string& bytes) const {
  WriteFile(ProgramDir() + name, bytes);
}

bool ProgramUnderTest::Start(const std::vector<std::string>& arguments, const std::string& display,
                             const std::vector<std::string>& environment, bool testControl) {
  if (!error_.empty()) return false;
  std::vector<std::string> command{ExecutablePath()};
  command.insert(command.end(), arguments.begin(), arguments.end());
  std::vector<std::string> variables = InheritedEnvironment();
  variables.insert(variables.end(), {"HOME=" + Home(), "TMPDIR=" + folder_.Path() + "/tmp",
                                     "XDG_RUNTIME_DIR=" + folder_.Path() + "/runtime", "LANG=C.UTF-8"});
  if (!display.empty()) variables.push_back("DISPLAY=" + display);
  if (testControl) variables.push_back(std::string("LARK_TEST_CONTROL=") + kControlSocket);
  // A variable the caller gives replaces the inherited one (a PATH with a
  // stand-in program first).
  for (const std::string& given : environment) {
    // The name keeps its '=', so "PATH=..." removes only variables named exactly PATH and not ones
    // such as "PATHEXT=".
    const std::string name = given.substr(0, given.find('=') + 1);
    std::erase_if(variables, [&name](const std::string& v) { return v.rfind(name, 0) == 0; });
  }
  variables.insert(variables.end(), environment.begin(), environment.end());
  // Kept for Xdotool, which runs against the same display.
  display_ = display;
  if (!process_.Start(command, variables, folder_.Path() + "/output.log")) {
    error_ = process_.Error();
    return false;
  }
  if (!testControl) return true;
  // The socket appears once the program has made it; until then, and while
  // the program runs, connecting is tried again.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kConnectTimeoutMs);
  // The loop ends when a connection succeeds, when the process has ended, or 30 s after the start.
  while (!control_.Connect(PrivateTempDir() + kControlSocket, 100)) {
    if (!process_.Running()) {
      // The program's own output is added because it usually says why the program stopped.
      error_ = "the program ended at start: " + Output();
      return false;
    }
    if (std::chrono::steady_clock::now() >= deadline) {
      error_ = "no test control within " + std::to_string(kConnectTimeoutMs) + " ms: " + control_.Error();
      return false;
    }
  }
  return true;
}

std::vector<std::string> ProgramUnderTest::OtherInstanceSockets() const {
  std::vector<std::string> sockets;
  const std::string prefix = std::string(kControlSocket) + "-";
  std::error_code error;
  // The error_code overload makes a missing folder give an empty list instead of throwing.
  for (const fs::directory_entry& entry : fs::directory_iterator(PrivateTempDir(), error))
    if (entry.is_socket() && entry.path().filename().string().rfind(prefix, 0) == 0) sockets.push_back(entry.path());
  return sockets;
}

ControlReply ProgramUnderTest::Command(const std::string& line, int timeoutMs) {
  return control_.Command(line, timeoutMs);
}

void ProgramUnderTest::Stop() {
  // The control connection is closed before the process is stopped.
  control_.Disconnect();
  process_.Stop();
}

void ProgramUnderTest::Signal(int signal) const {
  // A pid of 0 or less means no process. Guarding it keeps kill from reaching pid 0, which would
  // signal the test's own process group.
  if (process_.Pid() > 0) ::kill(process_.Pid(), signal);
}

void ProgramUnderTest::Kill() {
  // A negative pid makes kill reach the whole group led by the program, including whatever it
  // started. Stop then clears the connection and the process.
  if (process_.Pid() > 0) ::kill(-process_.Pid(), SIGKILL);
  Stop();
}

std::string ProgramUnderTest::Output() const {
  try {
    // A missing log, as when the program never started, reads as empty.
    return ReadFile(folder_.Path() + "/output.log");
  } catch (const std::exception&) {
    return {};
  }
}

std::string ProgramUnderTest::Xdotool(const std::string& arguments) const {
  // Bounded: "search --sync" and "windowfocus --sync" wait for ever for a
  // window that never comes.
  return CommandOutput("DISPLAY=" + display_ + " timeout " + std::to_string(kXdotoolTimeoutS) + " xdotool " +
                       arguments + " 2>&1");
}

}  // namespace lark::test
