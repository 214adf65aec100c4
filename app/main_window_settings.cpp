// The main window's sections of the settings file: read once at creation,
// written once as the window goes.
#include <algorithm>
#include <cstdio>

#include "app/language.h"
#include "app/main_window.h"
#include "controls/adv_status_bar.h"
#include "controls/form_placement.h"
#include "controls/toolbar_button.h"
#include "platform/windows/label.h"
#include "platform/core/exception.h"
#include "platform/core/ini_file.h"
#include "platform/windows/action.h"
#include "platform/windows/application.h"
#include "platform/windows/bars.h"
#include "platform/windows/combo_box.h"
#include "platform/windows/dialogs.h"
#include "platform/windows/menus.h"
#include "platform/windows/panel.h"
#include "platform/windows/system_menu.h"
#include "platform/windows/timer.h"
#include "viewer/frame_browser.h"

namespace lark {
namespace {

struct ButtonKey {
  const char* key;
  TAction* TfrmMain::*action;
};

// The "Buttons" keys and the actions whose visibility they hold, in the
// order they are read and written.
constexpr ButtonKey kButtonKeys[] = {
    {"Back", &TfrmMain::actionBack},       {"Forward", &TfrmMain::actionForward},
    {"Stop", &TfrmMain::actionStop},       {"Reload", &TfrmMain::actionReload},
    {"Home", &TfrmMain::actionHome},       {"Search", &TfrmMain::actionSearch},
    {"Add", &TfrmMain::actionAddCurrentDocumentsHere}, {"Open", &TfrmMain::actionFileOpen},
    {"Save", &TfrmMain::actionFileSave},   {"Preview", &TfrmMain::actionPreview},
    {"Print", &TfrmMain::actionPrint},
};

bool On(const TMemIniFile& ini, const char* section, const char* key, int fallback = 1) {
  return ini.ReadInteger(section, key, fallback) == 1;
}

std::string Flag(bool on) { return on ? "1" : "0"; }

}  // namespace

void TfrmMain::LoadSettings() {
  TMemIniFile ini(GetIniFileName());
  ApplyButtonSettings(ini);
  LanguageId = ini.ReadInteger("FormMain", "Language", 1);
  if (ini.ReadInteger("FormMain", "Resize", 1) == 0) {
    SetBorderStyle(TFormBorderStyle::bsSingle);
    SetBorderIcons(BorderIcons() & ~biMaximize);
  }
  ApplyBarSettings(ini);
  if (!HomeGiven) cbAddress->SetText(ini.ReadString("Address", "CurrentAddress", ""));
  for (int i = 0; i < kAddressHistoryKeys; ++i) {
    std::string entry = ini.ReadString("Address", std::to_string(i), "");
    if (!entry.empty()) cbAddress->Items().Add(entry);
  }
  ApplyBrowserSettings(ini);
  HomeType = ini.ReadInteger("HomePage", "Type", 0);
  HomeAddress = ini.ReadString("HomePage", "Address", "");
  LoadHomePageAfter = On(ini, "HomePage", "LoadHomePageAfter", 0);
  // Bounded so that the interval in milliseconds cannot overflow.
  SecondsIdleTime = std::clamp(ini.ReadInteger("HomePage", "SecondsIdleTime", 5), 1, kMaxSecondsIdleTime);
  if (LoadHomePageAfter) timerHome->SetInterval(static_cast<unsigned>(SecondsIdleTime) * 1000u);
  else timerHome->SetEnabled(false);
  ProxyHost = ini.ReadString("Proxy", "Proxy", "");
  ProxyPort = ini.ReadInteger("Proxy", "Port", 80);
}

void TfrmMain::ApplyButtonSettings(const TMemIniFile& ini) {
  for (const ButtonKey& button : kButtonKeys) (this->*button.action)->SetVisible(On(ini, "Buttons", button.key));
  const bool closeOn = On(ini, "Buttons", "Close");
  actionExit->SetEnabled(closeOn);
  if (!closeOn) {
    SystemMenu().EnableItem(SC_CLOSE, MF_BYCOMMAND | MF_GRAYED | MF_DISABLED);
    SystemMenuChanged();
  }
}

void TfrmMain::ApplyBarSettings(const TMemIniFile& ini) {
  SetToolbarStyle(ini.ReadInteger("Bar", "StyleButtons", 0));
  const bool menuBar = On(ini, "Bar", "MenuBar");
  actionMenuBar->SetChecked(menuBar);
  ShowMenuBar(menuBar);
  const bool admin = On(ini, "Bar", "Admin");
  tbInternetButtons->SetPopupMenu(admin ? pmToolBar : nullptr);
  lbAddress->SetPopupMenu(admin ? pmToolBar : nullptr);
  StatusBar->SetPopupMenu(admin ? pmViewBars : nullptr);
  for (TAction* action : {actionMenuBar, actionButtonBars, actionDirectoryButtons, actionAddressBar, actionStatusBar})
    action->SetVisible(admin);
  // Editing the directory buttons is administration too.
  btConfigDB->SetVisible(admin);
  miCustomize->SetVisible(On(ini, "Bar", "CustButton"));
  const std::pair<const char*, std::pair<TAction*, TControl*>> bars[] = {
      {"DirectoryButtons", {actionDirectoryButtons, gbDirectoryButtons}},
      {"PanelAddress", {actionAddressBar, PanelAddress}},
      {"StatusBar", {actionStatusBar, StatusBar}},
      {"ButtonsBars", {actionButtonBars, CoolBar}},
  };
  for (const auto& [key, bar] : bars) {
    const bool shown = On(ini, "Bar", key);
    bar.first->SetChecked(shown);
    bar.second->SetVisible(shown);
  }
}

void TfrmMain::ApplyBrowserSettings(const TMemIniFile& ini) {
  SetCharSet(ini.ReadInteger("FrameBrowser", "CharSet", 1));
  FrameBrowser->SetDefBackground(ini.ReadInteger("FrameBrowser", "DefBackground", clWindow));
  FrameBrowser->SetDefFontColor(ini.ReadInteger("FrameBrowser", "DefFontColor", clBtnText));
  FrameBrowser->SetDefFontName(ini.ReadString("FrameBrowser", "DefFontName", "Times New Roman"));
  FrameBrowser->SetDefFontSize(ini.ReadInteger("FrameBrowser", "DefFontSize", 12));
  FrameBrowser->SetDefHotSpotColor(ini.ReadInteger("FrameBrowser", "DefHotSpotColor", clBlue));
  FrameBrowser->SetDefOverLinkColor(ini.ReadInteger("FrameBrowser", "DefOverLinkColor", clBlue));
  FrameBrowser->SetDefPreFontName(ini.ReadString("FrameBrowser", "DefPreFontName", "Courier New"));
  FrameBrowser->SetDefVisitedLinkColor(ini.ReadInteger("FrameBrowser", "DefVisitedLinkColor", clPurple));
}

// One change of the file under its lock, the window's placement with it,
// so that the keys of other writers (another window) stay and a kill at any
// moment leaves the old file or the new one. Raises EFCreateError when the
// file cannot be written, which then keeps what it had.
void TfrmMain::WriteSettings() {
  TMemIniFile ini(GetIniFileName(), IniLock::WhileOpen);
  // With "/nowindowstate" the placement is neither restored nor kept.
  if (!NoWindowState) FormPlacement->SaveFormPlacement(ini);
  for (const ButtonKey& button : kButtonKeys)
    ini.WriteString("Buttons", button.key, Flag((this->*button.action)->Visible()));
  ini.WriteInteger("FormMain", "WindowState", static_cast<int>(WindowState()));
  const int language = Language ? Language->LanguageIndex() : 0;
  ini.WriteInteger("FormMain", "Language", language == 0 ? 1 : language);
  ini.WriteString("Bar", "MenuBar", Flag(miFile->Visible()));
  ini.WriteString("Bar", "DirectoryButtons", Flag(gbDirectoryButtons->Visible()));
  ini.WriteString("Bar", "PanelAddress", Flag(PanelAddress->Visible()));
  ini.WriteString("Bar", "StatusBar", Flag(StatusBar->Visible()));
  ini.WriteString("Bar", "ButtonsBars", Flag(actionButtonBars->Checked()));
  int style = 0;
  if (actionImageCaption->Checked()) style = 0;
  if (actionImageOnly->Checked()) style = 1;
  if (actionCaptionOnly->Checked()) style = 2;
  ini.WriteInteger("Bar", "StyleButtons", style);
  ini.WriteString("Address", "CurrentAddress", cbAddress->GetText());
  for (int i = 0; i < kAddressHistoryKeys; ++i)
    ini.WriteString("Address", std::to_string(i), i < cbAddress->Items().Count() ? cbAddress->Items().Get(i) : "");
  ini.WriteInteger("FrameBrowser", "CharSet", FrameBrowser->CharSet());
  ini.WriteInteger("FrameBrowser", "DefBackground", FrameBrowser->DefBackground());
  ini.WriteInteger("FrameBrowser", "DefFontColor", FrameBrowser->DefFontColor());
  ini.WriteString("FrameBrowser", "DefFontName", FrameBrowser->DefFontName());
  ini.WriteInteger("FrameBrowser", "DefFontSize", FrameBrowser->DefFontSize());
  ini.WriteInteger("FrameBrowser", "DefHotSpotColor", FrameBrowser->DefHotSpotColor());
  ini.WriteInteger("FrameBrowser", "DefOverLinkColor", FrameBrowser->DefOverLinkColor());
  ini.WriteString("FrameBrowser", "DefPreFontName", FrameBrowser->DefPreFontName());
  ini.WriteInteger("FrameBrowser", "DefVisitedLinkColor", FrameBrowser->DefVisitedLinkColor());
  ini.WriteInteger("HomePage", "Type", HomeType);
  // A home page the lists refuse, set during the session, would come back
  // trusted as one the settings file names: the file keeps its own.
  if (HomeAddress.empty() || !ReadingDoor || ReadingDoor->MayRead(DocumentURLOf(HomeAddress), TURLAsker::HomePage))
    ini.WriteString("HomePage", "Address", HomeAddress);
  ini.WriteString("HomePage", "LoadHomePageAfter", Flag(LoadHomePageAfter));
  ini.WriteInteger("HomePage", "SecondsIdleTime", SecondsIdleTime);
  ini.WriteString("Proxy", "Proxy", ProxyHost);
  ini.WriteInteger("Proxy", "Port", ProxyPort);
  ini.UpdateFile();
}

// Once, when the window closes (or, when the program ends without a close,
// as it goes): the user is still there to hear that the file could not be
// written. The error goes to the standard error too, which is all there is
// once the session has ended.
void TfrmMain::SaveSettings() {
  if (CdromMode || SettingsSaved) return;
  SettingsSaved = true;
  try {
    WriteSettings();
  } catch (const Exception& error) {
    const std::string text = "The settings were not saved and the settings file was left as it was. " + error.Message;
    std::fprintf(stderr, "larkspan: %s\n", text.c_str());
    if (!Application()->Terminated()) MessageDlg(text, TMsgDlgType::mtError, mbOK);
  }
}

}  // namespace lark
