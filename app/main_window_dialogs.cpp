// The main window's printing and option dialogs: each is made, filled from
// the window's values, shown modally, read back on OK and freed.
#include <memory>

#include <algorithm>

#include "app/customize_form.h"
#include "app/dir_bar_form.h"
#include "app/font_colors_form.h"
#include "app/form_texts.h"
#include "app/home_page_form.h"
#include "app/language.h"
#include "app/main_window.h"
#include "app/options.h"
#include "app/print_preview_form.h"
#include "app/print_status_form.h"
#include "app/proxy_form.h"
#include "app/saved_file.h"
#include "platform/windows/application.h"
#include "platform/windows/bars.h"
#include "platform/windows/common_dialogs.h"
#include "platform/windows/dialogs.h"
#include "platform/windows/edit.h"
#include "platform/windows/small_controls.h"
#include "platform/windows/timer.h"
#include "viewer/frame_browser.h"

namespace lark {
// The active viewer is what gets previewed, so with no page shown the command does nothing.
void TfrmMain::actionPreviewExecute(TObject*) {
  THTMLViewer* viewer = FrameBrowser->ActiveViewer();
  if (!viewer) return;
  bool abort = false;
  // The form's constructor gets the abort flag by reference; when it comes back set, the form is
  // deleted here unshown.
  auto* preview = NewForm<TfrmPreview>(this, viewer, abort, Language.get());
  if (abort) {
    delete preview;
    return;
  }
  TitleFromLanguage(*preview, *Language, "137");
  // Both folders are set before the form is shown, so its modal loop runs with them.
  preview->ProgramDir = context_.ProgramDir;
  preview->CacheDir = CacheDir;
  // Closing frees the preview.
  preview->ShowModal();
}

void TfrmMain::actionPrintExecute(TObject*) {
  THTMLViewer* viewer = FrameBrowser->ActiveViewer();
  if (!viewer) return;
  TPrintDialog dialog(this);
  dialog.Options = poPageNums;
  dialog.MinPage = 1;
  // The page bounds run from 1 to 9999, the same upper bound used below when every page is
  // printed.
  dialog.MaxPage = 9999;
  if (!dialog.Execute()) return;
  // A non-empty answer is an error text; it is shown and nothing is printed.
  if (const std::string refused = RefusedPrintTarget(context_.ProgramDir, CacheDir); !refused.empty()) {
    MessageDlg(refused, TMsgDlgType::mtError, mbOK);
    return;
  }
  // With page numbers chosen, the user's bounds go through: from 3 to 5 gives DoPrint(viewer, 3,
  // abort, 5); otherwise it prints pages 1 to 9999.
  const bool range = dialog.PrintRange == TPrintRange::prPageNums;
  // The status form is freed when the method returns, after DoPrint.
  std::unique_ptr<TfrmPrintStatus> status(NewForm<TfrmPrintStatus>(this));
  status->ApplyLanguage(*Language);
  TitleFromLanguage(*status, *Language, "172");
  // The flag is passed by reference, but its value is not read after printing.
  bool abort = false;
  status->DoPrint(viewer, range ? dialog.FromPage : 1, abort, range ? dialog.ToPage : 9999);
}

void TfrmMain::actionProxyExecute(TObject*) {
  std::unique_ptr<TfrmProxy> dialog(NewForm<TfrmProxy>(this));
  TitleFromLanguage(*dialog, *Language, "130");
  dialog->ApplyLanguage(*Language);
  dialog->edProxy->SetText(ProxyHost);
  // The port is shown as decimal text and parsed back from text on OK.
  dialog->edPort->SetText(std::to_string(ProxyPort));
  if (dialog->ShowModal() != mrOk) return;
  // The port first: a refused one leaves host and port as they were.
  const int port = ProxyPortValue(dialog->edPort->GetText());
  ProxyHost = dialog->edProxy->GetText();
  ProxyPort = port;
}

void TfrmMain::actionHomePageExecute(TObject*) {
  std::unique_ptr<TfrmHomePage> dialog(NewForm<TfrmHomePage>(this));
  TitleFromLanguage(*dialog, *Language, "29");
  dialog->ApplyLanguage(*Language);
  // The dialog starts from the window's current home settings; nothing is written back unless OK
  // is pressed.
  dialog->Fill(HomeType, HomeAddress, LoadHomePageAfter, SecondsIdleTime);
  if (dialog->ShowModal() != mrOk) return;
  HomeType = dialog->HomeType();
  HomeAddress = dialog->edHomePage->GetText();
  LoadHomePageAfter = dialog->LoadHomePageAfter();
  // Out-of-range seconds are pulled into range: 0 becomes 1, and anything above
  // kMaxSecondsIdleTime becomes that maximum.
  SecondsIdleTime = std::clamp(dialog->seIdleSec->Value(), 1, kMaxSecondsIdleTime);
  // The interval is in milliseconds, so 30 seconds gives 30000; the cast makes the multiplication
  // unsigned.
  timerHome->SetInterval(static_cast<unsigned>(SecondsIdleTime) * 1000u);
  // When it is on, the timer is left alone: AppIdle turns it on when the application is idle, and
  // AppMessage turns it off on input.
  if (!LoadHomePageAfter) timerHome->SetEnabled(false);
}

void TfrmMain::miCustomizeClick(TObject*) {
  std::unique_ptr<TfrmCustomize> dialog(NewForm<TfrmCustomize>(this));
  TitleFromLanguage(*dialog, *Language, "9");
  dialog->ApplyLanguage(*Language);
  // Each pair names a toolbar command and its action, and HotList goes in with them.
  dialog->Fill({{"Back", actionBack},
                {"Forward", actionForward},
                {"Stop", actionStop},
                {"Reload", actionReload},
                {"Home", actionHome},
                {"Search", actionSearch},
                {"Add", actionAddCurrentDocumentsHere},
                {"Open", actionFileOpen},
                {"Save", actionFileSave},
                {"Preview", actionPreview},
                {"Print", actionPrint}},
               HotList);
  // Visibility changes only on OK; Cancel leaves the buttons as they were.
  if (dialog->ShowModal() == mrOk) dialog->ApplyVisibility();
  // The dialog is freed before the toolbar repaints, so the repaint and the pending messages run
  // with it gone.
  dialog.reset();
  tbInternetButtons->Repaint();
  Application()->ProcessMessages();
}

void TfrmMain::btConfigDBClick(TObject*) {
  std::unique_ptr<TfrmDirBar> dialog(NewForm<TfrmDirBar>(this, Options.get()));
  TitleFromLanguage(*dialog, *Language, "11");
  dialog->ApplyLanguage(*Language);
  // The modal result is not checked; only Changed() decides whether anything is saved.
  dialog->ShowModal();
  if (!dialog->Changed()) return;
  // The options file is written first, then the directory buttons are rebuilt from the changed
  // options.
  Options->UpdateFile();
  RebuildDirectoryButtons();
}

void TfrmMain::actionFontColorsExecute(TObject*) {
  std::unique_ptr<TfrmFontColors> dialog(NewForm<TfrmFontColors>(this));
  TitleFromLanguage(*dialog, *Language, "19");
  dialog->ApplyLanguage(*Language);
  TFrameBrowser& browser = *FrameBrowser;
  // The values go in the order background, font color, hot spot, over-link, visited link, font
  // name and size, and Values() gives them back in the same fields.
  dialog->SetValues({browser.DefBackground(), browser.DefFontColor(), browser.DefHotSpotColor(),
                     browser.DefOverLinkColor(), browser.DefVisitedLinkColor(), browser.DefFontName(),
                     browser.DefFontSize()});
  if (dialog->ShowModal() != mrOk) return;
  const TFontColorValues chosen = dialog->Values();
  browser.SetDefBackground(chosen.Background);
  browser.SetDefFontColor(chosen.FontColor);
  browser.SetDefHotSpotColor(chosen.HotSpotColor);
  browser.SetDefOverLinkColor(chosen.OverLinkColor);
  browser.SetDefVisitedLinkColor(chosen.VisitedLinkColor);
  browser.SetDefFontName(chosen.FontName);
  browser.SetDefFontSize(chosen.FontSize);
  // As the reload command does: the page is asked for again, not taken from
  // the cache, so that every part of it takes the new defaults.
  actionReloadExecute(this);
}

}  // namespace lark
