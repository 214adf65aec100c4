// Every form of the program, in each shipped language, holds its controls
// and shows their texts whole at the default fonts: every shown control lies
// inside its form's client area and inside the part of its parent meant for
// children; every caption of a label, check box, radio button and button,
// and every item of a pick-only list, fits its control. The forms open as
// the user opens them (the few that only a page load opens are made
// directly), and each is measured as it shows; the main window also at the
// narrowest width a desktop gives it.
#include <memory>
#include <typeinfo>
#include <string>
#include <vector>

#include "app/authorization_form.h"
#include "app/download_form.h"
#include "app/go_page_form.h"
#include "app/language.h"
#include "app/main_window.h"
#include "app/print_status_form.h"
#include "app/save_html_form.h"
#include "platform/windows/action.h"
#include "platform/windows/application.h"
#include "platform/windows/caption_fit.h"
#include "platform/windows/combo_box.h"
#include "platform/windows/form.h"
#include "platform/windows/page_control.h"
#include "platform/windows/small_controls.h"
#include "platform/windows/test_driver.h"
#include "tests/app_main/main_window_fixture.h"
#include "tests/print/print_fixtures.h"
#include "viewer/frame_browser.h"
#include "viewer/html_viewer.h"

namespace lark {
namespace {

class CaptionFit : public MainWindowTest, public testing::WithParamInterface<int> {
 protected:
  // Notes every shown control of `parent` that lies outside the room its
  // parent has for it, or whose caption is cut.
  void Measure(TWinControl& parent, const std::string& form) {
    TRect room = parent.ClientRect();
    parent.AdjustClientRect(room);
    for (int i = 0; i < parent.ControlCount(); ++i) {
      TControl* control = parent.Controls(i);
      if (!control->Visible()) continue;
      const std::string name = form + "." + control->Name();
      const TRect bounds = control->BoundsRect();
      if (!Inside(bounds, room))
        cut_.push_back(name + " at " + Text(bounds) + " lies outside " + (parent.Name().empty() ? form : parent.Name()) +
                       "'s " + Text(room));
      const int needed = WidthNeeded(*control), available = CaptionWidthAvailable(*control);
      if (needed > available)
        cut_.push_back(name + " \"" + control->Caption() + "\" needs " + std::to_string(needed) + " px, has " +
                       std::to_string(available));
      if (auto* pages = dynamic_cast<TPageControl*>(control)) {
        MeasurePages(*pages, form);
      } else if (auto* window = dynamic_cast<TWinControl*>(control); window && !Scrolls(*window)) {
        Measure(*window, form);
      }
    }
  }
  static bool Inside(const TRect& inner, const TRect& outer) {
    return inner.Left >= outer.Left && inner.Top >= outer.Top && inner.Right <= outer.Right &&
           inner.Bottom <= outer.Bottom;
  }
  static std::string Text(const TRect& r) {
    return "(" + std::to_string(r.Left) + "," + std::to_string(r.Top) + ")-(" + std::to_string(r.Right) + "," +
           std::to_string(r.Bottom) + ")";
  }
  // What a control shows of its own: its caption, or the widest item of a
  // pick-only list the program fills (not the fonts or colours a derived
  // list offers).
  static int WidthNeeded(TControl& control) {
    auto* combo = dynamic_cast<TComboBox*>(&control);
    if (combo && typeid(*combo) == typeid(TComboBox) && combo->Style() == TComboBoxStyle::csDropDownList)
      return ComboWidthNeeded(*combo);
    return CaptionWidthNeeded(control);
  }
  // Windows whose children lie in a larger area they scroll over: a page
  // view and a scroll box.
  static bool Scrolls(TWinControl& window) {
    return dynamic_cast<TScrollBox*>(&window) || dynamic_cast<TFrameBrowser*>(&window) ||
           dynamic_cast<THTMLViewer*>(&window);
  }
  // Every page as the user brings it to the top.
  void MeasurePages(TPageControl& pages, const std::string& form) {
    const int shown = pages.ActivePageIndex();
    for (int page = 0; page < pages.PageCount(); ++page) {
      pages.SetActivePageIndex(page);
      Measure(*pages.Pages(page), form);
    }
    pages.SetActivePageIndex(shown);
  }
  void Measure(TCustomForm& form) { Measure(form, form.Name().empty() ? "(find dialog)" : form.Name()); }
  // Makes a form that only a page load opens, with the window's texts.
  template <typename Form>
  void MeasureMade() {
    std::unique_ptr<Form> form(NewForm<Form>(window_));
    form->ApplyLanguage(*window_->Language);
    form->Show();
    Settle();
    Measure(*form);
  }

  std::vector<std::string> cut_;
};

TEST_P(CaptionFit, EveryFormHoldsItsControlsAndShowsTheirTextsWhole) {
  test::ProgramPrinter printer(std::make_unique<TTestPrinter>(test::TestPrinterCaps(false)));
  Write("larkspan.ini", "[FormMain]\nLanguage=" + std::to_string(GetParam()) + "\n");
  Open({"/home=" + StartPage()});
  Measure(*window_);
  // A VGA screen's width.
  window_->SetBounds(window_->Left(), window_->Top(), 640, 480);
  Settle();
  Measure(*window_, "frmMain at 640 px");
  window_->SetBounds(window_->Left(), window_->Top(), 1000, 700);
  Settle();
  int measured = 0;
  test_driver::OnModalShown([&](TCustomForm* form) {
    ++measured;
    Measure(*form);
    // The preview's page dialog opens from its page button.
    if (auto* button = dynamic_cast<TControl*>(form->FindComponent("PageNumSpeed"))) {
      button->SetEnabled(true);
      button->Click();
    }
    // The status dialog ends by itself when its pass ends.
    if (form->ModalResult == mrNone && !dynamic_cast<TfrmPrintStatus*>(form)) form->Close();
  });
  for (const char* action : {"actionFontColors", "actionHomePage", "actionProxy", "actionSearch", "actionPreview",
                             "actionAddCurrentDocumentsHere", "actionBookmarksManager", "actionSource",
                             "actionFullScreen"}) {
    ASSERT_TRUE(dynamic_cast<TBasicAction*>(window_->FindComponent(action))->Execute()) << action;
    Settle();
  }
  window_->miCustomizeClick(nullptr);
  window_->btConfigDBClick(nullptr);
  window_->About1Click(nullptr);
  Settle();
  // Fonts, home page, proxy, search, print status, preview, page, add
  // bookmark, bookmark list, source, full screen, customize, directory
  // buttons, About.
  EXPECT_EQ(measured, 14);
  test_driver::OnModalShown(nullptr);
  MeasureMade<TfrmAuthorization>();
  MeasureMade<TDownLoadForm>();
  MeasureMade<TfrmSaveHTML>();
  // The find dialog is modeless.
  window_->actionFindExecute(nullptr);
  Settle();
  ASSERT_NE(Screen()->ActiveForm(), window_);
  Measure(*Screen()->ActiveForm());
  std::string report;
  for (const std::string& line : cut_) report += line + "\n";
  EXPECT_TRUE(cut_.empty()) << report;
}

INSTANTIATE_TEST_SUITE_P(ShippedLanguages, CaptionFit, testing::Values(1, 2),
                         [](const testing::TestParamInfo<int>& info) {
                           return info.param == 1 ? std::string("English") : std::string("German");
                         });

}  // namespace
}  // namespace lark
