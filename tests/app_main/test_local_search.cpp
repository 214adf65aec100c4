// The local search dialog through the real window layer, on real trees.
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <functional>

#include "app/file_scan.h"
#include "app/local_search_form.h"
#include "html/url_helpers.h"
#include "platform/core/date_time.h"
#include "platform/core/file_routines.h"
#include "platform/core/private_temp_dir.h"
#include "platform/windows/action.h"
#include "platform/windows/application.h"
#include "platform/windows/button.h"
#include "platform/windows/check_box.h"
#include "platform/windows/combo_box.h"
#include "platform/windows/common_dialogs.h"
#include "platform/windows/date_time_picker.h"
#include "platform/windows/edit.h"
#include "platform/windows/label.h"
#include "platform/windows/page_control.h"
#include "platform/windows/small_controls.h"
#include "platform/windows/test_driver.h"
#include "platform/windows/timer.h"
#include "tests/app_main/main_window_fixture.h"
#include "tests/search/scan_tree.h"

namespace lark {
namespace {

// Fixture for the local search tests, built on the real main window. `tree_` is a member, so each
// test gets its own tree, and `Root()` ends in a slash, as the plain concatenations below rely on.
// Messages are checked through the base fixture's `boxes_`.
class LocalSearch : public MainWindowTest {
 protected:
  // The window keeps one dialog object across showings, so after `RunSearch` returns the tests
  // still read its scan, counter and result page from here.
  TfrmLocalSearch& Dialog() { return *window_->frmLocalSearch; }

  // Shows the dialog through the Search command; `inDialog` acts as the user
  // while it shows, then presses Start (when `pressStart`) unless it closed
  // the dialog.
  int RunSearch(const std::function<void(TfrmLocalSearch&)>& inDialog, bool pressStart = true) {
    // Stays `mrNone` if no search dialog shows. The hook runs inside `Execute`, so capturing
    // `result` and `inDialog` by reference is fine.
    int result = mrNone;
    test_driver::OnModalShown([&](TCustomForm* form) {
      auto* dialog = dynamic_cast<TfrmLocalSearch*>(form);
      if (!dialog) return;
      inDialog(*dialog);
      // With `pressStart` false, the callback clicks Start itself and can inspect the dialog after
      // the search ends, while it is still open.
      if (pressStart && dialog->ModalResult == mrNone) dialog->btStart->Click();
      // A search that did not close the dialog leaves it to Cancel.
      if (dialog->ModalResult == mrNone) dialog->btCancel->Click();
      result = dialog->ModalResult;
    });
    // Blocks until the modal dialog closes; the hook above has run by then.
    window_->actionSearch->Execute();
    Settle();
    return result;
  }
  // Keyword, folder and the default patterns.
  static void Describe(TfrmLocalSearch& d, const std::string& keyword, const std::string& folder,
                       int searchType = 0) {
    // The dialog keeps these values between showings, so later `RunSearch` calls that set only one
    // filter search with the keyword and folder given here earlier.
    d.cbKeyword->SetText(keyword);
    d.cbLimitToDirectory->SetText(folder);
    d.edFileToFind->SetText("*.txt");
    d.cbSearchType->SetItemIndex(searchType);
    // Recomputes which controls are enabled; setting the texts alone does not.
    d.UpdateControls();
  }
  // Counts the hits of the last scan, as paths relative to the tree.
  int Hits() { return static_cast<int>(test::HitPaths(Dialog().FileScan(), tree_.Root()).size()); }

  test::ScanTree tree_;
};

TEST_F(LocalSearch, EnablingFollowsKeywordFolderAndPatternsWithEditColours) {
  Open({"/home=" + StartPage()});
  // Enabling needs both a keyword and a folder for Start. The keyword alone enables the search
  // type but not the subfolder box.
  RunSearch([&](TfrmLocalSearch& d) {
    d.cbKeyword->SetText("");
    d.cbLimitToDirectory->SetText("");
    d.UpdateControls();
    EXPECT_FALSE(d.cbSearchType->Enabled());
    EXPECT_FALSE(d.btStart->Enabled());
    d.cbKeyword->SetText("red");
    d.UpdateControls();
    EXPECT_TRUE(d.cbSearchType->Enabled());
    EXPECT_FALSE(d.cbIncludeSubDirectories->Enabled());
    EXPECT_FALSE(d.btStart->Enabled());
    EXPECT_EQ(d.cbSearchType->Font().Color(), clBlack);
    Describe(d, "red", tree_.Root());
    EXPECT_TRUE(d.btStart->Enabled());
    EXPECT_FALSE(d.seFileAge->Enabled());
    EXPECT_EQ(d.seFileAge->Font().Color(), clGray);
    // The Advanced page is made active first, so that the age edit is painted and its pixels can
    // be read.
    d.PageControl1->SetActivePage(d.tsAdvanced);
    // Sampled at x 4, half height, both before and after a comparison is chosen, so the edit's
    // background change can be seen.
    const std::uint32_t disabled = test_driver::PixelAt(d.seFileAge, 4, d.seFileAge->Height() / 2);
    d.cbFileAgeComp->SetItemIndex(1);
    d.UpdateControls();
    EXPECT_TRUE(d.seFileAge->Enabled());
    EXPECT_NE(test_driver::PixelAt(d.seFileAge, 4, d.seFileAge->Height() / 2), disabled);
    EXPECT_EQ(test_driver::PixelAt(d.seFileAge, 4, d.seFileAge->Height() / 2), 0xFFFFFFu);
    // Closing with Cancel here keeps `RunSearch` from pressing Start.
    d.ModalResult = mrCancel;
  });
}

TEST_F(LocalSearch, TwoSearchesWriteAndOpenNumberedPagesAndANewRunStartsAtOne) {
  tree_.Write("a.txt", "red");
  tree_.Write("b.txt", "blue");
  Open({"/home=" + StartPage()});
  // Each search writes the next numbered page under LocalScanResult and opens it. Only a.txt holds
  // "red", so b.txt must be absent from the page.
  for (int n = 1; n <= 2; ++n) {
    EXPECT_EQ(RunSearch([&](TfrmLocalSearch& d) { Describe(d, "red", tree_.Root()); }), mrOk);
    const std::string page = Path("LocalScanResult/FileScanResult" + std::to_string(n) + ".html");
    EXPECT_EQ(Dialog().Counter(), n);
    EXPECT_EQ(ShownURL(), "file://" + page);
    EXPECT_NE(test::ReadFile(page).find("a.txt"), std::string::npos);
    EXPECT_EQ(test::ReadFile(page).find("b.txt"), std::string::npos);
  }
  Close();
  // A new run of the program starts numbering at 1 again.
  Open({"/home=" + StartPage()});
  EXPECT_EQ(RunSearch([&](TfrmLocalSearch& d) { Describe(d, "red", tree_.Root()); }), mrOk);
  EXPECT_EQ(ShownURL(), FileURL("LocalScanResult/FileScanResult1.html"));
}

TEST_F(LocalSearch, SearchTypesSplitTheKeywordAndChooseByItemIndex) {
  tree_.Write("1.txt", "red");
  tree_.Write("2.txt", "green");
  tree_.Write("3.txt", "red green");
  tree_.Write("4.txt", "green and red");
  Open({"/home=" + StartPage()});
  // The keyword "red green" is split into words. Type 0 takes files with either word (all 4). Type
  // 1 takes files with both (3.txt and 4.txt, so 2). Type 2 takes the words in that order, which
  // only 3.txt has (1).
  const int expected[] = {4, 2, 1};
  for (bool translated : {false, true}) {
    for (int type = 0; type < 3; ++type) {
      RunSearch([&](TfrmLocalSearch& d) {
        // A language that translates the three items: the texts no longer
        // name the types, the positions still do.
        if (translated) d.cbSearchType->SetItemStrings({"[44]", "[45]", "[46]"});
        Describe(d, "red green", tree_.Root(), type);
      });
      EXPECT_EQ(Hits(), expected[type]) << "type " << type << (translated ? " translated" : "");
    }
  }
  // `Describe` resets the type to 0. Whole words only, "re" matches nothing, although every "red"
  // contains it.
  RunSearch([&](TfrmLocalSearch& d) {
    Describe(d, "re", tree_.Root());
    d.cbWholeWordOnly->SetChecked(true);
  });
  EXPECT_EQ(Hits(), 0);
}

TEST_F(LocalSearch, SizeAndDateFiltersAtTheirEdges) {
  // 1000 and 1001 bytes sit on either side of the size limit set below.
  tree_.Write("small.txt", std::string(1000, 'x'));
  tree_.Write("large.txt", std::string(1001, 'x'));
  tree_.Touch("small.txt", 1711756800);  // 2024-03-30 00:00 UTC
  Open({"/home=" + StartPage()});
  RunSearch([&](TfrmLocalSearch& d) {
    Describe(d, "x", tree_.Root());
    d.cbShowSize->SetChecked(true);
    // "Greater than 1000" with unit index 0 keeps only the 1001-byte file. `rfind(..., 0) == 0`
    // checks that the one hit path starts with large.txt.
    d.cbFileSizeComp->SetItemIndex(1);  // greater than
    d.seFileSize->SetValue(1000);
    d.cbFileSizeK->SetItemIndex(0);
  });
  ASSERT_EQ(Hits(), 1);
  EXPECT_EQ(test::HitPaths(Dialog().FileScan(), tree_.Root())[0].rfind("large.txt", 0), 0u);
  // Keyword and folder carry over from the showing above. Here 4096 with unit index 2 gives 4096 ×
  // 1048576 = 4294967296, which is 2^32. It only fits in the 64-bit field, and both files are
  // below it.
  RunSearch([&](TfrmLocalSearch& d) {
    d.cbFileSizeComp->SetItemIndex(3);  // less than 4096 MB: past 32 bits
    d.seFileSize->SetValue(4096);
    d.cbFileSizeK->SetItemIndex(2);
  });
  EXPECT_EQ(Dialog().FileScan().FileSize, std::int64_t{4096} * 1048576);
  EXPECT_EQ(Hits(), 2);
  // 29 February 2024, then 30 March: the new day is not checked against
  // the old month.
  for (int day : {29, 30}) {
    RunSearch([&](TfrmLocalSearch& d) {
      d.cbShowSize->SetChecked(false);
      d.cbShowDate->SetChecked(true);
      d.dtpDateStart->SetDateTime(EncodeDate(2024, day == 29 ? 2 : 3, day));
      d.dtpDateEnd->SetDateTime(EncodeDate(2024, 12, 31));
    });
    EXPECT_TRUE(boxes_.empty()) << boxes_.front();
    // The scan keeps the chosen start day, so 29 passes even though the end date and the next
    // showing's day belong to other months.
    EXPECT_EQ(Dialog().FileScan().StartDay(), day);
  }
  const int counter = Dialog().Counter();
  // A start year of 1900 is refused with one message. The unchanged counter shows no page was
  // written, and the dialog is no longer searching.
  RunSearch([&](TfrmLocalSearch& d) { d.dtpDateStart->SetDateTime(EncodeDate(1900, 6, 1)); });
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_NE(boxes_[0].find("Invalid Start Year"), std::string::npos);
  EXPECT_EQ(Dialog().Counter(), counter);
  EXPECT_FALSE(Dialog().Searching());
}

TEST_F(LocalSearch, HistoriesFolderButtonAndDotFiles) {
  tree_.Write(".hidden.txt", "red");
  tree_.Write("shown.txt", "red");
  // Answers the folder button's dialog with the tree, and checks its title.
  test_driver::AnswerDialogs([&](TCommonDialog* dialog) {
    auto* folder = dynamic_cast<TFolderDialog*>(dialog);
    if (!folder) return false;
    EXPECT_EQ(folder->Title, "Limit to Directory:");
    folder->Directory = tree_.Root();
    return true;
  });
  Open({"/home=" + StartPage()});
  RunSearch([&](TfrmLocalSearch& d) {
    // The folder is left empty so that the button fills it. Pressing the button twice keeps the
    // folder in its history only once.
    Describe(d, "red", "");
    d.SpeedButton1->Click();
    d.SpeedButton1->Click();
    EXPECT_EQ(d.cbLimitToDirectory->GetText(), tree_.Root());
    EXPECT_EQ(d.cbLimitToDirectory->Items().Count(), 1);
    d.cbKeyword->SetFocus();
    // Enter twice in the keyword box stores "red" once.
    for (int i = 0; i < 2; ++i) {
      unsigned short key = VK_RETURN;
      d.HistoryKeyDown(d.cbKeyword, key, 0);
    }
    EXPECT_EQ(d.cbKeyword->Items().Count(), 1);
  });
  // The dot file is skipped by default.
  EXPECT_EQ(Hits(), 1);
  // The attribute filter with hidden files set lets .hidden.txt in.
  RunSearch([&](TfrmLocalSearch& d) {
    d.cbShowAttr->SetChecked(true);
    d.cbHidden->SetChecked(true);
  });
  EXPECT_EQ(Hits(), 2);
  // With the attribute filter off, the hidden box no longer counts, even though it stays checked.
  RunSearch([&](TfrmLocalSearch& d) { d.cbShowAttr->SetChecked(false); });
  EXPECT_EQ(Hits(), 1);
}

TEST_F(LocalSearch, StopOpensNoPageAndBringsTheIdleLookBack) {
  // 5000 files in ten folders of 500, so the scan is long enough to be stopped midway.
  for (int i = 0; i < 5000; ++i) tree_.Write("d" + std::to_string(i / 500) + "/f" + std::to_string(i) + ".txt", "red");
  Open({"/home=" + StartPage()});
  const std::string before = ShownURL();
  int progress = 0;
  const int result = RunSearch([&](TfrmLocalSearch& d) {
    // The wrapper calls the dialog's own progress handler first, then clicks Cancel at the 50th
    // report, which stops the running search.
    auto shown = d.FileScan().OnScanProgress;
    d.FileScan().OnScanProgress = [&, shown](const std::string& text) {
      shown(text);
      if (++progress == 50) d.btCancel->Click();
    };
    Describe(d, "red", tree_.Root());
    d.btStart->Click();
    // After a stop the dialog stays open, with Start, the pages and the Cancel caption back and
    // the scanning label hidden.
    EXPECT_EQ(d.ModalResult, mrNone);
    EXPECT_EQ(d.btCancel->GetText(), "Cancel");
    EXPECT_TRUE(d.btStart->Enabled());
    EXPECT_TRUE(d.PageControl1->Enabled());
    EXPECT_FALSE(d.lbScanning->Visible());
    // The handler is restored before the dialog closes, because it refers to this callback's
    // dialog reference.
    d.FileScan().OnScanProgress = shown;
  }, false);
  EXPECT_EQ(result, mrCancel);
  EXPECT_LT(progress, 5000);
  EXPECT_EQ(ShownURL(), before);
  EXPECT_FALSE(FileExists(Path("LocalScanResult/FileScanResult1.html")));
  // The next showing searches normally.
  EXPECT_EQ(RunSearch([&](TfrmLocalSearch&) {}), mrOk);
  EXPECT_EQ(Hits(), 5000);
}

TEST_F(LocalSearch, AFailedPageWriteIsShownAndLeavesTheDialogIdle) {
  for (int i = 0; i < 40; ++i) tree_.Write("f" + std::to_string(i) + ".txt", "red");
  Open({"/home=" + StartPage()});
  const std::string before = ShownURL();
  rlimit saved{};
  getrlimit(RLIMIT_FSIZE, &saved);
  // With SIGXFSZ ignored, a write past `RLIMIT_FSIZE` fails with an error instead of ending the
  // process.
  const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  const int result = RunSearch([&](TfrmLocalSearch& d) {
    Describe(d, "red", tree_.Root());
    rlimit small = saved;
    small.rlim_cur = 512;
    // The 512-byte limit holds only while Start runs, so the 40-hit page cannot be written, and
    // later writes are not affected.
    setrlimit(RLIMIT_FSIZE, &small);
    d.btStart->Click();
    setrlimit(RLIMIT_FSIZE, &saved);
    EXPECT_EQ(d.ModalResult, mrNone);
    EXPECT_FALSE(d.Searching());
    EXPECT_EQ(d.btCancel->GetText(), "Cancel");
    EXPECT_TRUE(d.PageControl1->Enabled());
  }, false);
  std::signal(SIGXFSZ, oldHandler);
  EXPECT_EQ(result, mrCancel);
  ASSERT_EQ(boxes_.size(), 1u);
  // The single message names the page that failed. The shown page stays the one from before.
  EXPECT_NE(boxes_[0].find("FileScanResult1.html"), std::string::npos) << boxes_[0];
  EXPECT_EQ(ShownURL(), before);
}

// Runs with /cdrom, whose private folder is made under `TMPDIR`. `TMPDIR` is pointed at `temp_`
// and restored after the base teardown.
class CdromSearch : public LocalSearch {
 protected:
  void SetUp() override {
    LocalSearch::SetUp();
    if (const char* old = std::getenv("TMPDIR")) saved_ = old;
    setenv("TMPDIR", temp_.Root().c_str(), 1);
    tree_.Write("a.txt", "red");
  }
  void TearDown() override {
    LocalSearch::TearDown();
    if (saved_.empty()) unsetenv("TMPDIR");
    else setenv("TMPDIR", saved_.c_str(), 1);
  }
  // The per-user folder: the temp root, then "larkspan-" followed by the effective uid.
  std::string Private() const { return temp_.Root() + "larkspan-" + std::to_string(geteuid()) + "/"; }
  test::ScanTree temp_;
  std::string saved_;
};

TEST_F(CdromSearch, AFolderOfAnotherUserIsNotUsed) {
  std::filesystem::create_directory(Private());
  // The folder is handed to another owner. The assert stops the test if the runner lacks the right
  // to do that.
  ASSERT_EQ(chown(Private().c_str(), 65534, 65534), 0);
  Open({"/home=" + StartPage(), "/cdrom"});
  RunSearch([&](TfrmLocalSearch& d) { Describe(d, "red", tree_.Root()); });
  // No search is counted, one message shows, and nothing is written into that folder.
  EXPECT_EQ(Dialog().Counter(), 0);
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_FALSE(FileExists(Private() + "LocalScanResult/FileScanResult1.html"));
}

TEST_F(CdromSearch, APlantedLinkIsReplacedNotFollowed) {
  const std::string target = tree_.Write("target.txt", "keep");
  std::filesystem::create_directories(Private() + "LocalScanResult");
  // A link is planted where the first result page goes, pointing at a file that must stay
  // untouched.
  ASSERT_EQ(symlink(target.c_str(), (Private() + "LocalScanResult/FileScanResult1.html").c_str()), 0);
  Open({"/home=" + StartPage(), "/cdrom"});
  EXPECT_EQ(RunSearch([&](TfrmLocalSearch& d) { Describe(d, "red", tree_.Root()); }), mrOk);
  EXPECT_EQ(test::ReadFile(target), "keep");
  struct stat st {};
  // `lstat` does not follow links, so a regular file here shows the link was replaced.
  ASSERT_EQ(lstat((Private() + "LocalScanResult/FileScanResult1.html").c_str(), &st), 0);
  EXPECT_TRUE(S_ISREG(st.st_mode));
  EXPECT_EQ(ShownURL(), "file://" + Private() + "LocalScanResult/FileScanResult1.html");
}

TEST_F(LocalSearch, HomeTypeOneOpensTheDialogOnceWhateverTheIdleTimerDoes) {
  // Home type 1 opens the search dialog at startup. The idle timer is fired five times while the
  // dialog shows, and it must not open the dialog again.
  Write("larkspan.ini", "[HomePage]\r\nType=1\r\nLoadHomePageAfter=1\r\nSecondsIdleTime=1\r\n");
  int showings = 0;
  test_driver::OnModalShown([&](TCustomForm* form) {
    auto* dialog = dynamic_cast<TfrmLocalSearch*>(form);
    if (!dialog) return;
    ++showings;
    for (int i = 0; i < 5; ++i) window_->timerHome->Fire();
    dialog->ModalResult = mrCancel;
  });
  Open({});
  EXPECT_EQ(showings, 1);
}

// The links of a result page, in order.
std::vector<std::string> PageLinks(const std::string& page) {
  // Each link is the text after `<a href="` up to the next quote. Without a closing quote, `find`
  // gives npos and `substr` takes the rest of the page.
  std::vector<std::string> links;
  const std::string open = "<a href=\"";
  for (std::size_t at = page.find(open); at != std::string::npos; at = page.find(open, at + 1)) {
    const std::size_t from = at + open.size();
    links.push_back(page.substr(from, page.find('"', from) - from));
  }
  return links;
}

TEST_F(LocalSearch, EachHitIsALinkOnThePageThatOpensItsFile) {
  // The space in "a b.txt" and the subfolder test how links are built. d.txt holds no "red" and
  // must not appear.
  tree_.Write("a b.txt", "red");
  tree_.Write("sub/c.txt", "red and more");
  tree_.Write("d.txt", "blue");
  Open({"/home=" + StartPage()});
  ASSERT_EQ(RunSearch([&](TfrmLocalSearch& d) { Describe(d, "red", tree_.Root()); }), mrOk);
  std::vector<std::string> links = PageLinks(test::ReadFile(Dialog().ResultPageName()));
  // Comparing after `FileURLToPath` makes the check independent of how the URLs encode the space.
  // Sorted, "a b.txt" comes before "sub/c.txt".
  std::sort(links.begin(), links.end());
  ASSERT_EQ(links.size(), 2u);
  EXPECT_EQ(FileURLToPath(links[0]), tree_.Root() + "a b.txt");
  EXPECT_EQ(FileURLToPath(links[1]), tree_.Root() + "sub/c.txt");
  for (const std::string& link : links) {
    // Opening each link must show a page for the same file.
    Navigate(link);
    EXPECT_EQ(FileURLToPath(ShownURL()), FileURLToPath(link));
  }
}

// Enter in the keyword box, pressed on the keyboard, keeps the keyword in
// its history once.
TEST_F(LocalSearch, EnterPressedInTheKeywordBoxFillsItsHistoryOnce) {
  Open({"/home=" + StartPage()});
  RunSearch([&](TfrmLocalSearch& d) {
    Describe(d, "violet", tree_.Root());
    test_driver::PumpWindowSystem();  // the dialog's window shows
    d.cbKeyword->SetFocus();
    for (int i = 0; i < 2; ++i) {
      test_driver::PressKey(VK_RETURN);
      Application()->ProcessMessages();  // input reaches controls through the queue
    }
    EXPECT_EQ(d.cbKeyword->Items().Count(), 1);
    EXPECT_EQ(d.cbKeyword->Items().Get(0), "violet");
    EXPECT_EQ(d.ModalResult, mrNone);  // Enter there does not start the search
    d.ModalResult = mrCancel;
  });
  // The dialog was cancelled without a search, so no page was counted.
  EXPECT_EQ(Dialog().Counter(), 0);
}

// Twenty searches in one run, stops and failures among them, for the
// sanitizer run too: each ends in the idle look and the next one works.
TEST_F(LocalSearch, TwentySearchesWithStopsAndFailuresInOneRun) {
  // Files whose index is not a multiple of 3 hold "red": 200 of the 300.
  for (int i = 0; i < 300; ++i) tree_.Write("f" + std::to_string(i) + ".txt", i % 3 ? "red" : "blue");
  Open({"/home=" + StartPage()});
  rlimit saved{};
  getrlimit(RLIMIT_FSIZE, &saved);
  const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  int opened = 0;
  for (int n = 0; n < 20; ++n) {
    const int kind = n % 4;  // 0, 1: whole; 2: stopped; 3: the page cannot be written
    const int result = RunSearch([&](TfrmLocalSearch& d) {
      Describe(d, "red", tree_.Root());
      int progress = 0;
      auto shown = d.FileScan().OnScanProgress;
      // Only stopped runs get the cancelling handler. It is restored on every run, which is
      // harmless for the other kinds.
      if (kind == 2)
        d.FileScan().OnScanProgress = [&, shown](const std::string& text) {
          shown(text);
          if (++progress == 50) d.btCancel->Click();
        };
      rlimit small = saved;
      small.rlim_cur = 256;
      // The 256-byte limit applies only to the failing kind; the limit is put back right after
      // Start on every run.
      if (kind == 3) setrlimit(RLIMIT_FSIZE, &small);
      d.btStart->Click();
      setrlimit(RLIMIT_FSIZE, &saved);
      d.FileScan().OnScanProgress = shown;
      EXPECT_FALSE(d.Searching());
      EXPECT_TRUE(d.PageControl1->Enabled());
    }, false);
    opened += result == mrOk;
    EXPECT_EQ(result, kind < 2 ? mrOk : mrCancel) << n;
    if (kind < 2) {
      EXPECT_EQ(Hits(), 200) << n;
    }
  }
  std::signal(SIGXFSZ, oldHandler);
  // Twenty runs give five of each kind, so ten whole runs open a page. All twenty count as
  // searches, and the five failed writes give the five messages.
  EXPECT_EQ(opened, 10);
  EXPECT_EQ(Dialog().Counter(), 20);
  EXPECT_EQ(boxes_.size(), 5u);
}

}  // namespace
}  // namespace lark
