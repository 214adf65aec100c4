// The settings file, the program folder and the language file as the real
// program treats them, end to end.
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <map>
#include <random>
#include <sstream>

#include "tests/app_e2e/larkspan_fixture.h"
#include "tests/support/child_process.h"
#include "tests/support/test_files.h"

namespace lark::test {
namespace {

namespace fs = std::filesystem;

const std::string kSettings =
    "; kiosk settings\n[Kiosk]\nOwner=desk 4\n[Bar]\nStatusBar=0\nPanelAddress=0\n"
    "[Proxy]\nProxy=proxy.local\nPort=3128\n";

bool HasLine(const std::string& text, const std::string& line) {
  return ("\n" + text).find("\n" + line + "\n") != std::string::npos;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Every file under `folder` with its bytes.
std::map<std::string, std::string> Snapshot(const std::string& folder) {
  std::map<std::string, std::string> files;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder))
    files[entry.path().string()] = entry.is_regular_file() ? ReadFile(entry.path()) : "<" + entry.path().string() + ">";
  return files;
}

using LarkspanSettings = LarkspanTest;

// The new files the program renames over its settings file while `work`
// runs, as strace sees the calls (an inotify watch merges repeated renames
// to one name into one event).
int SettingsRenames(int pid, const std::function<void()>& work) {
  TempDir trace;
  ChildProcess strace;
  const std::string calls = trace.Path() + "/calls";
  if (!strace.Start({"/usr/bin/strace", "-f", "-p", std::to_string(pid), "-e", "trace=rename,renameat,renameat2",
                     "-o", calls},
                    InheritedEnvironment(), trace.Path() + "/attached")) {
    ADD_FAILURE() << strace.Error();
    return -1;
  }
  EXPECT_TRUE(WaitFor([&] { return ReadFile(trace.Path() + "/attached").find("attached") != std::string::npos; },
                      10000));
  work();
  int exitCode = -1;
  EXPECT_TRUE(strace.WaitForExit(10000, exitCode));
  std::istringstream lines(ReadFile(calls));
  int renames = 0;
  for (std::string line; std::getline(lines, line);) renames += line.find("larkspan.ini\") = 0") != std::string::npos;
  return renames;
}

TEST_F(LarkspanSettings, NonDefaultsShowAndTheExitWritesKeepingOtherLines) {
  program->WriteProgramFile("larkspan.ini", kSettings);
  // The leak checker cannot run under strace's ptrace; in the sanitizer build
  // the other journeys keep checking this program's exit for leaks.
  Start({"/home=" + Page()}, {"ASAN_OPTIONS=detect_leaks=0:abort_on_error=1"});
  EXPECT_EQ(program->Command("showing StatusBar").Text(), "no");
  EXPECT_EQ(program->Command("showing PanelAddress").Text(), "no");
  EXPECT_EQ(program->Command("showing CoolBar").Text(), "yes");
  // One write at exit, the window's placement with its other keys.
  EXPECT_EQ(SettingsRenames(program->Pid(), [this] { CloseAndWait(); }), 1);
  const std::string written = ReadFile(Settings());
  for (const char* line : {"; kiosk settings", "[Kiosk]", "Owner=desk 4", "StatusBar=0", "PanelAddress=0",
                           "Proxy=proxy.local", "Port=3128", "ButtonsBars=1"})
    EXPECT_TRUE(HasLine(written, line)) << line << " in\n" << written;
}

// "/cdrom" promises a folder left as it was, by this window and by the
// windows it opens.
TEST_F(LarkspanSettings, CdromModeLeavesTheProgramFolderByteIdentical) {
  program->WriteProgramFile("larkspan.ini", kSettings);
  program->WriteProgramFile(
      "page.html", "<html><body><a href=\"page.html#part\" target=\"_blank\"><font size=7>NEW WINDOW NEW WINDOW"
                   "</font></a></body></html>");
  const auto before = Snapshot(program->ProgramDir());
  Start({"/home=" + Page(), "/cdrom"});
  ASSERT_TRUE(program->Command("click FrameBrowser 60 20").ok);
  ASSERT_TRUE(WaitFor([&] { return !program->OtherInstanceSockets().empty(); }, kIdleMs)) << program->Output();
  const std::string socket = program->OtherInstanceSockets()[0];
  TestControlClient other;
  ASSERT_TRUE(other.Connect(socket, kIdleMs)) << other.Error();
  ASSERT_TRUE(other.Command("idle " + std::to_string(kIdleMs), kIdleMs + 5000).ok);
  ASSERT_TRUE(other.Command("close").ok);
  other.Disconnect();
  // The new window ends by itself, before the group goes with the first.
  const int otherPid = std::stoi(socket.substr(socket.rfind('-') + 1));
  EXPECT_TRUE(WaitFor([&] { return ProcessEnded(otherPid); }, kExitMs));
  CloseAndWait();
  EXPECT_EQ(Snapshot(program->ProgramDir()), before);
}

// Killed at any moment of its exit, the program leaves a whole settings
// file: each save is one atomic write, so what is left holds every line
// it had and only lines of a whole exit's file, none cut short.
TEST_F(LarkspanSettings, KillsDuringTheExitWritesLeaveAWholeFile) {
  program->WriteProgramFile("larkspan.ini", kSettings);
  // How long a whole exit takes here spreads the kills over it.
  Start({"/home=" + Page()});
  const auto started = std::chrono::steady_clock::now();
  CloseAndWait();
  const auto exitMs = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started);
  const std::string whole = ReadFile(Settings());
  std::mt19937 random(std::random_device{}());
  std::uniform_int_distribution<int> moment(0, static_cast<int>(exitMs.count()) + 20);
  for (int kill = 0; kill < 30; ++kill) {
    program->WriteProgramFile("larkspan.ini", kSettings);
    Start({"/home=" + Page()});
    ASSERT_TRUE(program->Command("close").ok);
    std::this_thread::sleep_for(std::chrono::milliseconds(moment(random)));
    program->Kill();
    const std::string left = ReadFile(Settings());
    const std::vector<std::string> lines = Lines(left);
    EXPECT_TRUE(left.ends_with('\n')) << "kill " << kill << " left:\n" << left;
    for (const std::string& line : Lines(kSettings)) EXPECT_TRUE(HasLine(left, line)) << "kill " << kill << ": " << line;
    for (const std::string& line : lines) EXPECT_TRUE(HasLine(whole, line)) << "kill " << kill << ": " << line;
  }
}

// A kill (SIGTERM) or a logout (SIGHUP) ends the session: the program closes
// as its window would and saves, also with a dialog open. The start clears
// away what a killed exit's write left beside the settings file.
TEST_F(LarkspanSettings, TheSessionsEndSavesAsAClose) {
  for (const int signal : {SIGTERM, SIGHUP}) {
    SCOPED_TRACE(signal);
    program->WriteProgramFile("larkspan.ini", kSettings);
    const pid_t ended = ::fork();
    if (ended == 0) ::_exit(0);
    ::waitpid(ended, nullptr, 0);
    const std::string leftover = "larkspan.ini.new-" + std::to_string(ended) + "-0";
    program->WriteProgramFile(leftover, "[Bar]\nStatus");
    Start({"/home=" + Page()});
    EXPECT_FALSE(fs::exists(program->ProgramDir() + leftover));
    if (signal == SIGHUP) {
      ASSERT_TRUE(program->Command("choose Bookmarks/Manager").ok);
      ASSERT_TRUE(WaitFor([&] { return program->Command("caption").Text() != "Larkspan"; }, kIdleMs));
    }
    program->Signal(signal);
    int exitCode = -1;
    ASSERT_TRUE(program->WaitForExit(kExitMs, exitCode)) << program->Output();
    EXPECT_EQ(exitCode, 0) << program->Output();
    program->Stop();
    const std::string written = ReadFile(Settings());
    for (const char* line : {"Owner=desk 4", "StatusBar=0", "ButtonsBars=1", "[Address]", "CurrentAddress=file://"})
      EXPECT_NE(written.find(line), std::string::npos) << line << " in\n" << written;
  }
}

// Here a folder stands in the settings file's place: that stops root too,
// where a read-only folder would not.
TEST_F(LarkspanSettings, ASettingsFileThatCannotBeWrittenIsLeftAndTheUserTold) {
  fs::create_directory(Settings());
  program->WriteProgramFile("larkspan.ini/inside", "kept");
  Start({"/home=" + Page()});
  ASSERT_TRUE(program->Command("answer box ok").ok);
  ASSERT_TRUE(program->Command("close").ok);
  int exitCode = -1;
  ASSERT_TRUE(program->WaitForExit(kExitMs, exitCode)) << program->Output();
  EXPECT_EQ(exitCode, 0);
  const std::string output = program->Output();
  program->Stop();
  EXPECT_NE(output.find("The settings were not saved and the settings file was left as it was"), std::string::npos)
      << output;
  EXPECT_EQ(ReadFile(Settings() + "/inside"), "kept");
}

TEST_F(LarkspanSettings, ALanguageFileSwitchesCaptionsAndItsAbsenceHidesTheMenu) {
  program->WriteProgramFile("larkspan.ini", "[FormMain]\nLanguage=2\n");
  Start({"/home=" + Page()});
  ASSERT_FALSE(program->Command("menu").Items().empty());
  EXPECT_EQ(program->Command("menu").Items()[0], "&Datei");
  const ControlReply chosen = program->Command("choose Optionen/Sprache/Englisch");
  ASSERT_TRUE(chosen.ok) << chosen.raw;
  ASSERT_TRUE(program->Command("idle " + std::to_string(kIdleMs), kIdleMs + 5000).ok);
  EXPECT_EQ(program->Command("menu").Items()[0], "&File");
  CloseAndWait();
  Start({"/home=" + Page()});
  EXPECT_EQ(program->Command("menu").Items()[0], "&File");
  const std::vector<std::string> options = program->Command("menu Options").Items();
  EXPECT_NE(std::find(options.begin(), options.end(), "&Language"), options.end());
  CloseAndWait();
  fs::remove(program->ProgramDir() + "BROWSER.LGV");
  Start({"/home=" + Page()});
  const std::vector<std::string> bare = program->Command("menu Options").Items();
  EXPECT_FALSE(bare.empty());
  EXPECT_EQ(std::find(bare.begin(), bare.end(), "&Language"), bare.end());
}

}  // namespace
}  // namespace lark::test
