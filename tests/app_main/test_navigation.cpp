#include <sys/stat.h>

#include "app/download_form.h"
#include "platform/core/file_routines.h"
#include "platform/windows/common_dialogs.h"
#include "platform/windows/menus.h"
#include "platform/windows/test_driver.h"
#include "tests/app_main/main_window_fixture.h"
#include "tests/support/loopback_port.h"
#include "tests/support/peer_process.h"
#include "viewer/frame_browser.h"

namespace lark {
namespace {

using Starts = std::vector<std::pair<std::string, std::vector<std::string>>>;

// Adds to the window fixture a record of every program start the window asks for.
class Navigation : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    // The hook stands in for real starts: each request is stored as program plus argument list, in
    // call order, and nothing is launched; tests count with starts_.size() and read the first
    // start as starts_[0].
    test_driver::CaptureStarts([this](const std::string& program, const std::vector<std::string>& arguments) {
      starts_.emplace_back(program, arguments);
    });
  }
  Starts starts_;
};

// Every spelling of a denied folder shows the block page; the server's own
// spelling of an allowed one shows the page.
TEST_F(Navigation, DenyListLinesHoldForEverySpellingOfTheAddress) {
  test::TempDir site;
  ForceDirectories(site.File("secret"));
  ForceDirectories(site.File("open"));
  site.Write("secret/a.html", "<title>secret</title>secret");
  site.Write("open/a.html", "<title>open</title>open");
  const int port = test::FreePort();
  // Serves site's two folders over HTTP so the denied and allowed paths are real pages; the test
  // stops at the assert if the peer did not come up.
  test::PeerProcess server({"/usr/bin/python3", "-m", "http.server", std::to_string(port), "--bind", "127.0.0.1"},
                           "python3", port, site.Path());
  ASSERT_TRUE(server.Started()) << server.Error();
  const std::string p = std::to_string(port);
  // The first line carries leading and trailing spaces and the second an upper-case host between
  // wildcards, so the list is expected to trim lines and match hosts without regard to case; the
  // last address in the loop is caught by the second line.
  Write("Deny.lst", "  http://127.0.0.1:" + p + "/secret/  \n*://LOCALHOST/*\n");
  Open({"/home=" + StartPage()});
  const std::string block = FileURL("block.html");
  // Each entry names the denied page through a different spelling: upper-case scheme, numeric host
  // forms, a user part, a trailing dot on the host, a dot-dot segment, a percent-escaped letter,
  // backslashes and no scheme at all. Every one must land on block.html.
  for (const std::string& address :
       {"HTTP://127.0.0.1:" + p + "/secret/a.html", "http://2130706433:" + p + "/secret/a.html",
        "http://0x7f.1:" + p + "/secret/a.html", "http://0177.0.0.1:" + p + "/secret/a.html",
        "http://user@127.0.0.1:" + p + "/secret/a.html", "http://127.0.0.1.:" + p + "/secret/a.html",
        "http://127.0.0.1:" + p + "/open/../secret/a.html", "http://127.0.0.1:" + p + "/%73ecret/a.html",
        "http:\\\\127.0.0.1:" + p + "\\secret\\a.html", "127.0.0.1:" + p + "/secret/a.html",
        std::string("http://localhost:80/x.html")}) {
    Navigate(address);
    EXPECT_EQ(ShownURL(), block) << address;
  }
  // The allowed folder still shows its page, so the block is by path and not by host.
  Navigate("http://127.0.0.1:" + p + "/open/a.html");
  EXPECT_EQ(ShownTitle(), "open");
  // A link on an allowed page to a denied one is refused too.
  bool handled = false;
  // The same rule holds when the address arrives as a link click rather than a typed address;
  // handled set to true means the window consumed the click.
  window_->FrameBrowserHotSpotTargetClick(nullptr, "", "http://2130706433:" + p + "/secret/a.html", handled);
  EXPECT_TRUE(handled);
  EXPECT_EQ(ShownURL(), block);
}

TEST_F(Navigation, AnAllowListWithLinesAdmitsOnlyWhatMatches) {
  // With at least one allow line, anything that does not match is refused, while the program's own
  // local pages still pass.
  Write("Allow.lst", "*://allowed.example/*\n");
  Open({"/home=" + StartPage()});
  EXPECT_EQ(ShownURL(), FileURL("start.html"));  // the program's own pages pass
  Navigate("http://other.example/");
  EXPECT_EQ(ShownURL(), FileURL("block.html"));
  // Scheme and host are expected to match without regard to case.
  EXPECT_TRUE(window_->URLAllowed("HTTP://Allowed.Example/docs/"));
}

// A page shown before a list line was added: its history entry and its
// cache entry ask the door again.
TEST_F(Navigation, HistoryAndTheCacheAskTheReadingDoorAgain) {
  test::TempDir site;
  ForceDirectories(site.File("old"));
  ForceDirectories(site.File("new"));
  site.Write("old/a.html", "<title>old</title>old");
  site.Write("new/b.html", "<title>new</title>new");
  const int port = test::FreePort();
  test::PeerProcess server({"/usr/bin/python3", "-m", "http.server", std::to_string(port), "--bind", "127.0.0.1"},
                           "python3", port, site.Path());
  ASSERT_TRUE(server.Started()) << server.Error();
  const std::string old = "http://127.0.0.1:" + std::to_string(port) + "/old/a.html";
  Open({"/home=" + StartPage()});
  Navigate(old);
  ASSERT_EQ(ShownTitle(), "old");
  Navigate("http://127.0.0.1:" + std::to_string(port) + "/new/b.html");
  ASSERT_EQ(ShownTitle(), "new");
  TURLList deny;
  deny.AddLine("*/old/*");
  // Swaps in a door whose deny list covers the old page only after both pages were shown, so the
  // old page already sits in history, and possibly in the cache, from before the rule existed.
  window_->ReadingDoor = std::make_unique<TReadingDoor>(window_->Context().ProgramDir, TURLList(), deny);
  ASSERT_EQ(window_->pmBack->Items()->Count(), 2);  // the start page, then the old page
  // Index 1 is the old page; choosing it must ask the new door again rather than replay the stored
  // entry.
  window_->pmBack->Items()->Items(1)->Click();
  Settle();
  EXPECT_EQ(ShownURL(), FileURL("block.html"));
  // Typing the old address again must not be served from the cache either.
  Navigate(old);
  EXPECT_EQ(ShownURL(), FileURL("block.html"));
}

TEST_F(Navigation, NewWindowsGetTheURLWithoutItsAnchorAndTheParentsModes) {
  Open({"/home=" + StartPage(), "/cdrom", "/cache=temp"});
  // A path of 300 letters makes the address long, and the child's argument must still carry it
  // whole.
  const std::string url = "http://example.invalid/" + std::string(300, 'a') + "/page.html";
  // The new window is a separate program start: its arguments drop the #part anchor, begin with
  // /nowindowstate, and repeat the parent's /cdrom and /cache=temp after the home address.
  window_->FrameBrowserBlankWindowRequest(nullptr, "_blank", url + "#part");
  ASSERT_EQ(starts_.size(), 1u);
  EXPECT_EQ(starts_[0].second,
            (std::vector<std::string>{"/nowindowstate", "/home=" + url, "/cdrom", "/cache=temp"}));
}

TEST_F(Navigation, ProgramLinksNeedTheExecuteBitAndALocalPage) {
  const std::string program = Write("tool.exe", "#!/bin/sh\n");
  Write("plain.exe", "not a program");
  // Both files end in .exe but only tool.exe gets the execute bit, so the name alone must not make
  // a file runnable.
  chmod(program.c_str(), 0755);
  Open({"/home=" + StartPage()});
  bool handled = false;
  // A file without the execute bit is swallowed: the click is handled and nothing starts.
  window_->FrameBrowserHotSpotTargetClick(nullptr, "", FileURL("plain.exe"), handled);
  EXPECT_TRUE(handled);
  EXPECT_TRUE(starts_.empty());
  // Text after the file address becomes arguments split at runs of spaces: " -a  b" gives exactly
  // {"-a", "b"}.
  window_->FrameBrowserHotSpotTargetClick(nullptr, "", FileURL("tool.exe") + " -a  b", handled);
  ASSERT_EQ(starts_.size(), 1u);
  EXPECT_EQ(starts_[0].first, program);
  EXPECT_EQ(starts_[0].second, (std::vector<std::string>{"-a", "b"}));
}

TEST_F(Navigation, ARemotePageCannotHandLocalFilesToTheDesktop) {
  test::TempDir site;
  site.Write("page.html", "<title>remote</title>remote");
  const int port = test::FreePort();
  test::PeerProcess server({"/usr/bin/python3", "-m", "http.server", std::to_string(port), "--bind", "127.0.0.1"},
                           "python3", port, site.Path());
  ASSERT_TRUE(server.Started()) << server.Error();
  Open({"/home=" + StartPage()});
  bool handled = false;
  // The externaldoc target hands a file to the desktop; from the program's own start page that is
  // one start.
  window_->FrameBrowserHotSpotTargetClick(nullptr, "externaldoc", FileURL("start.html"), handled);
  EXPECT_EQ(starts_.size(), 1u);  // from the program's own page it opens
  Navigate("http://127.0.0.1:" + std::to_string(port) + "/page.html");
  ASSERT_EQ(ShownTitle(), "remote");
  // Once a remote page is shown, a local file address is handled but refused, both through
  // externaldoc and through a plain link, so the start count stays at one.
  for (const char* target : {"externaldoc", ""}) {
    handled = false;
    window_->FrameBrowserHotSpotTargetClick(nullptr, target, "file:///etc/passwd", handled);
    EXPECT_TRUE(handled) << target;
  }
  EXPECT_EQ(starts_.size(), 1u);
}

TEST_F(Navigation, DownloadGoesBesideTheTargetAndIntoPlaceWhenWhole) {
  const std::string source = Write("source.bin", std::string(300000, 'x'));
  test::TempDir folder;  // nothing may be saved in the program's folder
  const std::string target = folder.Write("target.bin", "old");
  Open({"/home=" + StartPage()});
  // Only a save dialog is answered, with a path in another folder; returning false leaves other
  // dialogs unanswered.
  test_driver::AnswerDialogs([&target](TCommonDialog* dialog) {
    auto* save = dynamic_cast<TSaveDialog*>(dialog);
    if (save) save->FileName = target;
    return save != nullptr;
  });
  boxes_.clear();
  // Every message box is recorded and answered Yes, so the question about replacing the existing
  // target is accepted.
  test_driver::AnswerMessageBoxes([this](const std::string& text, TMsgDlgType, TMsgDlgButtons) {
    boxes_.push_back(text);
    return static_cast<int>(mrYes);
  });
  window_->DownloadURL = FileURL("source.bin");
  // The download is expected to write beside the target as target.part and rename it into place
  // only when whole, so no .part file remains afterwards.
  window_->WMDownload();
  ASSERT_EQ(boxes_.size(), 1u);  // the replace question
  EXPECT_EQ(test::ReadFile(target), std::string(300000, 'x'));
  EXPECT_FALSE(FileExists(target + ".part"));
  // A source that cannot be read leaves the target as it was.
  window_->DownloadURL = FileURL("missing.bin");
  window_->WMDownload();
  EXPECT_EQ(test::ReadFile(target), std::string(300000, 'x'));
  EXPECT_FALSE(FileExists(target + ".part"));
}

TEST(DownloadTexts, SixtyFourBitProgress) {
  // Three and six gibibytes pass 32 bits, so any 32-bit step in the texts would show up as wrong
  // numbers.
  const std::int64_t total = 6LL << 30, received = 3LL << 30;
  // Sizes are in units of 1024 bytes: 3221225472/1024 = 3145728k and 6442450944/1024 = 6291456k;
  // the rate is bytes per millisecond, 3221225472/1000 = 3221225.472, shown with one decimal.
  EXPECT_EQ(TDownLoadForm::StatusText(received, total, 1000),
            "3145728k of 6291456k (at 3221225.5k/sec)");
  // Half the total took an hour, so the other half at the same rate takes another hour, written as
  // hours:minutes:seconds.
  EXPECT_EQ(TDownLoadForm::TimeLeftText(received, total, 3600 * 1000), "01:00:00");
  // 1024 bytes in 1000 ms give 1.024, shown as " 1.0" in a padded field.
  EXPECT_EQ(TDownLoadForm::StatusText(1024, 0, 1000), "1k of 0k (at  1.0k/sec)");
  // No announced length (-1 from HTTP, FTP SIZE refused): 0k and no time left.
  EXPECT_EQ(TDownLoadForm::StatusText(4096, -1, 1000), "4k of 0k (at  4.1k/sec)");
  // An unknown length, a zero length and a length already passed (1000 announced, 4096 received)
  // each give an empty time left.
  for (const std::int64_t announced : {-1LL, 0LL, 1000LL})
    EXPECT_EQ(TDownLoadForm::TimeLeftText(4096, announced, 5000), "") << announced;
}

}  // namespace
}  // namespace lark
