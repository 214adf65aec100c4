// Every dialog takes its texts from the language file: a generated language
// whose text n is "[n]" shows on each control the dialogs name, the dialogs
// open from the menu bar as the user opens them, and the first language
// brings the texts back.
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "app/bookmarks_list_form.h"
#include "app/customize_form.h"
#include "app/dir_bar_form.h"
#include "app/font_colors_form.h"
#include "app/go_page_form.h"
#include "app/home_page_form.h"
#include "app/local_search_form.h"
#include "app/main_window.h"
#include "app/print_preview_form.h"
#include "app/print_status_form.h"
#include "app/proxy_form.h"
#include "controls/toolbar_button.h"
#include "platform/windows/application.h"
#include "platform/windows/button.h"
#include "platform/windows/check_box.h"
#include "platform/windows/combo_box.h"
#include "platform/windows/graphic_controls.h"
#include "platform/windows/label.h"
#include "platform/windows/menus.h"
#include "platform/windows/page_control.h"
#include "platform/windows/panel.h"
#include "platform/windows/small_controls.h"
#include "platform/windows/test_driver.h"
#include "tests/app_main/main_window_fixture.h"
#include "tests/print/print_fixtures.h"
#include "tests/support/test_files.h"

namespace lark {
namespace {

// The shipped file with a second language, "Brackets", whose text n is "[n]".
std::string BracketLanguageFile(const std::string& shipped) {
  // The shipped file is read line by line, and only the lines of its [English] section are kept.
  // The section header and every line starting with "l" (the language-name entries) are dropped,
  // because the header written below supplies new ones.
  std::istringstream in(shipped);
  std::string line, english;
  bool inEnglish = false;
  int count = 0;
  while (std::getline(in, line)) {
    // A line starting with "[" opens a section, so the flag is reset here. It is true only when
    // that header starts with "[English]".
    if (!line.empty() && line[0] == '[') inEnglish = line.rfind("[English]", 0) == 0;
    if (!inEnglish || line.rfind("[English]", 0) == 0 || line.rfind("l", 0) == 0) continue;
    // The "n=" line holds the number of texts in the English section. The Brackets section must
    // have the same count. The line itself is still copied below.
    if (line.rfind("n=", 0) == 0) count = std::stoi(line.substr(2));
    english += line + "\n";
  }
  // Both languages are listed in [Languages]. English gets its own names again, l1=English and
  // l2=Brackets, in place of the dropped "l" lines.
  std::string file = "[Languages]\nn=2\n1=English\n2=Brackets\n\n[English]\nl1=English\nl2=Brackets\n" + english;
  file += "\n[Brackets]\nl1=[l1]\nl2=[l2]\nn=" + std::to_string(count) + "\n";
  // Every id from 1 to the English count maps to its bracketed number. For example, a count of 3
  // gives 1=[1], 2=[2] and 3=[3].
  for (int i = 1; i <= count; ++i) file += std::to_string(i) + "=[" + std::to_string(i) + "]\n";
  return file;
}

// This is the text the Brackets language shows for an id, for example Id(74) is "[74]". Comparing
// against it shows which id a control took its text from.
std::string Id(int id) { return "[" + std::to_string(id) + "]"; }

class DialogTexts : public MainWindowTest {
 protected:
  // Opens a dialog from the menu bar and runs `check` on it (and on the
  // dialogs it opens), then cancels it.
  template <typename Form>
  void FromMenu(const std::string& path, const std::function<void(Form&)>& check) {
    // This counts only dialogs of type Form. Exactly one is expected per menu command. A nested
    // dialog of another type does not count here.
    int shown = 0;
    // The hook sees every modal form shown while the menu command runs, including forms opened
    // from inside the checked dialog. Forms of another type go to others_ when it is set.
    test_driver::OnModalShown([&](TCustomForm* form) {
      if (auto* dialog = dynamic_cast<Form*>(form)) {
        ++shown;
        check(*dialog);
      } else if (others_) {
        others_(form);
      }
      // The status dialog ends by itself when its pass ends.
      if (form->ModalResult == mrNone && !dynamic_cast<TfrmPrintStatus*>(form)) form->Close();
    });
    // The path is the slash-separated menu captions as the menu bar shows them. Under Brackets
    // these are Id strings, for example "[105]/[124]".
    ASSERT_TRUE(test_driver::ChooseMenuBarEntry(window_, path)) << path;
    Settle();
    EXPECT_EQ(shown, 1) << path;
    // Both the hook and others_ are cleared after every call. So others_ must be set just before
    // the one FromMenu call it is meant for.
    test_driver::OnModalShown(nullptr);
    others_ = nullptr;
  }
  // Checks the dialogs a dialog opens.
  std::function<void(TCustomForm*)> others_;
};

// Each pair is a text id and the control expected to show Id(id) as its caption. A failure names
// the control.
void ExpectCaptions(const std::vector<std::pair<int, TControl*>>& controls) {
  for (const auto& [id, control] : controls) EXPECT_EQ(control->Caption(), Id(id)) << control->Name();
}
// This is the same check as above, but on the Hint property, for controls whose id-numbered text
// is a hint.
void ExpectHints(const std::vector<std::pair<int, TControl*>>& controls) {
  for (const auto& [id, control] : controls) EXPECT_EQ(control->Hint, Id(id)) << control->Name();
}

TEST_F(DialogTexts, AGeneratedLanguageShowsOnEveryDialogControlAndTheFirstBringsTheTextsBack) {
  // A test printer is installed for the whole test, so the print preview below can open and run
  // its pass.
  test::ProgramPrinter printer(std::make_unique<TTestPrinter>(test::TestPrinterCaps(false)));
  // The shipped language file is rewritten in place with the generated Brackets language added as
  // language 2.
  Write("BROWSER.LGV", BracketLanguageFile(test::ReadFile(Path("BROWSER.LGV"))));
  // Language=2 makes the window start in Brackets. All menu captions are then bracketed ids, which
  // is why the paths below are built from Id.
  Write("larkspan.ini", "[FormMain]\nLanguage=2\n");
  Open({"/home=" + StartPage()});
  // Id(105) is the caption of the options menu under Brackets. Several of the dialog paths below
  // start from it.
  const std::string options = Id(105);
  FromMenu<TfrmFontColors>(options + "/" + Id(124), [](TfrmFontColors& d) {
    EXPECT_EQ(d.Caption(), Id(19));
    ExpectCaptions({{20, d.lbFontName}, {21, d.lbFont}, {22, d.lbFontSize}, {23, d.lbOverLink},
                    {24, d.lbBackground}, {25, d.lbHotSpot}, {26, d.lbVisitedLink}, {27, d.btReset},
                    {4, d.btOk}, {5, d.btCancel}});
  });
  FromMenu<TfrmHomePage>(options + "/" + Id(129), [](TfrmHomePage& d) {
    EXPECT_EQ(d.Caption(), Id(29));
    ExpectCaptions({{30, d.gbStartProgramWith}, {31, d.lbSecondsIdleTime}, {32, d.rbBlankPage},
                    {33, d.rbLocalSearchEngine}, {34, d.rbHomePage}, {35, d.btBrowse}, {36, d.cbLoadHomePage},
                    {4, d.btOk}, {5, d.btCancel}});
  });
  FromMenu<TfrmProxy>(options + "/" + Id(130), [](TfrmProxy& d) {
    // The proxy dialog uses text 130 twice, as its caption and for its host label. This is the
    // same text as its menu entry.
    EXPECT_EQ(d.Caption(), Id(130));
    ExpectCaptions({{130, d.lbProxy}, {174, d.lbPort}, {4, d.btOk}, {5, d.btCancel}});
  });
  FromMenu<TfrmCustomize>(options + "/" + Id(136), [](TfrmCustomize& d) {
    EXPECT_EQ(d.Caption(), Id(9));
    // The Customize dialog also takes text 10, as the caption of its list's first column.
    EXPECT_EQ(d.ListView->Columns().at(0).Caption, Id(10));
    ExpectCaptions({{4, d.btOk}, {5, d.btCancel}});
  });
  FromMenu<TfrmLocalSearch>(Id(101) + "/" + Id(180), [](TfrmLocalSearch& d) {
    EXPECT_EQ(d.Caption(), Id(37));
    ExpectCaptions({{38, d.lbScanning},         {39, d.tsGeneral},         {40, d.lbKeyword},
                    {41, d.lbSearchType},       {42, d.lbLimitToDirectory}, {43, d.lbFileToFind},
                    {47, d.cbCaseSensitive},    {48, d.cbWholeWordOnly},   {49, d.cbIncludeSubDirectories},
                    {50, d.tsAdvanced},         {51, d.lbFileAge},         {52, d.lbDays},
                    {53, d.lbSortBy},           {54, d.cbShowSize},        {55, d.cbShowAttr},
                    {56, d.cbArchive},          {57, d.cbReadOnly},        {58, d.cbHidden},
                    {59, d.cbSystem},           {60, d.cbNormal},          {61, d.cbShowDate},
                    {62, d.cbShowSummary},      {63, d.cbConvert},         {64, d.cbMetaSearchOnly},
                    {69, d.cbReverseOrder},     {70, d.btStart},           {5, d.btCancel}});
    // The search types come from texts 44 to 46 and the sort orders from texts 65 to 68, in list
    // order.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(d.cbSearchType->Items().Get(i), Id(44 + i));
    for (int i = 0; i < 4; ++i) EXPECT_EQ(d.cbSort->Items().Get(i), Id(65 + i));
    // Texts the file has beyond the dialog's own list.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(d.cbFileSizeComp->Items().Get(i), Id(188 + i));
    // The age comparison list starts with text 193. Its next five entries reuse texts 188 to 192,
    // the same texts as the size comparisons.
    EXPECT_EQ(d.cbFileAgeComp->Items().Get(0), Id(193));
    for (int i = 0; i < 5; ++i) EXPECT_EQ(d.cbFileAgeComp->Items().Get(i + 1), Id(188 + i));
    EXPECT_EQ(d.lbDateTo->Caption(), Id(194));
  });
  // "Manager" stays literal because the bookmarks menu entry has no text id.
  FromMenu<TfrmBookmarksList>(Id(104) + "/Manager", [](TfrmBookmarksList& d) {
    EXPECT_EQ(d.Caption(), Id(3));
    ExpectCaptions({{195, d.btUp}, {196, d.btDown}, {6, d.btDelete}, {4, d.btOK}, {5, d.bbCancel}});
  });
  // These three menu entries are not reached through a dialog, so their captions are checked
  // directly on the main window by component name.
  for (const auto& [id, name] : {std::pair{199, "MNU_ShowImages1"}, {200, "ClearAll1"}, {201, "OnlineManual1"}})
    EXPECT_EQ(dynamic_cast<TMenuItem*>(window_->FindComponent(name))->Caption(), Id(id)) << name;
  // The preview, its status dialog and its page dialog.
  int statusShown = 0, goPageShown = 0;
  // This is set before the preview's FromMenu call. It checks the print status dialog that the
  // preview's pass shows and the go-page dialog opened below. FromMenu's hook then closes each of
  // them.
  others_ = [&](TCustomForm* form) {
    if (auto* status = dynamic_cast<TfrmPrintStatus*>(form)) {
      ++statusShown;
      EXPECT_EQ(status->Caption(), Id(172));
      EXPECT_EQ(status->CancelButton->Caption(), Id(5));
    } else if (auto* goPage = dynamic_cast<TfrmGoPage*>(form)) {
      ++goPageShown;
      EXPECT_EQ(goPage->Caption(), Id(28));
      ExpectCaptions({{4, goPage->OKBtn}, {5, goPage->CancelBtn}});
    }
  };
  FromMenu<TfrmPreview>(Id(101) + "/" + Id(109), [&](TfrmPreview& d) {
    EXPECT_EQ(d.Caption(), Id(137));
    // Some controls take two texts, one as a hint and one as a caption. For example, NextPageBut
    // has hint 146 and caption 147.
    ExpectHints({{138, d.GridBut},        {139, d.ZoomCursorBut},  {140, d.HandCursorBut}, {141, d.OnePageBut},
                 {142, d.TwoPageBut},     {143, d.FitPageBut},     {144, d.FitWidthBut},   {145, d.PrintBut},
                 {146, d.NextPageBut},    {148, d.PrevPageBut},    {150, d.CloseBut},      {156, d.CurPageLabel},
                 {158, d.ZoomLabel},      {160, d.Panel1},         {161, d.HintLabel},     {162, d.MoveButPanel},
                 {163, d.FirstPageSpeed}, {164, d.PrevPageSpeed},  {165, d.PageNumSpeed},  {166, d.NextPageSpeed},
                 {167, d.LastPageSpeed},  {168, d.PB1}});
    ExpectCaptions({{147, d.NextPageBut}, {149, d.PrevPageBut}, {151, d.CloseBut}, {183, d.HintLabel},
                    {184, d.MoveButPanel}, {197, d.PrintBut}, {198, d.CurPageLabel}});
    EXPECT_EQ(d.ZoomBox->Items().Get(0), Id(152));
    EXPECT_EQ(d.ZoomBox->Items().Get(1), Id(153));
    EXPECT_EQ(d.UnitsBox->Items().Get(0), Id(154));
    EXPECT_EQ(d.UnitsBox->Items().Get(1), Id(155));
    // The page-number button is enabled by hand, and clicking it opens the go-page dialog that
    // others_ checks.
    d.PageNumSpeed->SetEnabled(true);
    d.PageNumSpeed->Click();
  });
  // Each dialog shown from inside the preview must appear exactly once.
  EXPECT_EQ(statusShown, 1);
  EXPECT_EQ(goPageShown, 1);
  // The directory buttons' dialog opens from its button on the bar.
  test_driver::OnModalShown([&](TCustomForm* form) {
    auto* d = dynamic_cast<TfrmDirBar*>(form);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->Caption(), Id(11));
    ExpectCaptions({{12, d->lbCaption}, {13, d->lbHTMLFile}, {14, d->btApply}, {15, d->btClose}, {16, d->btBrowse}});
    d->btClose->Click();
  });
  window_->btConfigDB->Click();
  // Back to the first language: its texts again.
  window_->miLanguage->Items(0)->Click();
  Settle();
  // The captions are English again, so the menu paths now use the English captions with their "&"
  // accelerators.
  FromMenu<TfrmHomePage>("&Options/&Home page...", [](TfrmHomePage& d) {
    EXPECT_EQ(d.Caption(), "Home Page");
    EXPECT_EQ(d.rbBlankPage->Caption(), "Blank page");
  });
  FromMenu<TfrmLocalSearch>("&File/&Search...", [](TfrmLocalSearch& d) {
    EXPECT_EQ(d.lbKeyword->Caption(), "Keywords:");
    EXPECT_EQ(d.cbSearchType->Items().Get(0), "any of the words (OR)");
    EXPECT_EQ(d.cbSort->Items().Get(3), "File Title");
  });
  // The font dialog is opened by clicking its menu component by name rather than by path. This
  // hook closes it after one check.
  test_driver::OnModalShown([](TCustomForm* form) {
    auto* d = dynamic_cast<TfrmFontColors*>(form);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->lbFontName->Caption(), "Font name:");
    form->Close();
  });
  dynamic_cast<TMenuItem*>(window_->FindComponent("miFontColors"))->Click();
}

}  // namespace
}  // namespace lark
