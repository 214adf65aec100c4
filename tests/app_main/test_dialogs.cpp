/*
 * Drives the main window's option dialogs through the test driver's modal hook. Each test sets a
 * callback that acts on the dialog as a user would, then runs the command that opens it. It then
 * checks the window's fields, what survives a Close and Open through the settings file, and the
 * page shown. Common dialogs are answered through AnswerDialogs, so Browse receives a chosen file
 * name at once.
 */
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/main_window.h"
#include "app/options.h"
#include "controls/toolbar_button.h"
#include "app/customize_form.h"
#include "app/dir_bar_form.h"
#include "app/home_page_form.h"
#include "app/print_status_form.h"
#include "html/url_helpers.h"
#include "platform/windows/application.h"
#include "platform/windows/combo_box.h"
#include "platform/windows/label.h"
#include "platform/windows/menus.h"
#include "platform/windows/small_controls.h"
#include "app/proxy_form.h"
#include "platform/core/exception.h"
#include "platform/windows/action.h"
#include "platform/windows/button.h"
#include "platform/windows/check_box.h"
#include "platform/windows/common_dialogs.h"
#include "platform/windows/edit.h"
#include "platform/windows/test_driver.h"
#include "platform/windows/timer.h"
#include "tests/app_main/main_window_fixture.h"
#include "tests/print/print_fixtures.h"
#include "viewer/frame_browser.h"

namespace lark {
namespace {

class Dialogs : public MainWindowTest {
 protected:
  // Commands the window does not name in code.
  [[nodiscard]] TAction* Action(const char* name) const {
    auto* action = dynamic_cast<TAction*>(window_->FindComponent(name));
    // EXPECT rather than ASSERT, since a gtest ASSERT can only be used in a function returning
    // void. So a missing name fails the test, and null is returned to the caller.
    EXPECT_NE(action, nullptr) << name;
    return action;
  }
};

TEST_F(Dialogs, HomePageDialogEnablesByChoiceAndTakesTheIdleReturnOnlyWhenOffered) {
  // Write returns the file's path. The space in the name must come out as %20 in the home page
  // URL.
  const std::string page = Write("a b.html", "<title>Spaced</title>A page");
  Open({"/home=" + StartPage()});
  std::function<void(TfrmHomePage&)> step;
  // One hook serves the whole test. The step it runs is replaced before each opening of the
  // dialog.
  test_driver::OnModalShown([&](TCustomForm* form) {
    auto* dialog = dynamic_cast<TfrmHomePage*>(form);
    ASSERT_NE(dialog, nullptr);
    step(*dialog);
  });
  // Blank page, with the idle box checked underneath: no idle return.
  step = [](TfrmHomePage& d) {
    d.rbHomePage->Click();
    d.edHomePage->SetText("http://example.invalid/");
    d.cbLoadHomePage->SetChecked(true);
    d.rbBlankPage->Click();
    EXPECT_FALSE(d.edHomePage->Enabled());
    EXPECT_FALSE(d.btBrowse->Enabled());
    EXPECT_FALSE(d.cbLoadHomePage->Enabled());
    EXPECT_FALSE(d.seIdleSec->Enabled());
    // The disabled address box is also painted in the button face colour.
    EXPECT_EQ(d.edHomePage->Color(), clBtnFace);
    d.ModalResult = mrOk;
  };
  Action("actionHomePage")->Execute();
  EXPECT_EQ(window_->HomeType, 0);
  EXPECT_FALSE(window_->LoadHomePageAfter);
  // A home page without an address offers no idle return either.
  step = [](TfrmHomePage& d) {
    d.rbHomePage->Click();
    d.edHomePage->SetText("");
    EXPECT_TRUE(d.edHomePage->Enabled());
    EXPECT_FALSE(d.cbLoadHomePage->Enabled());
    d.ModalResult = mrCancel;
  };
  Action("actionHomePage")->Execute();
  EXPECT_EQ(window_->HomeType, 0);
  // Browse gives the file's URL, which the home command opens.
  test_driver::AnswerDialogs([&](TCommonDialog* dialog) {
    dynamic_cast<TOpenDialog&>(*dialog).FileName = page;
    return true;
  });
  step = [](TfrmHomePage& d) {
    d.rbHomePage->Click();
    d.btBrowse->Click();
    // Once Browse has filled in an address, the idle box is offered and its seconds field follows
    // its check.
    EXPECT_TRUE(d.cbLoadHomePage->Enabled());
    d.cbLoadHomePage->Click();
    EXPECT_TRUE(d.seIdleSec->Enabled());
    d.seIdleSec->SetValue(7);
    d.ModalResult = mrOk;
  };
  Action("actionHomePage")->Execute();
  // The chosen file becomes a file URL with the space encoded. For example, "a b.html" becomes
  // "a%20b.html".
  const std::string url = "file://" + Path("a%20b.html");
  EXPECT_EQ(window_->HomeAddress, url);
  // HomeType 2 is the home page choice, against 0 for the blank page above.
  EXPECT_EQ(window_->HomeType, 2);
  EXPECT_TRUE(window_->LoadHomePageAfter);
  EXPECT_EQ(window_->SecondsIdleTime, 7);
  EXPECT_EQ(FileURLToPath(url), page);
  Action("actionHome")->Execute();
  Settle();
  EXPECT_EQ(ShownTitle(), "Spaced");
  // The values come back from the settings file.
  Close();
  // Opening without a /home argument shows that the values are read back from the settings file.
  Open({});
  EXPECT_EQ(window_->HomeAddress, url);
  EXPECT_TRUE(window_->LoadHomePageAfter);
  EXPECT_EQ(window_->SecondsIdleTime, 7);
}

TEST_F(Dialogs, CustomizeListsTheCommandsInOrderAndHidesTheUnchecked) {
  Open({"/home=" + StartPage()});
  bool confirm = false;
  test_driver::OnModalShown([&](TCustomForm* form) {
    auto* dialog = dynamic_cast<TfrmCustomize*>(form);
    ASSERT_NE(dialog, nullptr);
    std::vector<TListItem>& items = dialog->ListView->Items();
    // The list holds eleven commands in toolbar order, each with its image index.
    ASSERT_EQ(items.size(), 11u);
    EXPECT_EQ(items[0].Caption, "Back");
    EXPECT_EQ(items[0].ImageIndex, 3);
    EXPECT_EQ(items[5].Caption, "Search");
    EXPECT_EQ(items[5].ImageIndex, 10);
    EXPECT_EQ(items[10].Caption, "Print");
    EXPECT_EQ(items[10].ImageIndex, 5);
    EXPECT_TRUE(items[10].Checked);
    // The item is changed in place, and ItemsChanged tells the list about it.
    items[10].Checked = false;
    dialog->ListView->ItemsChanged();
    // The first opening cancels and the second confirms, so only the second hides Print.
    dialog->ModalResult = confirm ? mrOk : mrCancel;
  });
  window_->miCustomize->Click();
  EXPECT_TRUE(window_->actionPrint->Visible());
  confirm = true;
  window_->miCustomize->Click();
  EXPECT_FALSE(window_->actionPrint->Visible());
  Close();
  Open({"/home=" + StartPage()});
  EXPECT_FALSE(window_->actionPrint->Visible());
  EXPECT_TRUE(window_->actionPreview->Visible());
  // Its button, its menu entry and its key are gone with it.
  EXPECT_FALSE(dynamic_cast<TControl&>(*window_->FindComponent("tbPrint")).Visible());
  EXPECT_FALSE(dynamic_cast<TMenuItem&>(*window_->FindComponent("miPrint")).Visible());
  int dialogs = 0;
  // Any common dialog is counted. The comma expression counts and then answers false.
  test_driver::AnswerDialogs([&](TCommonDialog*) { return ++dialogs, false; });
  window_->FrameBrowser->SetFocus();
  // Ctrl+P, with focus in the browser, must open no print dialog once Print is hidden.
  test_driver::PressKey('P', ssCtrl);
  Settle();
  EXPECT_EQ(dialogs, 0);
}

TEST_F(Dialogs, DirectoryButtonsAreWrittenShownCutAndRemoved) {
  // Captions of up to eight characters stay whole. A longer caption keeps its first eight
  // characters plus "...".
  EXPECT_EQ(DirectoryButtonCaption("Eightchr"), "Eightchr");
  EXPECT_EQ(DirectoryButtonCaption("Ninechars"), "Ninechar...");
  // Characters are counted, not bytes. "étés d'or" is nine characters, with each é two bytes, so
  // it becomes "étés d'o...".
  EXPECT_EQ(DirectoryButtonCaption("\xC3\xA9t\xC3\xA9s d'or"), "\xC3\xA9t\xC3\xA9s d'o...");
  Open({"/home=" + StartPage()});
  std::function<void(TfrmDirBar&)> step;
  test_driver::OnModalShown([&](TCustomForm* form) {
    auto* dialog = dynamic_cast<TfrmDirBar*>(form);
    ASSERT_NE(dialog, nullptr);
    step(*dialog);
    dialog->btClose->Click();
  });
  test_driver::AnswerDialogs([&](TCommonDialog* dialog) {
    dynamic_cast<TOpenDialog&>(*dialog).FileName = Path("error.html");
    return true;
  });
  // Captions of nine and eight characters, each with the file browsed.
  step = [](TfrmDirBar& d) {
    // Entries 2 and 4 are filled through the dialog's buttons. Each one is selected, captioned,
    // browsed and applied.
    for (const auto& [entry, caption] : {std::pair{2, "Ninechars"}, std::pair{4, "Eightchr"}}) {
      d.btDB[entry]->Click();
      d.edCaption->SetText(caption);
      d.btBrowse->Click();
      d.btApply->Click();
    }
    EXPECT_EQ(d.btDB[2]->Caption(), "Ninechar...");
    EXPECT_EQ(d.btDB[4]->Caption(), "Eightchr");
  };
  window_->btConfigDB->Click();
  // After a restart in the same program folder, from the settings file.
  Close();
  Open({"/home=" + StartPage()});
  std::string caption, file;
  window_->Options->ReadDirectory(2, caption, file);
  EXPECT_EQ(file, Path("error.html"));
  // The bar fills without gaps, so entry 2 shows on btPDB[0] and entry 4 on btPDB[1]. The bar
  // shows the whole caption, while the dialog's button shows the cut one.
  ASSERT_TRUE(window_->btPDB[1]->Visible());
  EXPECT_EQ(window_->btPDB[0]->Caption(), "Ninechars");
  EXPECT_EQ(window_->btPDB[1]->Caption(), "Eightchr");
  window_->btPDB[0]->Click();
  Settle();
  EXPECT_EQ(ShownURL(), FileURL("error.html"));
  // An empty file removes the entry, for good.
  step = [](TfrmDirBar& d) {
    EXPECT_EQ(d.btDB[4]->Caption(), "Eightchr");
    d.btDB[2]->Click();
    EXPECT_EQ(d.edCaption->GetText(), "Ninechars");
    d.edHTMLFile->SetText("");
    d.btApply->Click();
    EXPECT_EQ(d.btDB[2]->Caption(), "");
  };
  window_->btConfigDB->Click();
  EXPECT_EQ(window_->btPDB[0]->Caption(), "Eightchr");
  EXPECT_FALSE(window_->btPDB[1]->Visible());
  Close();
  // After a restart, entry 2 is still gone from the settings and from the bar.
  Open({"/home=" + StartPage()});
  window_->Options->ReadDirectory(2, caption, file);
  EXPECT_EQ(caption, "");
  EXPECT_EQ(window_->btPDB[0]->Caption(), "Eightchr");
  EXPECT_FALSE(window_->btPDB[1]->Visible());
}

TEST_F(Dialogs, ProxyIsTakenOnlyWithAPortOfOneTo65535) {
  Open({"/home=" + StartPage()});
  const std::string host = window_->ProxyHost;
  const int port = window_->ProxyPort;
  std::string typedPort;
  TModalResult answer = mrOk;
  test_driver::OnModalShown([&](TCustomForm* form) {
    auto* proxy = dynamic_cast<TfrmProxy*>(form);
    ASSERT_NE(proxy, nullptr);
    // The port box opens showing the window's current port.
    EXPECT_EQ(proxy->edPort->GetText(), std::to_string(window_->ProxyPort));
    proxy->edProxy->SetText("proxy.example");
    proxy->edPort->SetText(typedPort);
    form->ModalResult = answer;
  });
  // Each bad value makes Execute throw EConvertError with the same message, including the
  // out-of-range numbers 0 and 70000. The host and port must stay unchanged.
  for (const char* bad : {"abc", "0", "-1", "70000"}) {
    typedPort = bad;
    try {
      Action("actionProxy")->Execute();
      ADD_FAILURE() << bad << " was taken";
    } catch (const EConvertError& e) {
      EXPECT_EQ(std::string(e.what()), "'" + typedPort + "' is not a valid integer value");
    }
    EXPECT_EQ(window_->ProxyHost, host);
    EXPECT_EQ(window_->ProxyPort, port);
  }
  typedPort = "8888";
  // Cancel keeps the old port even though a valid one was typed.
  answer = mrCancel;
  Action("actionProxy")->Execute();
  EXPECT_EQ(window_->ProxyPort, port);
  answer = mrOk;
  Action("actionProxy")->Execute();
  EXPECT_EQ(window_->ProxyHost, "proxy.example");
  EXPECT_EQ(window_->ProxyPort, 8888);
  // The upper bound 65535 itself is accepted.
  EXPECT_EQ(ProxyPortValue("65535"), 65535);
}

}  // namespace
}  // namespace lark

namespace lark {
namespace {

// Escape answers every dialog as its Cancel button: each is opened as the user opens
// it and gets one Escape; a dialog that is still open two seconds later is
// ended as aborted, so that the test says which one stayed.
TEST_F(Dialogs, EscapeClosesEveryDialogAsCancel) {
  test::ProgramPrinter printer(std::make_unique<TTestPrinter>(test::TestPrinterCaps(false)));
  Open({"/home=" + StartPage()});
  std::vector<std::pair<std::string, TModalResult>> endings;
  test_driver::OnModalShown([&](TCustomForm* form) {
    // The preview's pass ends by itself; Escape there would cancel the preview.
    if (dynamic_cast<TfrmPrintStatus*>(form)) return;
    // The form's own OnClose handler is wrapped so it still runs. The form's name and its modal
    // result are then recorded at the moment it closes.
    form->OnClose = [&endings, form, previous = form->OnClose](TObject* sender, TCloseAction& action) {
      if (previous) previous(sender, action);
      endings.emplace_back(form->Name(), form->ModalResult);
    };
    // Escape is pressed while the dialog is shown, from inside the hook.
    test_driver::PressKey(VK_ESCAPE);
  });
  // Every two seconds, the timer ends any active modal form as mrAbort. A dialog that Escape did
  // not close then shows as aborted in endings.
  TTimer rescue(nullptr);
  rescue.SetInterval(2000);
  rescue.OnTimer = [](TObject*) {
    if (TCustomForm* form = Screen()->ActiveForm(); form && form->Modal()) form->ModalResult = mrAbort;
  };
  // The nine actions and the three click handlers below give the twelve expected endings. Print
  // status forms are skipped and not counted.
  for (const char* action : {"actionFontColors", "actionHomePage", "actionProxy", "actionSearch", "actionPreview",
                             "actionAddCurrentDocumentsHere", "actionBookmarksManager", "actionSource",
                             "actionFullScreen"}) {
    // Execute returns true when the action handled the command.
    ASSERT_TRUE(Action(action)->Execute()) << action;
    Settle();
  }
  window_->miCustomizeClick(nullptr);
  window_->btConfigDBClick(nullptr);
  window_->About1Click(nullptr);
  Settle();
  // The hook is removed before the check, so no later form adds to endings.
  test_driver::OnModalShown(nullptr);
  EXPECT_EQ(endings.size(), 12u);
  // The About box's one answer is OK, as a message box with only OK.
  for (const auto& [name, result] : endings) EXPECT_EQ(result, name == "frmSplash" ? mrOk : mrCancel) << name;
}

}  // namespace
}  // namespace lark
