/*
 * Saves a form's window placement to a settings file and restores it, and limits or forbids
 * resizing through a window hook. The constructor builds a hook that stays inactive. Loaded takes
 * over the form's OnShow, OnCloseQuery and OnDestroy: showing restores the placement, closing or
 * destruction saves it, and each handler then calls the form's earlier one. All reads and writes
 * go through ini_, which is set only while WithIniFile or WithOpenIni runs a piece of work. Each
 * change to TWinMinMaxInfo reaches its owner, which re-applies the maximized position and decides
 * whether the hook must run. WndMessage then answers size queries.
 */
#include "controls/form_placement.h"

#include "controls/app_utils.h"
#include "controls/window_hook.h"
#include "platform/core/exception.h"
#include "platform/core/ini_file.h"
#include "platform/core/string_routines.h"
#include "platform/windows/system_menu.h"
#include "platform/windows/system_metrics.h"

namespace lark {

// --- TWinMinMaxInfo -----------------------------------------------------------

void TWinMinMaxInfo::Set(int& field, int value) {
  // An unchanged value returns here, so the owner is not asked to re-apply placement and hook for
  // nothing.
  if (field == value) return;
  field = value;
  owner_->MinMaxInfoChanged();
}

// Unlike Set, this notifies the owner even when all eight values were already equal.
void TWinMinMaxInfo::Assign(const TWinMinMaxInfo& other) {
  info_ = other.info_;
  owner_->MinMaxInfoChanged();
}

bool TWinMinMaxInfo::DefaultMinMaxInfo() const {
  const TMinMaxInfo& i = info_;
  return i.ptMaxPosition.X == 0 && i.ptMaxPosition.Y == 0 && i.ptMaxSize.X == 0 && i.ptMaxSize.Y == 0 &&
         i.ptMaxTrackSize.X == 0 && i.ptMaxTrackSize.Y == 0 && i.ptMinTrackSize.X == 0 && i.ptMinTrackSize.Y == 0;
}

// A 0 in info_ leaves the system's proposal in place. For example, with MinTrackWidth 300 and
// every other value 0, only info.ptMinTrackSize.X becomes 300.
void TWinMinMaxInfo::ApplyTo(TMinMaxInfo& info) const {
  auto take = [](int& to, int from) {
    if (from != 0) to = from;
  };
  take(info.ptMaxPosition.X, info_.ptMaxPosition.X);
  take(info.ptMaxPosition.Y, info_.ptMaxPosition.Y);
  take(info.ptMaxSize.X, info_.ptMaxSize.X);
  take(info.ptMaxSize.Y, info_.ptMaxSize.Y);
  take(info.ptMaxTrackSize.X, info_.ptMaxTrackSize.X);
  take(info.ptMaxTrackSize.Y, info_.ptMaxTrackSize.Y);
  take(info.ptMinTrackSize.X, info_.ptMinTrackSize.X);
  take(info.ptMinTrackSize.Y, info_.ptMinTrackSize.Y);
}

// --- TFormPlacement -----------------------------------------------------------

TFormPlacement::TFormPlacement(TComponent* owner)
    : TComponent(owner),
      Options(dynamic_cast<TCustomForm*>(owner) ? fpState | fpPosition : 0),
      min_max_info_(std::make_unique<TWinMinMaxInfo>(this)),
      hook_(std::make_unique<TWindowHook>(nullptr)) {
  // The hook stays off until UpdateHook finds a limit or PreventResize that needs it.
  hook_->SetActive(false);
  hook_->AfterMessage = [this](TObject* sender, TMessage& msg, bool& handled) { WndMessage(sender, msg, handled); };
  // Remembered so that turning PreventResize off gives the maximize icon back only to a form that
  // had one.
  if (TCustomForm* form = Form()) had_maximize_ = (form->BorderIcons() & biMaximize) != 0;
}

TFormPlacement::~TFormPlacement() {
  Destroying();
  UnhookFormEvents();
  // After this reset the hook can no longer call WndMessage while the rest of the object is torn
  // down.
  hook_.reset();
}

TCustomForm* TFormPlacement::Form() const { return dynamic_cast<TCustomForm*>(Owner()); }

std::string TFormPlacement::IniFileName() const {
  // At design time the stored name is returned as it is, even when empty, so no default is
  // substituted.
  if (!ini_file_name_.empty() || HasState(csDesigning)) return ini_file_name_;
  return UseRegistry ? GetDefaultIniRegKey() : GetDefaultIniName();
}

std::string TFormPlacement::IniSection() const {
  return ini_section_.empty() && !HasState(csDesigning) ? GetDefaultSection(Owner()) : ini_section_;
}

void TFormPlacement::Loaded() {
  TComponent::Loaded();
  if (HasState(csDesigning)) return;
  // BorderIcons is read again because it may have changed since construction. SetPreventResize
  // then replays the value it deferred while csLoading was set.
  if (TCustomForm* form = Form()) had_maximize_ = (form->BorderIcons() & biMaximize) != 0;
  HookFormEvents();
  SetPreventResize(prevent_resize_);
  UpdatePlacement();
}

void TFormPlacement::HookFormEvents() {
  TCustomForm* form = Form();
  // The flag keeps a second call from saving our own lambdas as the "previous" handlers, which
  // would then call themselves.
  if (!form || events_hooked_) return;
  events_hooked_ = true;
  save_form_show_ = form->OnShow;
  save_form_close_query_ = form->OnCloseQuery;
  save_form_destroy_ = form->OnDestroy;
  form->OnShow = [this](TObject* sender) { FormShow(sender); };
  form->OnCloseQuery = [this](TObject* sender, bool& canClose) { FormCloseQuery(sender, canClose); };
  form->OnDestroy = [this](TObject* sender) { FormDestroy(sender); };
}

void TFormPlacement::UnhookFormEvents() {
  TCustomForm* form = Form();
  // A form being destroyed has already lost its events (its own part is
  // gone by the time it frees its components).
  if (!form || !events_hooked_ || form->HasState(csDestroying)) return;
  events_hooked_ = false;
  form->OnShow = save_form_show_;
  form->OnCloseQuery = save_form_close_query_;
  form->OnDestroy = save_form_destroy_;
}

void TFormPlacement::FormShow(TObject* sender) {
  // The restore runs before the form's own OnShow, so that handler sees the restored placement.
  if (Active) RestoreFormPlacement();
  if (save_form_show_) save_form_show_(sender);
}

void TFormPlacement::FormCloseQuery(TObject* sender, bool& canClose) {
  if (save_form_close_query_) save_form_close_query_(sender, canClose);
  // The form's handler decides first. The save happens only when the close goes ahead and a window
  // handle exists to read the placement from.
  if (canClose && Active && Form()->HandleAllocated()) SaveOnTheWayOut();
}

void TFormPlacement::FormDestroy(TObject* sender) {
  // saved_ skips a second save after a close query has already saved. destroying_ makes
  // SavePlacement record Visible as true.
  if (Active && !saved_) {
    destroying_ = true;
    SaveOnTheWayOut();
    destroying_ = false;
  }
  if (save_form_destroy_) save_form_destroy_(sender);
}

void TFormPlacement::SaveOnTheWayOut() {
  try {
    SaveFormPlacement();
  } catch (const EStreamError&) {
    // A read-only or unreachable settings file keeps what it had.
  }
}

template <typename Work>
void TFormPlacement::WithIniFile(Access access, Work work) {
  // With UseRegistry the name is a registry key, and there is no registry
  // here: the settings file is the default one.
  const std::string name = UseRegistry ? GetDefaultIniName() : IniFileName();
  std::unique_ptr<TCustomIniFile> file;
  // A write goes to a memory copy and reaches the disk in UpdateFile. If work throws, UpdateFile
  // is skipped and the file keeps what it had.
  if (access == Access::Write) file = std::make_unique<TMemIniFile>(name, IniLock::WhileOpen);
  else file = std::make_unique<TIniFile>(name);
  WithOpenIni(*file, work);
  if (access == Access::Write) file->UpdateFile();
}

template <typename Work>
void TFormPlacement::WithOpenIni(TCustomIniFile& ini, Work work) {
  ini_ = &ini;
  // The destructor clears ini_ even when work throws, so later calls do not use a file that no
  // longer exists.
  struct Closer {
    TCustomIniFile*& ini;
    ~Closer() { ini = nullptr; }
  } closer{ini_};
  work();
}

void TFormPlacement::SaveFormPlacement() {
  if (Active && !restored_) return;  // never restored: the stored placement stays
  WithIniFile(Access::Write, [this] { WritePlacementValues(); });
  // saved_ is set only after the write succeeded. An exception leaves it false, so FormDestroy
  // tries again.
  saved_ = true;
}

void TFormPlacement::SaveFormPlacement(TCustomIniFile& ini) {
  if (Active && !restored_) return;
  WithOpenIni(ini, [this] { WritePlacementValues(); });
  saved_ = true;
}

void TFormPlacement::WritePlacementValues() {
  WriteInteger("FormVersion", Version);
  SavePlacement();
  if (OnSavePlacement) {
    // The handler may read the file, which then holds the placement, and
    // may add values of its own, which the end of the save writes.
    ini_->UpdateFile();
    OnSavePlacement(this);
  }
}

void TFormPlacement::SavePlacement() {
  TCustomForm* form = Form();
  if (!form) return;
  const std::string section = IniSection();
  WriteFormPlacement(form, ini_, section);
  if ((Options & fpActiveControl) && form->ActiveControl()) {
    WriteString(section, "ActiveControl", form->ActiveControl()->Name());
  }
  // Visible is true only for a save made during FormDestroy, and false for one made on close.
  ini_->WriteBool(section, "Visible", destroying_);
}

void TFormPlacement::RestoreFormPlacement() {
  // Cleared so that a destruction after this show saves again.
  saved_ = false;
  WithIniFile(Access::Read, [this] {
    // A stored FormVersion below Version skips the restore. For example, Version 2 with a stored 1
    // leaves the window as it is, but restored_ still becomes true, so the next save writes
    // version 2.
    if (ReadInteger("FormVersion", 0) >= Version) {
      RestorePlacement();
      restored_ = true;
      if (OnRestorePlacement) OnRestorePlacement(this);
      TCustomForm* form = Form();
      const std::string name = (Options & fpActiveControl) ? ReadString(IniSection(), "ActiveControl", "") : "";
      // The control is used only when the name resolves to a focusable TWinControl on the form.
      auto* control = form && !name.empty() ? dynamic_cast<TWinControl*>(form->FindComponent(name)) : nullptr;
      if (control && control->CanFocus()) form->SetActiveControl(control);
    }
    restored_ = true;
  });
  UpdatePlacement();
}

void TFormPlacement::RestorePlacement() {
  if (TCustomForm* form = Form()) {
    ReadFormPlacement(form, ini_, IniSection(), (Options & fpState) != 0, (Options & fpPosition) != 0);
  }
}

std::string TFormPlacement::ReadString(std::string_view section, std::string_view ident, std::string_view fallback) {
  return IniReadString(ini_, section, ident, fallback);
}

void TFormPlacement::WriteString(std::string_view section, std::string_view ident, std::string_view value) {
  IniWriteString(ini_, section, ident, value);
}

int TFormPlacement::ReadInteger(std::string_view ident, int fallback) {
  // A missing or non-numeric value gives the fallback.
  if (ini_) return StrToIntDef(ReadString(IniSection(), ident, ""), fallback);
  int value = fallback;
  // With no file open, one is opened for reading. The recursive call then finds ini_ set and takes
  // the first branch.
  WithIniFile(Access::Read, [&] { value = ReadInteger(ident, fallback); });
  return value;
}

void TFormPlacement::WriteInteger(std::string_view ident, int value) {
  if (ini_) {
    WriteString(IniSection(), ident, std::to_string(value));
    return;
  }
  // With no file open, each call writes the file on its own.
  WithIniFile(Access::Write, [&] { WriteInteger(ident, value); });
}

void TFormPlacement::SetPreventResize(bool value) {
  prevent_resize_ = value;
  TCustomForm* form = Form();
  // While loading, only the value is stored; Loaded applies it.
  if (!form || HasState(csLoading)) return;  // applied in Loaded
  if (value) {
    form->SetBorderIcons(form->BorderIcons() & ~biMaximize);
  } else if (had_maximize_ && form->BorderStyle() != TFormBorderStyle::bsDialog) {
    form->SetBorderIcons(form->BorderIcons() | biMaximize);
  }
  UpdatePlacement();
  UpdateHook();
}

void TFormPlacement::MinMaxInfoChanged() {
  UpdatePlacement();
  UpdateHook();
}

void TFormPlacement::UpdateHook() {
  TCustomForm* form = Form();
  // The hook runs only when resizing is forbidden or at least one limit is non-zero, and never
  // while destroying.
  const bool needed = form && !HasState(csDestroying) && (prevent_resize_ || !min_max_info_->DefaultMinMaxInfo());
  if (needed) {
    hook_->SetWinControl(form);
    hook_->SetActive(true);
  } else {
    hook_->SetActive(false);
    hook_->SetWinControl(nullptr);
  }
}

namespace {
// Returns the width and height of the window border that goes with the style; styles not listed
// count as having no border.
TPoint FrameSize(TFormBorderStyle border) {
  switch (border) {
    case TFormBorderStyle::bsSingle:
    case TFormBorderStyle::bsToolWindow:
      return Point(GetSystemMetrics(SM_CXBORDER), GetSystemMetrics(SM_CYBORDER));
    case TFormBorderStyle::bsSizeable:
    case TFormBorderStyle::bsSizeToolWin:
      return Point(GetSystemMetrics(SM_CXFRAME), GetSystemMetrics(SM_CYFRAME));
    case TFormBorderStyle::bsDialog:
      return Point(GetSystemMetrics(SM_CXDLGFRAME), GetSystemMetrics(SM_CYDLGFRAME));
    default:
      return Point(0, 0);
  }
}
}  // namespace

void TFormPlacement::UpdatePlacement() {
  TCustomForm* form = Form();
  // Runs only when limits are set and resizing is allowed.
  if (!form || !form->HandleAllocated() || HasState(csLoading) || prevent_resize_ ||
      min_max_info_->DefaultMinMaxInfo()) {
    return;
  }
  TWindowPlacement placement;
  form->GetWindowPlacement(placement);
  const TPoint frame = FrameSize(form->BorderStyle());
  // The maximized window starts at minus the frame, which puts its border off the screen; with
  // frame metrics of 4 and 4, ptMaxPosition becomes (-4, -4).
  placement.ptMaxPosition = Point(-frame.X, -frame.Y);
  form->SetWindowPlacement(placement);
}

void TFormPlacement::WndMessage(TObject*, TMessage& msg, bool&) {
  TCustomForm* form = Form();
  if (!form) return;
  // Without PreventResize, only the size query is answered, from the configured limits.
  if (!prevent_resize_) {
    if (msg.Msg == WM_GETMINMAXINFO) {
      min_max_info_->ApplyTo(*reinterpret_cast<TMinMaxInfo*>(msg.LParam));
      msg.Result = 1;
    }
    return;
  }
  switch (msg.Msg) {
    case WM_GETMINMAXINFO:
      if (form->HandleAllocated() && form->Visible()) {
        auto* info = reinterpret_cast<TMinMaxInfo*>(msg.LParam);
        // Equal minimum and maximum track sizes pin the window to its current size. The configured
        // limits are ignored in this mode.
        info->ptMinTrackSize = info->ptMaxTrackSize = Point(form->Width(), form->Height());
        msg.Result = 1;
      }
      break;
    case WM_NCHITTEST:
      // Hit codes from HTLEFT to HTBOTTOMRIGHT mark the sizing border. Reporting HTNOWHERE there
      // means the border offers no sizing cursor and no drag.
      if (msg.Result >= HTLEFT && msg.Result <= HTBOTTOMRIGHT) msg.Result = HTNOWHERE;
      break;
    case WM_INITMENUPOPUP:
      if (HiWord(msg.LParam) != 0) {  // the window menu
        HMENU menu = GetSystemMenu(form->Handle(), false);
        EnableMenuItem(menu, SC_SIZE, MF_BYCOMMAND | MF_GRAYED);
        EnableMenuItem(menu, SC_MAXIMIZE, MF_BYCOMMAND | MF_GRAYED);
        msg.Result = 1;
      }
      break;
    default:
      break;
  }
}

}  // namespace lark
