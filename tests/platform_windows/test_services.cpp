/*
 * Tests of the services around the windows: common dialogs, the find dialog, message boxes,
 * starting other programs, the clipboard, the application title, hints and installing fonts.
 * Driver hooks stand in for the user: a callback answers each dialog or message box, and started
 * programs are captured instead of run. The find dialog is the exception, shown for real and
 * driven with typed keys and pressed buttons. The font tests install font files through the driver
 * and check that windows hear of the change and that text is measured again with the new font.
 */
#include <cstdlib>
#include <string>

#include "platform/graphics/bitmap.h"
#include "platform/windows/caption_fit.h"
#include "platform/windows/check_box.h"
#include "platform/windows/common_dialogs.h"
#include "platform/windows/dialogs.h"
#include "platform/windows/graphic_controls.h"
#include "platform/windows/panel.h"
#include "platform/windows/shell.h"
#include "tests/platform_windows/window_fixture.h"
#include "tests/support/test_files.h"

namespace lark {
namespace {

class Services : public WindowTest {};

TEST_F(Services, DialogsAreAnsweredByTheTestHook) {
  std::vector<std::string> seen;
  // Returning true accepts a dialog and false cancels it; any dialog not recognised here is
  // cancelled.
  test_driver::AnswerDialogs([&](TCommonDialog* dialog) {
    if (auto* open = dynamic_cast<TOpenDialog*>(dialog)) {
      seen.push_back(open->Filter);
      open->FileName = "/tmp/page.html";
      return true;
    }
    if (auto* print = dynamic_cast<TPrintDialog*>(dialog)) {
      print->PrintRange = TPrintRange::prPageNums;
      print->FromPage = 2;
      print->ToPage = 3;
      return true;
    }
    return false;
  });
  TOpenDialog open(nullptr);
  open.Filter = "html files|*.htm;*.html";
  ASSERT_TRUE(open.Execute());
  EXPECT_EQ(open.FileName, "/tmp/page.html");
  TPrintDialog print(nullptr);
  ASSERT_TRUE(print.Execute());
  EXPECT_EQ(print.FromPage, 2);
  TColorDialog colour(nullptr);
  EXPECT_FALSE(colour.Execute());
  std::string folder = "/start";
  // Cancelled, so the folder keeps its starting value.
  EXPECT_FALSE(SelectDirectory("Pick", "/", folder));
  EXPECT_EQ(folder, "/start");
  // Only the open dialog records a filter, so there is one entry.
  EXPECT_EQ(seen, (std::vector<std::string>{"html files|*.htm;*.html"}));
}

TEST_F(Services, FindDialogReportsEachFindNext) {
  TFindDialog find(nullptr);
  find.FindText = "old";
  std::vector<std::string> searches;
  find.OnFind = [&](TObject*) { searches.push_back(find.FindText); };
  // Execute returns at once for the modeless dialog; ProcessMessages then lets it show and become
  // the active form.
  ASSERT_TRUE(find.Execute());  // the real, modeless dialog of the layer
  Application()->ProcessMessages();
  TForm* shown = dynamic_cast<TForm*>(Screen()->ActiveForm());
  ASSERT_NE(shown, nullptr);
  // Centred on the screen (no main form here), every caption whole, and
  // the direction can be up.
  EXPECT_EQ(shown->Left(), (Screen()->Width() - shown->Width()) / 2);
  TRadioButton* up = nullptr;
  for (int i = 0; i < shown->ControlCount(); ++i) {
    TControl* control = shown->Controls(i);
    // Each control's caption must fit the width it has.
    EXPECT_LE(CaptionWidthNeeded(*control), CaptionWidthAvailable(*control)) << control->Caption();
    if (control->Caption() == "&Up") up = dynamic_cast<TRadioButton*>(control);
  }
  ASSERT_NE(up, nullptr);
  up->Click();
  TWinControl* edit = shown->ActiveControl();
  ASSERT_NE(edit, nullptr);
  // Clears any text put in the edit first, so the search is exactly what is typed next.
  edit->SetText("");
  test_driver::TypeText("larkspan");
  test_driver::PressKey(VK_RETURN);
  Application()->ProcessMessages();
  // Return ran OnFind once, with the typed text in FindText.
  EXPECT_EQ(searches, (std::vector<std::string>{"larkspan"}));
  EXPECT_TRUE(find.Options & frFindNext);
  // Clicking Up cleared frDown.
  EXPECT_FALSE(find.Options & frDown);
  test_driver::PressKey(VK_ESCAPE);
  Application()->ProcessMessages();
  EXPECT_FALSE(shown->Visible());
}

TEST_F(Services, MessageBoxesAreAnswered) {
  std::string asked;
  test_driver::AnswerMessageBoxes([&](const std::string& text, TMsgDlgType, TMsgDlgButtons buttons) {
    asked = text;
    // mbYesNoCancel contains mbNo, so the answer is mrNo.
    return (buttons & mbNo) ? mrNo : mrOk;
  });
  EXPECT_EQ(MessageDlg("Replace?", TMsgDlgType::mtConfirmation, mbYesNoCancel), mrNo);
  EXPECT_EQ(asked, "Replace?");
}

TEST_F(Services, ProgramsStartWithArgumentListsNeverAShell) {
  std::vector<std::pair<std::string, std::vector<std::string>>> started;
  test_driver::CaptureStarts([&](const std::string& program, const std::vector<std::string>& args) {
    started.emplace_back(program, args);
  });
  // The space and semicolon stay inside one unchanged argument, as the capture below shows, so
  // nothing splits or interprets the text.
  EXPECT_TRUE(ShellOpen("file:///tmp/a b;rm -rf x.html"));
  EXPECT_TRUE(StartNewInstance({"/nowindowstate", "/home=http://example.org/"}));
  ASSERT_EQ(started.size(), 2u);
  EXPECT_EQ(started[0].first, "xdg-open");
  EXPECT_EQ(started[0].second, (std::vector<std::string>{"file:///tmp/a b;rm -rf x.html"}));
  EXPECT_EQ(started[1].second, (std::vector<std::string>{"/nowindowstate", "/home=http://example.org/"}));
  // A new instance starts the program's own executable, with its arguments passed through
  // unchanged.
  EXPECT_EQ(started[1].first, Application()->ExeName());
}

TEST_F(Services, ClipboardKeepsText) {
  Clipboard()->SetAsText("copied ü");
  EXPECT_TRUE(Clipboard()->HasText());
  // A non-ASCII character round-trips unchanged.
  EXPECT_EQ(Clipboard()->AsText(), "copied ü");
}

TEST_F(Services, TitleNamesTheProgramToTheWindowSystem) {
  std::string before = Application()->Title();
  Application()->SetTitle("Larkspan Test Title");
  EXPECT_EQ(test_driver::ShownApplicationName(), "Larkspan Test Title");
  // Restores the earlier title so later tests see it.
  Application()->SetTitle(before);
}

TEST_F(Services, SettingShowHintStopsFollowingTheParent) {
  TForm form(nullptr);
  form.SetClientSize(200, 100);
  form.SetShowHint(true);
  auto* box = new TPaintBox(&form);
  box->SetParent(&form);
  box->SetBounds(10, 10, 50, 50);
  box->Hint = "Tip";
  form.Show();
  Application()->HintPause = 0;  // hints at once
  test_driver::MouseMove(&form, 20, 20);
  Application()->ProcessMessages();
  // The box has no ShowHint of its own yet, so it follows the form's true.
  EXPECT_EQ(test_driver::ShownHint(), "Tip");  // the parent's choice
  // Moving outside the box (10..59) hides the hint, so the next move over the box starts afresh.
  test_driver::MouseMove(&form, 150, 80);
  Application()->ProcessMessages();
  box->SetShowHint(false);
  // Setting ShowHint directly stops the box following its parent.
  EXPECT_FALSE(box->ParentShowHint);
  test_driver::MouseMove(&form, 20, 20);
  Application()->ProcessMessages();
  EXPECT_EQ(test_driver::ShownHint(), "");
}

class FontChangeCounter : public TPanel {
 public:
  using TPanel::TPanel;
  int fontChanges = 0;

 protected:
  void WndProc(TMessage& message) override {
    // Counts before passing the message on, so the panel's normal handling still runs.
    if (message.Msg == WM_FONTCHANGE) ++fontChanges;
    TPanel::WndProc(message);
  }
};

TEST_F(Services, AnInstalledFontReachesEveryWindowAsFontChange) {
  RecordingForm form(nullptr);
  int formChanges = 0;
  form.answers[WM_FONTCHANGE] = [&](TMessage&) { ++formChanges; };
  auto* panel = new FontChangeCounter(&form);
  panel->SetParent(&form);
  auto* inner = new FontChangeCounter(&form);
  inner->SetParent(panel);
  form.Show();
  ASSERT_TRUE(test_driver::InstallFont("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"));
  Application()->ProcessMessages();
  EXPECT_EQ(formChanges, 1);
  EXPECT_EQ(panel->fontChanges, 1);
  // One install reaches the form, its panel and the nested panel exactly once each.
  EXPECT_EQ(inner->fontChanges, 1);
  // A file that is no font is refused.
  EXPECT_FALSE(test_driver::InstallFont("/etc/hostname"));
}

// A name measured before its font is installed measures with the font once
// it is: fonts made for the name before do not outlive the change.
TEST_F(Services, AFontInstalledLaterReplacesTheFallbackForItsName) {
  const test::TempDir dir;
  const std::string copy = dir.File("late.ttf");
  test::WriteFile(dir.File("rename.py"),
                  "import sys\nfrom fontTools.ttLib import TTFont\nf = TTFont(sys.argv[1])\n"
                  "for r in f['name'].names:\n"
                  "    if r.nameID in (1, 4, 6, 16): r.string = 'Larkspan Late Mono' if r.nameID != 6 else 'LarkspanLateMono'\n"
                  "f.save(sys.argv[2])\n");
  // Writes a copy of a monospaced font under a new family name, so the name is unknown until the
  // copy is installed; the script must exit with 0.
  ASSERT_EQ(std::system(("/usr/bin/python3 " + dir.File("rename.py") +
                         " /usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf " + copy).c_str()),
            0);
  TBitmap bitmap(10, 10);
  TCanvas& canvas = bitmap.Canvas();
  canvas.Font().SetName("Larkspan Late Mono");
  canvas.Font().SetHeight(-20);
  // Before the install the name resolves to a font whose "i" and "M" differ in width.
  EXPECT_NE(canvas.TextWidth("iiii"), canvas.TextWidth("MMMM"));  // a proportional stand-in
  ASSERT_TRUE(test_driver::InstallFont(copy));
  TFont late;
  late.SetName("Larkspan Late Mono");
  late.SetHeight(-20);
  // A fresh font object is set after the install, and with the monospaced face both widths now
  // match.
  canvas.SetFont(late);
  EXPECT_EQ(canvas.TextWidth("iiii"), canvas.TextWidth("MMMM"));
}

}  // namespace
}  // namespace lark
