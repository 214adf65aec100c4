/*
 * Exercises the main window's page-source, bookmark-list, full-screen and About dialogs by driving
 * them as a user would and checking what each form shows and leaves behind. RunModal is the core:
 * it hooks the test driver's modal-shown callback, runs a menu or key command, hands the first
 * form that appears to an inspector, and arms a ten-second deadline that cancels the form.
 * PageSource serves fixture pages from a plain and a TLS nginx peer and counts access-log lines to
 * prove the source view sends no new request. BookmarkList seeds the ini file before opening the
 * window and compares the menu, the in-memory options and the reread file after OK or Cancel.
 */
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>

#include "app/bookmarks_list_form.h"
#include "app/main_entry.h"
#include "app/full_screen_form.h"
#include "app/main_window.h"
#include "app/options.h"
#include "app/source_form.h"
#include "app/splash_form.h"
#include "platform/graphics/screen.h"
#include "platform/windows/action.h"
#include "platform/windows/application.h"
#include "platform/windows/button.h"
#include "platform/windows/common_dialogs.h"
#include "platform/windows/edit.h"
#include "platform/windows/label.h"
#include "platform/windows/list_controls.h"
#include "platform/windows/menus.h"
#include "platform/windows/panel.h"
#include "platform/windows/test_driver.h"
#include "platform/windows/timer.h"
#include "tests/app_main/main_window_fixture.h"
#include "tests/net/nginx_peer.h"
#include "tests/net_tls/tls_test_support.h"
#include "viewer/frame_browser.h"

namespace lark {
namespace {

const std::string kPage = "<html><head><title>page</title></head><body><p>caf\xC3\xA9 page</p></body></html>\n";
// Latin-1 bytes, named as such.
const std::string kLatinPage =
    "<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=iso-8859-1\">"
    "<title>latin</title></head><body><p>caf\xE9 \xE0 la carte</p></body></html>\n";
const std::string kResultPage = "<html><head><title>result</title></head><body>static result</body></html>\n";

class PageDialogs : public MainWindowTest {
 protected:
  // Runs a command whose modal form `inspect` sees as it shows; the form
  // is closed with Cancel after `inspect` unless it closes itself within
  // ten seconds (then the test fails rather than hangs).
  void RunModal(const std::function<void()>& command, const std::function<void(TCustomForm*)>& inspect) {
    // Set only by the deadline timer and checked after the command returns, so a form that never
    // closes fails the test instead of blocking it.
    bool timedOut = false;
    TCustomForm* shown = nullptr;
    // The timer stays disabled until a form appears, so the ten seconds count from the form's
    // showing; it lives on this frame because command() only returns once the modal loop has
    // ended.
    TTimer deadline(nullptr);
    deadline.SetInterval(10000);
    deadline.OnTimer = [&](TObject*) {
      timedOut = true;
      if (shown) shown->ModalResult = mrCancel;
    };
    test_driver::OnModalShown([&](TCustomForm* form) {
      // Only the first modal form counts; any later form shown during the same command is neither
      // inspected nor cancelled by the deadline.
      if (shown) return;
      shown = form;
      deadline.SetEnabled(true);
      inspect(form);
    });
    command();
    // Unhooked before returning, because the callback captures this frame's locals by reference.
    test_driver::OnModalShown(nullptr);
    EXPECT_NE(shown, nullptr);
    EXPECT_FALSE(timedOut);
  }
  // Looks the component up by name; a missing component or one of another type yields nullptr.
  TAction* Action(const char* name) const { return dynamic_cast<TAction*>(window_->FindComponent(name)); }
  // A command as the user gives it: a menu-bar entry or a key.
  std::function<void()> Menu(const std::string& path) const {
    // Captures this and path by value so the returned command can run later inside RunModal; a
    // failed ASSERT only leaves this lambda, and the message names the menu path.
    return [this, path] {
      ASSERT_TRUE(test_driver::ChooseMenuBarEntry(window_, path)) << path;
      Settle();
    };
  }
  // Static because a key press needs nothing from the window.
  static std::function<void()> Key(unsigned short key) {
    return [key] {
      test_driver::PressKey(key);
      Settle();
    };
  }
  TMenuItem* Item(const char* name) const { return dynamic_cast<TMenuItem*>(window_->FindComponent(name)); }
};

// ---- page source ----

class PageSource : public PageDialogs {
 protected:
  void SetUp() override {
    PageDialogs::SetUp();
    // Points TLS clients that honour this variable at the test CA, so the https peer's good
    // certificate verifies.
    setenv("SSL_CERT_FILE", test::Certificates().caFile.c_str(), 1);
    // Both peers serve the same files, so a page fetched over http or https must give the same
    // source bytes.
    for (test::NginxPeer* peer : {&http_, &https_}) {
      peer->WriteFile("page.html", kPage);
      peer->WriteFile("latin.html", kLatinPage);
      peer->WriteFile("result.html", kResultPage);
      peer->WriteFile("frames.html",
                      "<html><frameset cols=\"50%,50%\"><frame src=\"page.html\"><frame src=\"result.html\">"
                      "</frameset></html>");
      peer->WriteFile("form.html", "<html><body><form action=\"result.html\"><input name=q></form></body></html>");
      // The log sits one level above the served root, where Requests reads it.
      peer->ServerConfig += "    access_log " + peer->Root() + "/../access.log;\n";
      // A query gets an answer of its own.
      peer->ServerConfig +=
          "    location = /result.html { default_type text/html; if ($args) { return 200 \"<html><body>got "
          "$arg_q</body></html>\"; } }\n";
      peer->Start();
      ASSERT_TRUE(peer->Started()) << peer->Error();
    }
  }
  // Requests nginx has answered so far.
  static int Requests(const test::NginxPeer& peer) {
    std::ifstream log(peer.Root() + "/../access.log");
    int lines = 0;
    for (std::string line; std::getline(log, line);) ++lines;
    return lines;
  }
  struct Shown {
    // memo holds the decoded text the dialog displays; bytes holds the raw source it keeps.
    std::string memo, bytes;
  };
  // The source dialog of the page on show; `then` runs while it shows.
  Shown ShowSource(const std::function<void(TfrmSource&)>& then = {}) {
    Shown shown;
    RunModal(Menu("&View/Page &source"), [&](TCustomForm* form) {
      auto* source = dynamic_cast<TfrmSource*>(form);
      ASSERT_NE(source, nullptr);
      EXPECT_TRUE(source->Memo->ReadOnly());
      // Captured before `then` runs, so later actions inside `then` do not alter what is returned.
      shown = {source->Memo->GetText(), source->SourceBytes()};
      if (then) then(*source);
      source->ModalResult = mrOk;
    });
    return shown;
  }
  // "Save as" to `name`; the replace question gets `answer`. Returns the
  // name the dialog proposed.
  std::string SaveAs(TfrmSource& source, const std::string& name, int answer = mrYes) {
    std::string proposed;
    // The save dialog counts as accepted after its proposed name is recorded and replaced by
    // `name`.
    test_driver::AnswerDialogs([&](TCommonDialog* dialog) {
      auto* save = dynamic_cast<TSaveDialog*>(dialog);
      proposed = save->FileName;
      save->FileName = name;
      return true;
    });
    // Every message box text is appended to boxes_, which tests clear or count.
    test_driver::AnswerMessageBoxes([&](const std::string& text, TMsgDlgType, TMsgDlgButtons) {
      boxes_.push_back(text);
      return answer;
    });
    // Calls the menu handler directly, because the source form is already modal and is the one
    // being tested.
    source.miSaveAsClick(nullptr);
    return proposed;
  }

  test::NginxPeer http_;
  // Giving the peer a certificate and key makes it the TLS peer.
  test::NginxPeer https_{test::Certificates().goodCert, test::Certificates().goodKey};
};

TEST_F(PageSource, ComesFromTheCacheOrTheFileAndNeverAsksTheServerAgain) {
  Write("local.html", kLatinPage);
  Open({"/home=" + StartPage()});
  Navigate(http_.Url("/page.html"));
  ASSERT_EQ(ShownTitle(), "page");
  // An unchanged count after showing the source proves no request was made for it.
  const int before = Requests(http_);
  Shown shown = ShowSource();
  EXPECT_EQ(shown.bytes, kPage);
  EXPECT_NE(shown.memo.find("caf\xC3\xA9 page"), std::string::npos) << shown.memo;
  EXPECT_EQ(Requests(http_), before);
  // Escape closes it, from the memo that has the keyboard.
  ShowSource([&](TfrmSource& source) {
    source.Memo->SetFocus();
    test_driver::PressKey(VK_ESCAPE);
    // Lets the Escape key be handled before the form's result is checked.
    Application()->ProcessMessages();
    EXPECT_EQ(source.ModalResult, mrCancel);
  });

  // https is never cached: what the viewer parsed, without a new request.
  Navigate(https_.Url("/page.html"));
  ASSERT_EQ(ShownTitle(), "page");
  const int httpsBefore = Requests(https_);
  EXPECT_EQ(ShowSource().bytes, kPage);
  EXPECT_EQ(Requests(https_), httpsBefore);

  // A form result shows what came back.
  Navigate(http_.Url("/form.html"));
  THTMLViewer* viewer = window_->FrameBrowser->ActiveViewer();
  // Calls the viewer's submit handler just as submitting form.html would: a GET of result.html
  // with q=sent.
  viewer->OnFormSubmit()(viewer, "result.html", "", "", "GET", {"q=sent"});
  Settle();
  // Reassigned because the navigation may replace the active viewer.
  ASSERT_NE(viewer = window_->FrameBrowser->ActiveViewer(), nullptr);
  const int formBefore = Requests(http_);
  shown = ShowSource();
  EXPECT_EQ(shown.bytes, "<html><body>got sent</body></html>");
  EXPECT_EQ(Requests(http_), formBefore);

  // In a frameset the last frame asked for is in the cache, yet the source
  // is the active frame's.
  Navigate(http_.Url("/frames.html"));
  ASSERT_NE(viewer = window_->FrameBrowser->ActiveViewer(), nullptr);
  EXPECT_EQ(ShowSource().bytes, viewer->DocumentSource());
  // Which frame ends up active is not fixed, so the expectation follows the active viewer's own
  // file.
  EXPECT_EQ(viewer->DocumentSource(), viewer->CurrentFile().ends_with("page.html") ? kPage : kResultPage);

  // A local file, Latin-1, read through its connection and decoded as such.
  Navigate(Path("local.html"));
  ASSERT_EQ(ShownTitle(), "latin");
  shown = ShowSource();
  EXPECT_EQ(shown.bytes, kLatinPage);
  EXPECT_NE(shown.memo.find("caf\xC3\xA9 \xC3\xA0 la carte"), std::string::npos) << shown.memo;
}

TEST_F(PageSource, SaveAsWritesTheBytesUnchangedAndAsksBeforeReplacing) {
  Open({"/home=" + StartPage()});
  // The Latin-1 page is saved, so any re-encoding on save would show up as changed bytes.
  Navigate(http_.Url("/latin.html"));
  ASSERT_EQ(ShownTitle(), "latin");
  const std::string target = Path("saved");
  ShowSource([&](TfrmSource& source) {
    // ".html" is added to a bare name, and never twice.
    EXPECT_EQ(SaveAs(source, target), "latin.html");
    EXPECT_EQ(test::ReadFile(target + ".html"), kLatinPage);
    EXPECT_TRUE(boxes_.empty());
    // An existing file: No keeps it, Yes replaces it.
    test::WriteFile(target + ".html", "older");
    // With No the file keeps its old contents and exactly one question is recorded.
    SaveAs(source, target + ".html", mrNo);
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_[0], "The file " + target + ".html already exists. Do you want to replace the existing file?");
    EXPECT_EQ(test::ReadFile(target + ".html"), "older");
    SaveAs(source, target + ".html", mrYes);
    EXPECT_EQ(test::ReadFile(target + ".html"), kLatinPage);
    // An upper-case extension is kept as given.
    SaveAs(source, target + ".HTM");
    EXPECT_EQ(test::ReadFile(target + ".HTM"), kLatinPage);
    // A folder that is not there: a message, and no file.
    boxes_.clear();
    // The target folder does not exist, so saving yields a message naming the path.
    SaveAs(source, Path("missing/x.html"));
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_NE(boxes_[0].find("missing/x.html"), std::string::npos) << boxes_[0];
  });
  // Checks that the bare-name save never produced a doubled extension.
  EXPECT_FALSE(std::ifstream(target + ".html.html").good());
}

TEST(PageSourceText, DoubleByteTextReadsWholeAcrossTheDecodingSlices) {
  StartProgram();
  test::TempDir dir;
  std::string page = "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=shift_jis\">";
  // A character across each 64 KiB slice end.
  if ((65536 - page.size()) % 2 == 0) page += "a";
  std::string expected = page;
  // 70000 pairs add 140000 bytes, enough to reach past the second slice end; each pair expects
  // three UTF-8 bytes in the memo.
  for (int i = 0; i < 70000; ++i) {
    page += "\x82\xA0";
    expected += "\xE3\x81\x82";
  }
  // Created without being shown, so LoadSource is tested outside any modal loop.
  std::unique_ptr<TfrmSource> source(NewForm<TfrmSource>(nullptr));
  source->LoadSource("file://" + dir.Write("sjis.html", page), nullptr, nullptr, "");
  EXPECT_EQ(source->SourceBytes(), page);
  // EXPECT_TRUE keeps a failure from printing the two texts of over 200 KB each.
  EXPECT_TRUE(source->Memo->GetText() == expected);
}

// ---- bookmark list ----

class BookmarkList : public PageDialogs {
 protected:
  void WriteBookmarks(int count) {
    std::string ini = "[Bookmarks]\n";
    for (int i = 0; i < count; ++i)
      ini += "Name" + std::to_string(i) + "=b" + std::to_string(i) + "\nLink" + std::to_string(i) + "=http://h/" +
             std::to_string(i) + "\n";
    Write("larkspan.ini", ini);
  }
  // The bookmark entries of the menu, after "Manager" and its line.
  std::vector<std::string> MenuBookmarks() const {
    std::vector<std::string> captions;
    TMenuItem* menu = window_->miBookmarks;
    // Set on the "Manager" item itself, so collecting starts with the entry after it; separator
    // lines are skipped.
    bool after = false;
    for (int i = 0; i < menu->Count(); ++i) {
      if (after && !menu->Items(i)->IsLine()) captions.push_back(menu->Items(i)->Caption());
      after = after || menu->Items(i)->Caption() == "Manager";
    }
    return captions;
  }
  // The list dialog; `edit` works it and says how it ends.
  void RunList(const std::function<TModalResult(TfrmBookmarksList&)>& edit) {
    RunModal(Menu("&Bookmarks/Manager"), [&](TCustomForm* form) {
               auto* list = dynamic_cast<TfrmBookmarksList*>(form);
               ASSERT_NE(list, nullptr);
               EXPECT_EQ(list->Caption(), "Bookmark list");
               const TModalResult result = edit(*list);
               // OK is applied through the button's handler, as a click would, before the modal
               // result ends the form.
               if (result == mrOk) list->btOKClick(nullptr);
               list->ModalResult = result;
             });
  }
  static void Select(TfrmBookmarksList& list, int index) {
    // Exactly one item is selected, and it also becomes the focused index.
    std::vector<bool> selection(list.Links().size(), false);
    selection[static_cast<std::size_t>(index)] = true;
    list.lbBookmarkList->SetSelection(selection, index);
  }
};

TEST_F(BookmarkList, MovesStopAtTheEndsAndNothingIsWrittenWithoutAChange) {
  WriteBookmarks(31);
  Open({"/home=" + StartPage()});
  EXPECT_EQ(MenuBookmarks().size(), 31u);
  const std::string ini = test::ReadFile(IniFile());
  RunList([&](TfrmBookmarksList& list) {
    EXPECT_EQ(list.lbBookmarkList->Items().Count(), 31);
    EXPECT_EQ(list.Links().back(), "http://h/30");
    // Deleting with nothing selected, moving the first item up and moving the last item down must
    // all leave the list unchanged.
    list.btDeleteClick(nullptr);  // nothing selected
    Select(list, 0);
    list.btUpClick(nullptr);
    Select(list, 30);
    list.btDownClick(nullptr);
    EXPECT_FALSE(list.Changed());
    return mrOk;
  });
  // OK without a change leaves the file byte for byte as it was.
  EXPECT_EQ(test::ReadFile(IniFile()), ini);
  // Cancel after a change writes nothing either.
  RunList([&](TfrmBookmarksList& list) {
    Select(list, 3);
    list.btDeleteClick(nullptr);
    EXPECT_TRUE(list.Changed());
    return mrCancel;
  });
  EXPECT_EQ(test::ReadFile(IniFile()), ini);
  EXPECT_EQ(MenuBookmarks().size(), 31u);
}

TEST_F(BookmarkList, OkSavesTheNewOrderAndTheMenuFollowsDownToNone) {
  WriteBookmarks(3);
  Open({"/home=" + StartPage()});
  RunList([&](TfrmBookmarksList& list) {
    Select(list, 0);
    list.btDownClick(nullptr);  // b1 b0 b2, b0 still selected
    list.btDownClick(nullptr);  // b1 b2 b0
    // Moving keeps the moved item selected, so two moves take b0 from index 0 to index 2.
    EXPECT_EQ(list.lbBookmarkList->ItemIndex(), 2);
    Select(list, 1);
    list.btDeleteClick(nullptr);  // b1 b0
    return mrOk;
  });
  EXPECT_EQ(MenuBookmarks(), (std::vector<std::string>{"b1", "b0"}));
  // The window's in-memory options follow at once: index 1 is now b0's link.
  EXPECT_EQ(window_->Options->GetBookmarkLink(1), "http://h/0");
  TOptions reread(IniFile());
  EXPECT_EQ(reread.GetBookmarkName(0), "b1");
  EXPECT_EQ(reread.GetBookmarkLink(0), "http://h/1");
  EXPECT_EQ(reread.BookmarkCount(), 2);
  RunList([&](TfrmBookmarksList& list) {
    // Deletes from the top until the list is empty, so the last OK saves zero bookmarks.
    while (list.lbBookmarkList->Items().Count() > 0) {
      Select(list, 0);
      list.btDeleteClick(nullptr);
    }
    return mrOk;
  });
  EXPECT_TRUE(MenuBookmarks().empty());
  EXPECT_EQ(TOptions(IniFile()).BookmarkCount(), 0);
}

// Another window, a process of its own, adds a bookmark after this one read
// the file: the list starts from the file as it is, and its OK keeps it.
TEST_F(BookmarkList, TheListStartsFromTheFileWithAnotherWindowsBookmark) {
  WriteBookmarks(2);
  Open({"/home=" + StartPage()});
  // A separate options object stands in for the other process writing the same file after the
  // window read it.
  TOptions(IniFile()).AddBookmark("other window", "http://other/");
  RunList([&](TfrmBookmarksList& list) {
    EXPECT_EQ(list.lbBookmarkList->Items().Count(), 3);
    EXPECT_EQ(list.Links().front(), "http://other/");
    // The list is other window, b0, b1, so index 2 removes b1.
    Select(list, 2);
    list.btDeleteClick(nullptr);
    return mrOk;
  });
  EXPECT_EQ(MenuBookmarks(), (std::vector<std::string>{"other window", "b0"}));
  const TOptions reread(IniFile());
  EXPECT_EQ(reread.BookmarkCount(), 2);
  EXPECT_EQ(reread.GetBookmarkLink(0), "http://other/");
}

// ---- full screen and About ----

TEST_F(PageDialogs, FullScreenLendsThePageAndItsHistoryToTheWholeScreenUntilF11) {
  Write("one.html", "<html><head><title>one</title></head><body>one</body></html>");
  Write("two.html", "<html><head><title>two</title></head><body>two</body></html>");
  Open({"/home=" + Path("one.html")});
  Navigate(Path("two.html"));
  ASSERT_EQ(ShownTitle(), "two");
  TMenuItem* closeItem = Item("miCloseFullScreen");
  // Even rounds open through the menu, odd rounds through F11; each round closes with F11 on the
  // full-screen form, so ten rounds check that entering and leaving repeat cleanly.
  for (int round = 0; round < 10; ++round) {
    // F11 on the main window opens it, F11 on the full-screen form closes it.
    RunModal(round % 2 ? Key(VK_F11) : Menu("&View/F&ull screen"), [&](TCustomForm* form) {
      auto* fullScreen = dynamic_cast<TfrmFullScreen*>(form);
      ASSERT_NE(fullScreen, nullptr);
      EXPECT_TRUE(fullScreen->FullScreen());
      EXPECT_EQ(fullScreen->BorderStyle(), TFormBorderStyle::bsNone);
      // The browser is moved onto the full-screen form and sized to the screen, not copied.
      EXPECT_EQ(GetParentForm(window_->FrameBrowser), fullScreen);
      EXPECT_EQ(window_->FrameBrowser->Width(), Screen()->Width());
      EXPECT_EQ(window_->FrameBrowser->Height(), Screen()->Height());
      EXPECT_FALSE(window_->miView1->Visible());
      EXPECT_TRUE(closeItem->Visible());
      EXPECT_EQ(closeItem->ShortCut, ShortCut(VK_F11, 0));
      // The history came along.
      window_->FrameBrowser->GoBack();
      EXPECT_EQ(ShownTitle(), "one");
      window_->FrameBrowser->GoFwd();
      EXPECT_EQ(ShownTitle(), "two");
      test_driver::PressKey(VK_F11);
    });
    // After closing, the browser is back in its panel and the menu entries are restored.
    EXPECT_EQ(window_->FrameBrowser->Parent(), window_->Panel1);
    EXPECT_EQ(closeItem->ShortCut, 252);
    EXPECT_FALSE(closeItem->Visible());
    EXPECT_TRUE(window_->miView1->Visible());
  }
  EXPECT_EQ(ShownTitle(), "two");
  // Escape closes it too.
  RunModal([this] { Action("actionFullScreen")->Execute(); }, [](TCustomForm*) { test_driver::PressKey(VK_ESCAPE); });
  EXPECT_EQ(window_->FrameBrowser->Parent(), window_->Panel1);
}

TEST_F(PageDialogs, FullScreenNeedsAPageAndAboutShowsTitleVersionAndOk) {
  Open({});
  ASSERT_EQ(window_->FrameBrowser->ActiveViewer(), nullptr);
  // With no page there is no viewer, so any form shown by the action fails the test and is
  // cancelled.
  test_driver::OnModalShown([](TCustomForm* form) {
    ADD_FAILURE() << "shown: " << form->Caption();
    form->ModalResult = mrCancel;
  });
  Action("actionFullScreen")->Execute();
  test_driver::OnModalShown(nullptr);
  EXPECT_EQ(window_->FrameBrowser->Parent(), window_->Panel1);

  RunModal(Menu("&Help/&About Larkspan"), [](TCustomForm* form) {
    auto* splash = dynamic_cast<TfrmSplash*>(form);
    ASSERT_NE(splash, nullptr);
    EXPECT_TRUE(splash->btOK->Visible());
    EXPECT_FALSE(splash->lbTitle->Caption().empty());
    // The version label must contain the program's version string.
    EXPECT_NE(splash->lbVersion->Caption().find(kProgramVersion), std::string::npos);
    // Enter has to close the About form; otherwise RunModal's deadline fails the test.
    test_driver::PressKey(VK_RETURN);
  });
}

}  // namespace
}  // namespace lark
