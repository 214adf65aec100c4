// The two doors: what may be read, given what asks, and where nothing may be
// written.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "app/reading_door.h"
#include "app/saved_file.h"
#include "tests/support/test_files.h"

namespace lark {
namespace {

// A kiosk's lists as a new user would write them: one exact address and one
// pattern allowed, two patterns denied.
TReadingDoor KioskDoor(const std::string& programDir) {
  TURLList allow, deny;
  allow.AddLine("http://Docs.Allowed.Example/");
  allow.AddLine("*docs.allowed.example*");
  deny.AddLine("*/private/*");
  deny.AddLine("*%2Fhidden%2F*");
  return TReadingDoor(programDir, std::move(allow), std::move(deny));
}

TEST(ReadingDoor, DisguisesOfARefusedAddressAreRefused) {
  const TReadingDoor door = KioskDoor("/opt/kiosk/");
  const struct {
    const char* url;
    bool readable;
  } rows[] = {
      {"http://docs.allowed.example/index.html", true},
      {"HTTP://DOCS.Allowed.Example:80/", true},
      {"http://docs.allowed.example/a%2Fprivate%2Fx.html", false},  // "%2F" is a folder to the server
      {"http://docs.allowed.example/a%5Cprivate%5Cx.html", false},
      {"http://docs.allowed.example/a/hidden/x.html", false},        // a line's escapes decode too
      {"http://2130706433/docs.allowed.example/", false},            // a host-like pattern is a host
      {"http://other.example/?docs.allowed.example", false},
      {"http://user@docs.allowed.example.evil/", true},              // within the host, still a substring
      {"file:///etc/passwd", false},                                 // a typed path is its file URL
      {"file:///opt/kiosk/block.html", true},                        // the program's own pages
      {"file:///opt/kiosk/Allow.lst", false},
  };
  for (const auto& row : rows) EXPECT_EQ(door.MayRead(row.url, TURLAsker::Typed), row.readable) << row.url;
}

TEST(ReadingDoor, OnlyWhatTheSettingsFileNamesPassesOnTrustAndIsRemembered) {
  TReadingDoor door = KioskDoor("/opt/kiosk/");
  const std::string home = "file:///srv/kiosk/home.html";
  // Set in a dialog during the session: input like a typed address.
  EXPECT_FALSE(door.MayRead(home, TURLAsker::HomePage));
  EXPECT_FALSE(door.MayRead(home, TURLAsker::DirectoryButton));
  door.TrustSettingsNamed(home);
  EXPECT_TRUE(door.MayRead(home, TURLAsker::HomePage));
  EXPECT_TRUE(door.MayRead(home, TURLAsker::DirectoryButton));
  EXPECT_FALSE(door.MayRead("file:///etc/passwd", TURLAsker::DirectoryButton));
  // A page asks for the same document only after the settings opened it.
  EXPECT_FALSE(door.MayRead(home, TURLAsker::Frame));
  door.RememberTrusted(home, TURLAsker::Typed);
  EXPECT_FALSE(door.MayRead(home, TURLAsker::Frame));
  door.RememberTrusted(home, TURLAsker::HomePage);
  EXPECT_TRUE(door.MayRead("FILE:///srv/kiosk/./home.html", TURLAsker::Frame));
  EXPECT_FALSE(door.MayRead("file:///srv/kiosk/other.html", TURLAsker::Frame));
}

TEST(ReadingDoor, NothingIsHandedToAnotherProgramWhileAListIsInForce) {
  const TReadingDoor kiosk = KioskDoor("/opt/kiosk/");
  EXPECT_FALSE(kiosk.MayHandOff("http://docs.allowed.example/doc.pdf"));
  EXPECT_FALSE(kiosk.MayHandOff("mailto:someone@docs.allowed.example"));
  TURLList denyOnly;
  denyOnly.AddLine("*denied.example*");
  EXPECT_FALSE(TReadingDoor("/opt/kiosk/", TURLList(), std::move(denyOnly)).MayHandOff("mailto:a@b.example"));
  const TReadingDoor open("/opt/kiosk/", TURLList(), TURLList());
  EXPECT_TRUE(open.MayHandOff("http://docs.allowed.example/doc.pdf"));
  EXPECT_TRUE(open.MayHandOff("mailto:someone@example.com"));
}

TEST(WritingDoor, NothingInsideTheProgramOrCacheFolder) {
  test::TempDir dir;
  const std::string program = dir.File("Program/");
  const std::string cache = dir.File("Cache/");
  std::filesystem::create_directories(program + "forms");
  std::filesystem::create_directories(cache);
  std::filesystem::create_directories(dir.File("elsewhere"));
  ASSERT_EQ(symlink(program.c_str(), dir.File("link").c_str()), 0);
  for (const std::string& target :
       {program + "block.html", program + "start.html", program + "forms/frmMain.lfm", program + "new/deeper/x.html",
        program + "%2e%2e%2fx", dir.File("elsewhere/../Program/start.html"), dir.File("link/block.html"),
        dir.File("PROGRAM/Block.html"), cache + "m12345.html", program}) {
    EXPECT_NE(RefusedSaveTarget(target, program, cache), "") << target;
  }
  EXPECT_EQ(RefusedSaveTarget(dir.File("elsewhere/page.html"), program, cache), "");
  EXPECT_EQ(RefusedSaveTarget(dir.File("Program2/page.html"), program, cache), "");
  EXPECT_EQ(RefusedSaveTarget(dir.File("elsewhere/page.html"), program, ""), "");
}

}  // namespace
}  // namespace lark
