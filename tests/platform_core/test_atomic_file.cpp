/*
 * Tests AtomicWriteFile, the locking of the ini classes and the removal of stale temporary files,
 * running writers in forked children. StartChild and ExitStatus turn a lambda into a child process
 * whose exit code the parent checks. ModeOf and Entries inspect permission bits and directory
 * listings. The tests kill writers at random moments, drop to an unprivileged user, and race two
 * writers. Afterwards they check that the file holds one whole version with its mode and that no
 * stray files remain.
 */
#include "platform/core/atomic_file.h"

#include <gtest/gtest.h>
#include <grp.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <random>
#include <thread>

#include "platform/core/exception.h"
#include "platform/core/ini_file.h"
#include "tests/support/test_files.h"

namespace lark {
namespace {

using test::ReadFile;
using test::TempDir;
using test::WriteFile;

// Runs work in a child process; its exit status is 0 when work returned
// true, 1 when it returned false or raised.
pid_t StartChild(const std::function<bool()>& work) {
  // The child runs work and leaves through _exit, which skips atexit handlers and stdio flushing,
  // so the child never runs the test framework's shutdown a second time.
  const pid_t pid = ::fork();
  if (pid == 0) {
    bool ok = false;
    try {
      ok = work();
    } catch (...) {
    }
    ::_exit(ok ? 0 : 1);
  }
  return pid;
}

int ExitStatus(pid_t pid) {
  int status = 0;
  ::waitpid(pid, &status, 0);
  // A child ended by a signal reports -1 rather than a status.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

mode_t ModeOf(const std::string& name) {
  struct stat info {};
  ::stat(name.c_str(), &info);
  // Masks off the file type and keeps the permission, setuid, setgid and sticky bits.
  return info.st_mode & 07777;
}

std::vector<std::string> Entries(const std::string& dir) {
  std::vector<std::string> names;
  // Sorted so that comparisons do not depend on the order the directory returns.
  for (const auto& entry : std::filesystem::directory_iterator(dir)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

TEST(AtomicWriteFile, KeepsTheModeAndALinkAndLeavesNothingBesideOnFailure) {
  TempDir dir;
  const std::string name = dir.Write("settings.ini", "old");
  ::chmod(name.c_str(), 0640);
  std::filesystem::create_symlink(name, dir.File("link.ini"));
  // Writing through the symlink changes the target's contents and keeps its mode 0640, and the
  // link stays a link.
  AtomicWriteFile(dir.File("link.ini"), "new");
  EXPECT_EQ(ReadFile(name), "new");
  EXPECT_EQ(ModeOf(name), 0640u);
  EXPECT_TRUE(std::filesystem::is_symlink(dir.File("link.ini")));

  EXPECT_THROW(AtomicWriteFile(dir.File("no-such-dir/x.ini"), "x"), EFCreateError);
  std::filesystem::create_directory(dir.File("a-directory"));
  EXPECT_THROW(AtomicWriteFile(dir.File("a-directory"), "x"), EFCreateError);
  // After both failed writes, only the entries made by the test remain, with no leftover temporary
  // file.
  EXPECT_EQ(Entries(dir.Path()), (std::vector<std::string>{"a-directory", "link.ini", "settings.ini"}));

  // A device at the name (a copy of /dev/full, where the system lets us make
  // one) is refused, never replaced by a file.
  const std::string device = dir.File("full");
  // mknod usually needs privilege. Where it fails, this part of the test is skipped.
  if (::mknod(device.c_str(), S_IFCHR | 0666, ::makedev(1, 7)) == 0) {
    EXPECT_THROW(AtomicWriteFile(device, "x"), EFCreateError);
    struct stat info {};
    ASSERT_EQ(::stat(device.c_str(), &info), 0);
    EXPECT_TRUE(S_ISCHR(info.st_mode));
  }
}

// A child rewriting the settings file over and over is killed at random
// moments: the file is always one whole version, with its mode.
TEST(AtomicWriteFile, AKillAtAnyMomentLeavesTheOldOrTheNewFile) {
  TempDir dir;
  const std::string name = dir.File("settings.ini");
  const std::string old_value(200000, 'o');
  const std::string new_value(200000, 'n');
  WriteFile(name, "[S]\nK=" + old_value + "\n");
  ::chmod(name.c_str(), 0604);
  const std::string old_file = ReadFile(name);
  const std::string new_file = "[S]\nK=" + new_value + "\n";
  // A fixed seed makes the kill delays the same on every run.
  std::mt19937 random(25);
  for (int round = 0; round < 50; ++round) {
    const pid_t child = StartChild([&] {
      TMemIniFile ini(name);
      // Alternates the two values without end, so the child only ends when it is killed and the
      // return below is never reached.
      for (int i = 0;; ++i) {
        ini.WriteString("S", "K", i % 2 == 0 ? new_value : old_value);
        ini.UpdateFile();
      }
      return true;
    });
    ::usleep(std::uniform_int_distribution<int>(0, 4000)(random));
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    const std::string now = ReadFile(name);
    // A file cut off mid-write would match neither whole version.
    ASSERT_TRUE(now == old_file || now == new_file) << "round " << round << ": " << now.size() << " bytes";
    ASSERT_EQ(ModeOf(name), 0604u);
  }
}

// Root may write anything, so the write runs as the unprivileged user
// (uid 65534) in a folder that user owns.
TEST(AtomicWriteFile, AReadOnlyFileStaysUnwrittenAndTheWriteFails) {
  TempDir dir;
  constexpr uid_t kNobody = 65534;
  // Only root can chown the folder to another user, so non-root runs expect the call to fail with
  // -1.
  ASSERT_EQ(::chown(dir.Path().c_str(), kNobody, kNobody), geteuid() == 0 ? 0 : -1);
  const std::string name = dir.Write("settings.ini", "[Kiosk]\nLocked=1\n");
  ::chmod(name.c_str(), 0444);
  std::string message;
  int pipe_ends[2];
  ASSERT_EQ(::pipe(pipe_ends), 0);
  const pid_t child = StartChild([&] {
    // Groups and gid are dropped before the uid, because after setresuid the process no longer has
    // the right to change them.
    if (geteuid() == 0 && (::setgroups(0, nullptr) != 0 || ::setresgid(kNobody, kNobody, kNobody) != 0 ||
                           ::setresuid(kNobody, kNobody, kNobody) != 0)) {
      return false;
    }
    try {
      TIniFile(name).WriteString("Kiosk", "Locked", "0");
    } catch (const EFCreateError& e) {
      // The message goes through the pipe because the child's memory is not shared with the
      // parent.
      [[maybe_unused]] auto ignored = ::write(pipe_ends[1], e.Message.data(), e.Message.size());
      return true;
    }
    return false;
  });
  ::close(pipe_ends[1]);
  char buffer[512];
  // The parent closed its write end first, so this read returns end-of-file if the child exits
  // without writing.
  const ssize_t got = ::read(pipe_ends[0], buffer, sizeof buffer);
  ::close(pipe_ends[0]);
  ASSERT_EQ(ExitStatus(child), 0);
  // A failed or empty read leaves the message empty, which makes the comparison below fail.
  message.assign(buffer, got > 0 ? got : 0);
  EXPECT_EQ(message, "Cannot create file \"" + name + "\". Permission denied");
  EXPECT_EQ(ReadFile(name), "[Kiosk]\nLocked=1\n");
  EXPECT_EQ(ModeOf(name), 0444u);
}

TEST(IniFile, TwoProcessesWritingDifferentKeysAtOnceBothKeepTheirs) {
  TempDir dir;
  const std::string name = dir.File("shared.ini");
  constexpr int kKeys = 100;
  auto writer = [&](const std::string& prefix) {
    return StartChild([&, prefix] {
      TIniFile ini(name);
      for (int i = 0; i < kKeys; ++i) ini.WriteInteger("Shared", prefix + std::to_string(i), i);
      return true;
    });
  };
  const pid_t first = writer("A");
  const pid_t second = writer("B");
  // Both writers are waited for before the file is read, so neither can still be writing.
  ASSERT_EQ(ExitStatus(first), 0);
  ASSERT_EQ(ExitStatus(second), 0);
  TIniFile ini(name);
  for (int i = 0; i < kKeys; ++i) {
    // The default of -1 shows up if either process lost the other's key.
    EXPECT_EQ(ini.ReadInteger("Shared", "A" + std::to_string(i), -1), i);
    EXPECT_EQ(ini.ReadInteger("Shared", "B" + std::to_string(i), -1), i);
  }
}

// A settings write (every key of an exit) is one change of the file: another
// process's write waits for it and keeps its own key.
TEST(IniFile, AFileHeldWhileOpenIsOneChangeThatAnotherWriterWaitsFor) {
  TempDir dir;
  const std::string name = dir.Write("shared.ini", "[Other]\nkept=1\n");
  // Started first and told when to write: a child forked under the lock
  // would hold it too.
  int go[2];
  ASSERT_EQ(::pipe(go), 0);
  const pid_t other = StartChild([&] {
    char byte = 0;
    if (::read(go[0], &byte, 1) != 1) return false;
    TIniFile(name).WriteString("Other", "added", "2");
    return true;
  });
  ::close(go[0]);
  // The WhileOpen lock is held until held is destroyed, including across UpdateFile.
  auto held = std::make_unique<TMemIniFile>(name, IniLock::WhileOpen);
  ASSERT_EQ(::write(go[1], "x", 1), 1);
  ::close(go[1]);
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  int status = 0;
  // With WNOHANG, waitpid returns 0 while the child is still running, that is, still blocked on
  // the lock.
  EXPECT_EQ(::waitpid(other, &status, WNOHANG), 0) << "the other writer waits for the lock";
  held->WriteString("Mine", "a", "1");
  held->WriteString("Mine", "b", "2");
  held->UpdateFile();
  // Only this writer's keys are in the file so far. The other writer's key is still waiting.
  EXPECT_EQ(ReadFile(name), "[Other]\nkept=1\n[Mine]\na=1\nb=2\n");
  // Destroying the object releases the lock and lets the other writer proceed.
  held.reset();
  ASSERT_EQ(ExitStatus(other), 0);
  // The other writer read the file after UpdateFile, so it kept [Mine] and added its key to its
  // own section.
  EXPECT_EQ(ReadFile(name), "[Other]\nkept=1\nadded=2\n[Mine]\na=1\nb=2\n");
}

TEST(AtomicWriteFile, StaleNewFilesOfEndedWritersAreRemovedAndNothingElse) {
  TempDir dir;
  // Once reaped, this pid belongs to a writer that has ended.
  const pid_t ended = StartChild([] { return true; });
  ASSERT_EQ(ExitStatus(ended), 0);
  const pid_t running = StartChild([] {
    ::pause();
    return true;
  });
  const std::string ini = dir.Write("settings.ini", "[A]\n");
  // The only file that should be removed: the same base name, with the pid of an ended writer.
  const std::string endedNew = "settings.ini.new-" + std::to_string(ended) + "-3";
  // Kept files: another base name, the test's own pid, a running child's pid, and a part that is
  // not a pid.
  std::vector<std::string> kept{
      "other.ini.new-" + std::to_string(ended) + "-0",
      "settings.ini",
      "settings.ini.new-" + std::to_string(::getpid()) + "-0",
      "settings.ini.new-" + std::to_string(running) + "-1",
      "settings.ini.new-x-1",
  };
  // Sorted to match the sorted output of Entries.
  std::sort(kept.begin(), kept.end());
  for (const std::string& file : kept) dir.Write(file, "x");
  dir.Write(endedNew, "[A]\nhalf");
  RemoveStaleNewFiles(ini);
  ::kill(running, SIGKILL);
  ExitStatus(running);
  EXPECT_EQ(Entries(dir.Path()), kept);
}

}  // namespace
}  // namespace lark
