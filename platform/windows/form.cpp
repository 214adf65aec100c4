/*
 * Manages top-level forms over Qt widgets. TCustomForm keeps its own bounds, window state and
 * normal rectangle and pushes them to its widget through PlaceWindow and ShowInWindowState.
 * WindowSystemPlaced takes bounds back from the window system, and a posted CM_WINDOWPLACED later
 * records the normal rectangle. SetActiveForm moves activation between the forms listed in
 * Screen(), with focus messages and CM_EXIT/CM_ENTER walked by MoveEntered. ShowModal disables the
 * other forms and turns the application's loop until ModalResult is set and the close handlers
 * agree, while WndProc routes window messages to these methods.
 */
#include "platform/windows/form.h"

#include <algorithm>
#include <cstdint>

#include <QGuiApplication>
#include <QScreen>
#include <QWindow>

#include "platform/windows/action.h"
#include "platform/windows/application.h"
#include "platform/windows/gui_application.h"
#include "platform/windows/menu_host.h"
#include "platform/windows/menus.h"
#include "platform/windows/message_queue.h"
#include "platform/windows/qt_bridge.h"
#include "platform/windows/system_menu.h"
#include "platform/windows/system_metrics.h"
#include "platform/windows/test_driver.h"
#include "platform/windows/window_owner.h"
#include "platform/core/exception.h"

namespace lark {
namespace {

// Only these two styles let the frame be dragged; they decide the sizing hit codes, SC_SIZE,
// SC_MAXIMIZE and the maximise button.
bool Sizeable(TFormBorderStyle style) {
  return style == TFormBorderStyle::bsSizeable || style == TFormBorderStyle::bsSizeToolWin;
}

// A null menu, or one whose top-level items are all hidden, takes no menu row in FrameInsets.
bool MenuShowsBar(const TMainMenu* menu) {
  if (!menu) return false;
  for (int i = 0; i < menu->Items()->Count(); ++i)
    if (menu->Items()->Items(i)->Visible()) return true;
  return false;
}

// The window system's keyboard focus goes to the control's window (for a
// form not active yet: once it is).
void GiveWindowFocus(TWinControl* control) {
  // Skipped without a handle, or when the window already holds the focus, so setFocus is not
  // repeated.
  if (control && control->HandleAllocated() && !HasWindowFocus(control->Handle())) WidgetOf(control)->setFocus();
}

}  // namespace

// The old form is deactivated (OnDeactivate, WM_KILLFOCUS) before the new one is marked active;
// setting the form that is already active does nothing.
void SetActiveForm(TCustomForm* form) {
  TScreen* screen = Screen();
  if (screen->active_form_ == form) return;
  TCustomForm* old = screen->active_form_;
  screen->active_form_ = form;
  if (old) {
    old->active_ = false;
    old->Deactivate();
    // The keyboard focus leaves with the form; its active control stays
    // chosen for when the form is active again.
    if (old->active_control_ && !old->HasState(csDestroying)) old->active_control_->Perform(WM_KILLFOCUS);
  }
  if (!form) return;
  form->active_ = true;
  Application()->FormActivated(form);
  // No control chosen yet: the one FindNextControl finds from the start goes through FocusControl,
  // which also sends the enter messages.
  if (!form->active_control_) {
    if (TWinControl* first = form->FindNextControl(nullptr, true, true, false)) form->FocusControl(first);
  } else {
    // A control chosen earlier is already active_control_, so FocusControl would return early; the
    // focus messages are sent here instead.
    form->active_control_->Perform(WM_SETFOCUS);
    GiveWindowFocus(form->active_control_);
    form->MoveEntered(form->active_control_);  // chosen before the form showed
  }
  // OnActivate fires last, once the focus has settled.
  form->Activate();
}

// Starts hidden, 320 by 240 at the origin, accepting child controls; normal_bounds_ is set by hand
// since TControl::SetBounds skips this class's override.
TCustomForm::TCustomForm(TComponent* owner)
    : TCustomControl(owner), system_menu_(std::make_unique<TSystemMenu>(this)) {
  InitVisible(false);
  ControlStyle |= csAcceptsControls;
  TControl::SetBounds(0, 0, 320, 240);
  normal_bounds_ = BoundsRect();
  // Paired with the removal from forms_ in the destructor.
  Screen()->forms_.push_back(this);
}

// OnDestroy fires at most once (destroy_fired_). The menu's OnChange is cleared so the menu no
// longer calls back into this form, and the screen's and application's pointers to it are dropped.
TCustomForm::~TCustomForm() {
  Destroying();
  if (menu_) menu_->OnChange = nullptr;
  if (!destroy_fired_) {
    destroy_fired_ = true;
    if (OnDestroy) OnDestroy(this);
  }
  TScreen* screen = Screen();
  auto& forms = screen->forms_;
  forms.erase(std::remove(forms.begin(), forms.end(), this), forms.end());
  if (screen->active_form_ == this) screen->active_form_ = nullptr;
  if (Application()->main_form_ == this) Application()->main_form_ = nullptr;
}

// created_ keeps OnCreate to one call, however often this runs.
void TCustomForm::AfterConstruction() {
  if (created_) return;
  created_ = true;
  if (OnCreate) OnCreate(this);
}

void TCustomForm::Show() {
  SetVisible(true);
  if (Screen()->ActiveForm() != this) SetActiveForm(this);
}

void TCustomForm::Hide() { SetVisible(false); }

void TCustomForm::VisibleChanging() {
  // Showing or hiding the form itself: done in the CM_VISIBLECHANGED answer.
}

// OnShow fires before the handle exists. The first-show position is applied once, and the frame
// flags and owner are set before the geometry is synced.
void TCustomForm::ShowWindow(bool visible) {
  if (visible) {
    DoShow();
    HandleNeeded();
    if (!shown_once_) PlaceAtFirstShow();
    shown_once_ = true;
    QWidget* widget = WidgetOf(this);
    ApplyWindowFlags();
    GiveWindowOwner(widget);
    SyncWindowGeometry();
    // Maximised, the window opens on its normal rectangle, which the window
    // manager keeps for when it is restored.
    if (window_state_ == TWindowState::wsMaximized && !FullScreen()) PlaceWindow(normal_bounds_);
    widget->setWindowTitle(QString::fromStdString(Caption()));
    Handle()->activation_expected = true;
    if (window_state_ != TWindowState::wsMinimized) PrepareBackingStore(widget);
    ShowInWindowState();
    Invalidate();
    return;
  }
  if (QWidget* widget = WidgetOf(this)) widget->hide();
  DoHide();
  // With forms_ in registration order, the last visible other form wins: for A, B, C with A and C
  // visible, hiding C activates A; with none visible, no form is active.
  if (Screen()->ActiveForm() == this) {
    // The most recent other visible form takes over.
    TCustomForm* next = nullptr;
    for (TCustomForm* f : Screen()->forms_)
      if (f != this && f->Visible()) next = f;
    SetActiveForm(next);
  }
}

// Throws for a form that is already visible, disabled or modal. Each other form whose widget is
// enabled is disabled and remembered, so that restore re-enables only those; modal_level_ counts
// nested modal forms.
int TCustomForm::ShowModal() {
  if (Visible() || !Enabled() || modal_)
    throw EInvalidOperation("Cannot make a visible window modal");
  SetCaptureControl(nullptr);
  TCustomForm* previous = Screen()->ActiveForm();
  std::vector<QWidget*> disabled;
  for (TCustomForm* f : Screen()->forms_) {
    QWidget* widget = f != this ? WidgetOf(f) : nullptr;
    if (widget && widget->isEnabled()) {
      widget->setEnabled(false);
      disabled.push_back(widget);
    }
  }
  modal_ = true;
  ModalResult = mrNone;
  TApplication* app = Application();
  ++app->modal_level_;
  // Runs on both the normal and the throwing exit: it re-enables, lowers the level, hides this
  // form and gives activation back to the previous form if that is still visible.
  auto restore = [&] {
    for (TCustomForm* f : Screen()->forms_)
      if (QWidget* widget = WidgetOf(f); widget && std::count(disabled.begin(), disabled.end(), widget))
        widget->setEnabled(true);
    --app->modal_level_;
    modal_ = false;
    if (Visible()) Hide();
    if (previous && previous->Visible()) SetActiveForm(previous);
  };
  try {
    Show();
    // A modal form is the window the user answers: it asks to be the
    // active one, as a message box does, rather than waiting for the window
    // manager, which may not hand the keyboard to a window that opens while
    // the focus is still on its way back from the last one.
    if (QWidget* widget = WidgetOf(this)) {
      widget->raise();
      widget->activateWindow();
    }
    NotifyModalShown(this);
    for (;;) {
      // Termination forces mrCancel, which leaves the loop without asking the close handlers.
      if (app->Terminated()) ModalResult = mrCancel;
      else if (ModalResult != mrNone) {
        // The close handlers may keep the dialog open.
        TCloseAction action = TCloseAction::caNone;
        // If CloseQuery refuses, the action stays caNone and ModalResult is reset, so the form
        // stays. OnClose may change the default caHide: caFree also posts a release, and any
        // action other than caNone ends the loop with the result.
        if (CloseQuery()) {
          action = TCloseAction::caHide;
          DoClose(action);
        }
        if (action == TCloseAction::caNone) ModalResult = mrNone;
        else if (action == TCloseAction::caFree) Release();
      }
      if (ModalResult != mrNone) break;
      app->HandleMessage();
    }
  } catch (...) {
    restore();
    throw;
  }
  restore();
  return ModalResult;
}

// A modal form only sets mrCancel; its ShowModal loop then runs the close handlers. Otherwise the
// main form defaults to caFree and other forms default to caHide.
void TCustomForm::Close() {
  if (modal_) {
    ModalResult = mrCancel;
    return;
  }
  if (!CloseQuery()) return;
  TCloseAction action = Application()->MainForm() == this ? TCloseAction::caFree : TCloseAction::caHide;
  DoClose(action);
  if (action == TCloseAction::caNone) return;
  // For the main form, any action but caNone ends the application instead, even caHide or
  // caMinimize.
  if (Application()->MainForm() == this) {
    Application()->Terminate();
    return;
  }
  switch (action) {
    case TCloseAction::caHide:
      Hide();
      break;
    case TCloseAction::caMinimize:
      SetWindowState(TWindowState::wsMinimized);
      break;
    default:
      Release();
  }
}

bool TCustomForm::CloseQuery() {
  bool canClose = true;
  if (OnCloseQuery) OnCloseQuery(this, canClose);
  return canClose;
}

void TCustomForm::DoClose(TCloseAction& action) {
  if (OnClose) OnClose(this, action);
}

// Posted, so the form goes only after the message now being handled is done.
void TCustomForm::Release() { PostMessage(static_cast<TWinControl*>(this), CM_RELEASE); }

void TCustomForm::SetBorderStyle(TFormBorderStyle style) {
  if (style == border_style_) return;
  TRect client = ClientRect();
  border_style_ = style;
  // The client area keeps its size and the frame changes around it; but a
  // form resource gives the outer size, whatever order its properties
  // come in.
  if (!HasState(csLoading)) SetClientSize(client.Width(), client.Height());
  // With a handle, the window's geometry and frame flags follow at once.
  if (HandleAllocated()) {
    SyncWindowGeometry();
    ApplyWindowFlags();
  }
}

void TCustomForm::SetBorderIcons(TBorderIcons icons) {
  if (icons == border_icons_) return;
  border_icons_ = icons;
  ApplyWindowFlags();
}

// For a maximised, sizeable form with all icons: Restore and Minimize are enabled; Move, Size and
// Maximize are grayed.
void TCustomForm::InitSystemMenu() {
  auto offer = [this](UINT command, bool enabled) { system_menu_->EnableItem(command, enabled ? MF_ENABLED : MF_GRAYED); };
  bool normal = window_state_ == TWindowState::wsNormal;
  bool iconic = IsIconic(Handle());
  offer(SC_RESTORE, !normal || iconic);
  offer(SC_MOVE, window_state_ != TWindowState::wsMaximized);
  offer(SC_SIZE, normal && Sizeable(border_style_));
  offer(SC_MINIMIZE, !iconic && (border_icons_ & biMinimize));
  offer(SC_MAXIMIZE, window_state_ != TWindowState::wsMaximized && (border_icons_ & biMaximize) &&
                         Sizeable(border_style_));
}

void TCustomForm::SystemCommand(UINT command) {
  // The desktop brings the menu up to date before it acts on one of its commands.
  SendMessage(Handle(), WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(system_menu_.get()), MakeLParam(0, 1));
  if (!system_menu_->Allows(command)) {
    // Refused: the window goes back to what the form says (the user may
    // have minimised it with the frame already).
    ShowIconicState(this);
    return;
  }
  switch (command) {
    case SC_CLOSE:
      SendMessage(Handle(), WM_CLOSE);
      break;
    case SC_MINIMIZE:
      // The main form takes the whole program down with it.
      if (Application()->MainForm() == this) Application()->Minimize();
      else SetWindowState(TWindowState::wsMinimized);
      break;
    case SC_MAXIMIZE:
      SetWindowState(TWindowState::wsMaximized);
      break;
    case SC_RESTORE:
      if (Application()->MainForm() == this && Application()->Minimized()) Application()->Restore();
      else SetWindowState(TWindowState::wsNormal);
      break;
    default:
      break;
  }
}

// Only a visible top-level form with a widget is shown in the new state; otherwise only the field
// and bounds change.
void TCustomForm::SetWindowState(TWindowState state) {
  if (state == window_state_) return;
  window_state_ = state;
  QWidget* widget = WidgetOf(this);
  const bool shown = widget && Visible() && !Parent();
  if (state == TWindowState::wsMaximized) {
    // The window manager maximises the window within its work area (the
    // screen, for full screen) and says where; until it has, the form
    // takes the whole area as its bounds.
    if (shown && (widget->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)))
      WindowSystemPlaced(WindowGeometry(widget), false);
    else
      TakeWindowSystemBounds(FullScreen() ? Rect(0, 0, Screen()->Width(), Screen()->Height()) : WorkArea());
  }
  if (shown) ShowInWindowState();
  // Restored: the normal rectangle once the window system has left the
  // maximised state, whose restore would otherwise undo it.
  if (state == TWindowState::wsNormal) SetBoundsRect(normal_bounds_);
}

// Minimised wins over full screen, which wins over maximised; a hidden normal form is shown with
// show().
void TCustomForm::ShowInWindowState() {
  QWidget* widget = WidgetOf(this);
  if (window_state_ == TWindowState::wsMinimized) widget->showMinimized();
  else if (FullScreen()) widget->showFullScreen();
  else if (window_state_ == TWindowState::wsMaximized) widget->showMaximized();
  else if (widget->isVisible()) widget->showNormal();
  else widget->show();
}

// Uses the primary screen only; right and bottom are left plus width and top plus height.
TRect TCustomForm::WorkArea() {
  EnsureGuiApplication();
  const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
  return Rect(area.left(), area.top(), area.left() + area.width(), area.top() + area.height());
}

// Turns outer bounds into widget geometry. The widget draws the menu rows itself, so they are
// added back: for bounds (100,100)-(420,340), side insets 4, top inset 47 with a 20-row menu,
// bottom 4, the widget gets (104,127) and 312 by 209. Widths and heights never fall below 1.
void TCustomForm::PlaceWindow(const TRect& bounds) {
  const TRect insets = FrameInsets();
  const int menuRows = Handle()->top_inset;
  WidgetOf(this)->setGeometry(bounds.Left + insets.Left, bounds.Top + insets.Top - menuRows,
                              std::max(1, bounds.Width() - insets.Left - insets.Right),
                              std::max(1, bounds.Height() - insets.Top - insets.Bottom + menuRows));
}

// placed_by_window_system is true only for the SetBounds call, marking that change as coming from
// the window system.
void TCustomForm::TakeWindowSystemBounds(const TRect& bounds) {
  TWindowHandle* handle = HandleAllocated() ? Handle() : nullptr;
  if (handle) handle->placed_by_window_system = true;
  TCustomControl::SetBounds(bounds.Left, bounds.Top, bounds.Width(), bounds.Height());
  if (handle) handle->placed_by_window_system = false;
}

// The inverse of PlaceWindow: with the insets above, a widget at (104,127), 312 by 209, gives the
// bounds (100,100), 320 by 240.
void TCustomForm::WindowSystemPlaced(const TRect& window, bool windowNormal) {
  const TRect insets = FrameInsets();
  const int menuRows = Handle()->top_inset;
  const int left = window.Left - insets.Left, top = window.Top + menuRows - insets.Top;
  const int placedWidth = window.Width() + insets.Left + insets.Right;
  const int placedHeight = window.Height() - menuRows + insets.Top + insets.Bottom;
  int width = placedWidth, height = placedHeight;
  // A pure move, or any change while not normal, is not checked by AllowUserSize.
  const bool userSized = windowNormal && window_state_ == TWindowState::wsNormal && (width != Width() || height != Height());
  if (userSized && !AllowUserSize(width, height)) {
    SyncWindowGeometry();  // refused: the window goes back
    return;
  }
  TakeWindowSystemBounds(Rect(left, top, left + width, top + height));
  // AllowUserSize clamped the size, so the widget is put back to the size the form took.
  if (width != placedWidth || height != placedHeight) SyncWindowGeometry();  // cut to the limits
  // The normal rectangle follows once the window system's state is known:
  // a window manager that maximises a window moves it before it says so.
  if (!placement_pending_) {
    // placement_pending_ keeps a single CM_WINDOWPLACED queued, however many placements arrive
    // first.
    placement_pending_ = true;
    PostMessage(static_cast<TWinControl*>(this), CM_WINDOWPLACED);
  }
}

// The normal rectangle is updated only while both the form and its widget are normal and visible.
void TCustomForm::WindowPlacementSettled() {
  placement_pending_ = false;
  QWidget* widget = HandleAllocated() ? WidgetOf(this) : nullptr;
  if (!widget || window_state_ != TWindowState::wsNormal || !widget->isVisible()) return;
  if (widget->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized)) return;
  normal_bounds_ = BoundsRect();
}

// The client size is kept across the change of menu. FreeNotification lets Notification drop a
// menu that is freed, and the old menu's hook and notification are removed.
void TCustomForm::SetMenu(TMainMenu* menu) {
  if (menu == menu_) return;
  TRect client = ClientRect();
  if (menu_) {
    RemoveFreeNotification(menu_);
    menu_->OnChange = nullptr;
  }
  menu_ = menu;
  if (menu) {
    FreeNotification(menu);
    menu->OnChange = [this] { MenuChanged(); };
  }
  SetClientSize(client.Width(), client.Height());
  MenuChanged();
}

// Only for a top-level form with a handle that is not being destroyed. Child windows are resynced
// because the menu row moves the client origin.
void TCustomForm::MenuChanged() {
  if (!HandleAllocated() || Parent() || HasState(csDestroying)) return;
  UpdateMenuBar(this);
  SyncWindowGeometry();
  for (int i = 0; i < ControlCount(); ++i)
    if (auto* win = dynamic_cast<TWinControl*>(Controls(i))) win->SyncWindowGeometry();
  Invalidate();
}

// Throws for a control outside the form, or for the form itself. The control takes the focus at
// once only on a visible, active form; otherwise it is stored for SetActiveForm.
void TCustomForm::SetActiveControl(TWinControl* control) {
  if (control == active_control_) return;
  if (control && (!ContainsControl(control) || control == this))
    throw EInvalidOperation("Invalid control for the form's active control");
  if (control && Visible() && active_) FocusControl(control);
  else active_control_ = control;
}

void TCustomForm::FocusControl(TWinControl* control) {
  if (control == active_control_) {
    // The layer may think the control has the focus while the window
    // system put it elsewhere: the window system follows the layer.
    GiveWindowFocus(control);
    return;
  }
  // active_control_ is set before the kill-focus message, and each later step checks it again
  // because the handlers may choose another control.
  TWinControl* old = active_control_;
  active_control_ = control;
  if (old) old->Perform(WM_KILLFOCUS);
  if (control && active_control_ == control) {
    control->Perform(WM_SETFOCUS);
    GiveWindowFocus(control);
  }
  // Then OnExit and OnEnter along the parents, the innermost left first.
  if (active_control_ != control) return;
  MoveEntered(control);
  // Their handlers may hide and show the control again, which moves the
  // window system's focus on: it comes back.
  if (active_control_ == control) GiveWindowFocus(control);
}

// entered_ holds the innermost control that got CM_ENTER. The walk climbs out with CM_EXIT until
// entered_ contains the target, then goes down one level at a time with CM_ENTER. From an edit in
// panel P1 to a button in P2: exit edit, exit P1, enter P2, enter button. A null control makes the
// form itself the target, and the walk stops if a handler changes active_control_.
void TCustomForm::MoveEntered(TWinControl* control) {
  TWinControl* target = control ? control : this;
  if (!entered_) entered_ = this;
  while (entered_ && !entered_->ContainsControl(target)) {
    TWinControl* leaving = entered_;
    entered_ = entered_->Parent();
    leaving->Perform(CM_EXIT);
    if (active_control_ != control) return;
  }
  while (entered_ && entered_ != target) {
    TWinControl* next = target;
    while (next->Parent() && next->Parent() != entered_) next = next->Parent();
    entered_ = next;
    next->Perform(CM_ENTER);
    if (active_control_ != control) return;
  }
}

// A removed control that holds the active control clears it; one that holds entered_ moves
// entered_ up to the parent.
void TCustomForm::ControlRemoved(TWinControl* control, TWinControl* parent) {
  if (active_control_ && control->ContainsControl(active_control_)) active_control_ = nullptr;
  if (entered_ && control->ContainsControl(entered_)) entered_ = parent;
}

bool TCustomForm::GetWindowPlacement(TWindowPlacement& placement) const {
  placement.flags = 0;
  placement.showCmd = !Visible()                                     ? SW_HIDE
                      : window_state_ == TWindowState::wsMinimized ? SW_SHOWMINIMIZED
                      : window_state_ == TWindowState::wsMaximized ? SW_SHOWMAXIMIZED
                                                                     : SW_SHOWNORMAL;
  placement.ptMinPosition = min_position_;
  placement.ptMaxPosition = max_position_;
  // While normal, the current bounds are the normal rectangle; in other states the stored one.
  placement.rcNormalPosition = window_state_ == TWindowState::wsNormal ? BoundsRect() : normal_bounds_;
  return true;
}

namespace {

// One axis of a placed window: the size cut to the screen (but not below the
// smallest tracking size unless the screen is smaller still), the window
// moved so that it lies wholly on the screen. 64 bits, since a stored
// rectangle may hold any two ints.
void FitAxis(int& start, int& end, int minimum, int screen) {
  // With a 1920 screen, span 1500..2300 and minimum 112: the size stays 800, the start is clamped
  // to 1120 and the end becomes 1920. A span of 10 grows to 112, unless the screen is narrower
  // than the minimum.
  const std::int64_t size = std::clamp<std::int64_t>(std::int64_t{end} - start, std::min(minimum, screen), screen);
  start = static_cast<int>(std::clamp<std::int64_t>(start, 0, screen - size));
  end = static_cast<int>(start + size);
}

}  // namespace

// A normal form takes the fitted rectangle at once; in other states it is kept for the restore.
// SW_HIDE leaves the state alone, and any unlisted showCmd means normal.
bool TCustomForm::SetWindowPlacement(const TWindowPlacement& placement) {
  min_position_ = placement.ptMinPosition;
  max_position_ = placement.ptMaxPosition;
  // As on the desktop, a placement cannot put a window off the screen or
  // make it larger than the screen.
  normal_bounds_ = placement.rcNormalPosition;
  const TPoint minimum = GetMinMaxInfo().ptMinTrackSize;
  FitAxis(normal_bounds_.Left, normal_bounds_.Right, std::max(1, minimum.X), std::max(1, Screen()->Width()));
  FitAxis(normal_bounds_.Top, normal_bounds_.Bottom, std::max(1, minimum.Y), std::max(1, Screen()->Height()));
  if (window_state_ == TWindowState::wsNormal) SetBoundsRect(normal_bounds_);
  switch (placement.showCmd) {
    case SW_SHOWMINIMIZED:
      SetWindowState(TWindowState::wsMinimized);
      break;
    case SW_SHOWMAXIMIZED:
      SetWindowState(TWindowState::wsMaximized);
      break;
    case SW_HIDE:
      break;
    default:
      SetWindowState(TWindowState::wsNormal);
  }
  return true;
}

// The defaults are a maximum size of the screen plus the frame, a minimum track size of 112 by 27
// and a maximum track size 8 beyond the maximum size. WM_GETMINMAXINFO then lets message handling
// change them.
TMinMaxInfo TCustomForm::GetMinMaxInfo() {
  TRect insets = FrameInsets();
  TScreen* screen = Screen();
  TMinMaxInfo info;
  info.ptMaxSize = Point(screen->Width() + insets.Left + insets.Right, screen->Height() + insets.Top + insets.Bottom);
  info.ptMaxPosition = Point(-insets.Left, -insets.Left);
  info.ptMinTrackSize = Point(112, 27);
  info.ptMaxTrackSize = Point(info.ptMaxSize.X + 8, info.ptMaxSize.Y + 8);
  Perform(WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
  return info;
}

// Sizing is allowed only if the bottom-right pixel hits one of the sizing codes
// HTLEFT..HTBOTTOMRIGHT. The size is then clamped to the track sizes, and the maximum is never
// taken below the minimum.
bool TCustomForm::AllowUserSize(int& width, int& height) {
  // The user drags the bottom-right corner: the window must say it is one.
  TPoint corner = Point(Left() + Width() - 1, Top() + Height() - 1);
  LRESULT hit = Perform(WM_NCHITTEST, 0, LParamFromPoint(corner));
  if (hit < HTLEFT || hit > HTBOTTOMRIGHT) return false;
  TMinMaxInfo info = GetMinMaxInfo();
  width = std::clamp(width, info.ptMinTrackSize.X, std::max(info.ptMinTrackSize.X, info.ptMaxTrackSize.X));
  height = std::clamp(height, info.ptMinTrackSize.Y, std::max(info.ptMinTrackSize.Y, info.ptMaxTrackSize.Y));
  return true;
}

bool TCustomForm::UserResize(int width, int height) {
  if (!AllowUserSize(width, height)) return false;
  SetBounds(Left(), Top(), width, height);
  return true;
}

// The main menu is checked first, then every action list the form owns.
bool TCustomForm::IsShortCut(unsigned short key, TShiftState shift) {
  TShortCut shortCut = ShortCut(key, shift);
  if (menu_ && menu_->IsShortCut(shortCut)) return true;
  for (int i = 0; i < ComponentCount(); ++i)
    if (auto* list = dynamic_cast<TActionList*>(Components(i)); list && list->IsShortCut(shortCut)) return true;
  return false;
}

TRect TCustomForm::FrameInsets() const {
  int border = 0;
  int caption = 0;
  switch (border_style_) {
    case TFormBorderStyle::bsNone:
      break;
    case TFormBorderStyle::bsToolWindow:
      border = GetSystemMetrics(SM_CXDLGFRAME);
      caption = GetSystemMetrics(SM_CYSMCAPTION);
      break;
    case TFormBorderStyle::bsSizeToolWin:
      border = GetSystemMetrics(SM_CXFRAME);
      caption = GetSystemMetrics(SM_CYSMCAPTION);
      break;
    case TFormBorderStyle::bsSizeable:
      border = GetSystemMetrics(SM_CXFRAME);
      caption = GetSystemMetrics(SM_CYCAPTION);
      break;
    default:
      border = GetSystemMetrics(SM_CXDLGFRAME);
      caption = GetSystemMetrics(SM_CYCAPTION);
  }
  int menu = MenuShowsBar(menu_) ? GetSystemMetrics(SM_CYMENU) : 0;
  // The top holds frame, caption and menu row; a bsNone form without a visible menu has no insets.
  return Rect(border, border + caption + menu, border, border);
}

TRect TCustomForm::InteriorRect() const {
  TRect insets = FrameInsets();
  return Rect(0, 0, std::max(0, Width() - insets.Left - insets.Right),
              std::max(0, Height() - insets.Top - insets.Bottom));
}

TPoint TCustomForm::ClientOrigin() const {
  TRect insets = FrameInsets();
  if (Parent()) {
    TPoint origin = TControl::ClientOrigin();
    return Point(origin.X + insets.Left, origin.Y + insets.Top);
  }
  return Point(Left() + insets.Left, Top() + insets.Top);
}

bool TCustomForm::WindowSizable() const { return Sizeable(border_style_); }

// A minimised top-level form counts as not showing; a parented form asks its base class.
bool TCustomForm::Showing() const {
  if (Parent()) return TWinControl::Showing();
  return Visible() && window_state_ != TWindowState::wsMinimized;
}

void TCustomForm::SetBounds(int left, int top, int width, int height) {
  TCustomControl::SetBounds(left, top, width, height);
  // normal_bounds_ follows every change while normal, so a later restore returns here.
  if (window_state_ == TWindowState::wsNormal) normal_bounds_ = BoundsRect();
}

LRESULT TCustomForm::NonClientHitTest(TPoint screenPoint) const {
  TPoint p = Point(screenPoint.X - Left(), screenPoint.Y - Top());
  // The point is made relative to the form; outside the form nothing is hit, and the interior is
  // left to InteriorHitTest.
  if (!Bounds(0, 0, Width(), Height()).Contains(p)) return HTNOWHERE;
  TRect insets = FrameInsets();
  TRect interior = Rect(insets.Left, insets.Top, Width() - insets.Right, Height() - insets.Bottom);
  if (interior.Contains(p)) return InteriorHitTest(Point(p.X - insets.Left, p.Y - insets.Top));
  if (Sizeable(border_style_)) {
    bool left = p.X < insets.Left, right = p.X >= Width() - insets.Right;
    bool top = p.Y < insets.Left, bottom = p.Y >= Height() - insets.Bottom;
    if (top && left) return HTTOPLEFT;
    if (top && right) return HTTOPRIGHT;
    if (bottom && left) return HTBOTTOMLEFT;
    if (bottom && right) return HTBOTTOMRIGHT;
    if (left) return HTLEFT;
    if (right) return HTRIGHT;
    if (top) return HTTOP;
    if (bottom) return HTBOTTOM;
  }
  // A fixed frame gives the caption for its top rows and nothing elsewhere.
  return p.Y < insets.Top ? HTCAPTION : HTNOWHERE;
}

// A 320 by 240 form centred on a 1920 by 1080 screen goes to (800,420). Main-form and owner-form
// centring is skipped when that form is missing or is this one; other positions keep the bounds.
void TCustomForm::PlaceAtFirstShow() {
  TCustomForm* centreOn = nullptr;
  switch (Position) {
    case TPosition::poScreenCenter:
    case TPosition::poDesktopCenter: {
      TScreen* screen = Screen();
      TControl::SetBounds((screen->Width() - Width()) / 2, (screen->Height() - Height()) / 2, Width(), Height());
      return;
    }
    case TPosition::poMainFormCenter:
      centreOn = Application()->MainForm();
      break;
    case TPosition::poOwnerFormCenter:
      centreOn = dynamic_cast<TCustomForm*>(Owner());
      break;
    default:
      return;
  }
  if (!centreOn || centreOn == this) return;
  TControl::SetBounds(centreOn->Left() + (centreOn->Width() - Width()) / 2,
                      centreOn->Top() + (centreOn->Height() - Height()) / 2, Width(), Height());
}

void TCustomForm::CreateWnd() {
  TCustomControl::CreateWnd();
  QWidget* widget = WidgetOf(this);
  // A form placed inside a parent skips the window title, flags and menu.
  if (Parent()) return;
  widget->setWindowTitle(QString::fromStdString(Caption()));
  ApplyWindowFlags();
  MenuChanged();
}

// The frame the window system draws follows BorderStyle and BorderIcons.
void TCustomForm::ApplyWindowFlags() {
  QWidget* widget = WidgetOf(this);
  if (!widget || Parent()) return;
  // The style picks the base window type (dialog or tool replace Window), and the hints are added
  // on top.
  Qt::WindowFlags flags = Qt::Window;
  switch (border_style_) {
    case TFormBorderStyle::bsNone:
      flags |= Qt::FramelessWindowHint;
      break;
    case TFormBorderStyle::bsDialog:
      flags = Qt::Dialog;
      break;
    case TFormBorderStyle::bsToolWindow:
    case TFormBorderStyle::bsSizeToolWin:
      flags = Qt::Tool;
      break;
    default:
      break;
  }
  if (border_style_ != TFormBorderStyle::bsNone) {
    flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    if (border_icons_ & biSystemMenu) {
      flags |= Qt::WindowSystemMenuHint;
      // The close button shows only while the system menu allows SC_CLOSE.
      if (system_menu_->Allows(SC_CLOSE)) flags |= Qt::WindowCloseButtonHint;
    }
    if ((border_icons_ & biMinimize) && border_style_ != TFormBorderStyle::bsDialog) flags |= Qt::WindowMinimizeButtonHint;
    if ((border_icons_ & biMaximize) && Sizeable(border_style_)) flags |= Qt::WindowMaximizeButtonHint;
  }
  const QWindow* window = widget->windowHandle();
  flags = OwnedWindowFlags(flags, window && window->transientParent());
  // Unchanged flags are not set again; setting flags hides a Qt widget, so a visible one is shown
  // again.
  if (widget->windowFlags() == flags) return;
  bool shown = widget->isVisible();
  SetWindowFlags(widget, flags);
  if (shown) widget->show();
}

void TCustomForm::DoShow() {
  if (OnShow) OnShow(this);
}

void TCustomForm::DoHide() {
  if (OnHide) OnHide(this);
}

void TCustomForm::Activate() {
  if (OnActivate) OnActivate(this);
}

void TCustomForm::Deactivate() {
  if (OnDeactivate) OnDeactivate(this);
}

// Tab without Ctrl moves through the form's tab order, backwards with Shift. The arrow keys move
// among the siblings in the active control's parent. A handled key gets Result 1; the others go to
// the base class.
void TCustomForm::DialogKey(TMessage& message) {
  bool shifted = (KeyboardState() & ssShift) != 0;
  switch (message.WParam) {
    case VK_TAB:
      if (KeyboardState() & ssCtrl) break;
      SelectNext(active_control_, !shifted, true);
      message.Result = 1;
      return;
    case VK_LEFT:
    case VK_RIGHT:
    case VK_UP:
    case VK_DOWN:
      if (active_control_ && active_control_->Parent()) {
        bool forward = message.WParam == VK_RIGHT || message.WParam == VK_DOWN;
        if (TWinControl* next = active_control_->Parent()->FindNextControl(active_control_, forward, false, true))
          next->SetFocus();
        message.Result = 1;
        return;
      }
      break;
    default:
      break;
  }
  TCustomControl::WndProc(message);
}

void TCustomForm::WndProc(TMessage& message) {
  switch (message.Msg) {
    case CM_DIALOGKEY:
      DialogKey(message);
      return;
    case CM_VISIBLECHANGED:
      // Only a top-level form turns visibility into showing or hiding its window.
      if (!Parent()) ShowWindow(message.WParam != 0);
      return;
    case WM_CLOSE:
      Close();
      return;
    case WM_ACTIVATE:
      // Deactivation is ignored here; a form loses activation only when SetActiveForm picks
      // another.
      if (message.WParam == WA_INACTIVE || !Visible()) return;
      if (QWidget* widget = WidgetOf(this); widget && !widget->isEnabled()) {
        // A window that a modal dialog disabled does not take the activation
        // from the dialog (the window system may hand it over late, or on a
        // click): the dialog comes forward instead.
        TCustomForm* front = Screen()->ActiveForm();
        if (QWidget* dialog = front && front != this && front->Modal() ? WidgetOf(front) : nullptr) {
          dialog->raise();
          dialog->activateWindow();
        }
        return;
      }
      SetActiveForm(this);
      return;
    case WM_COMMAND:
      // An entry chosen on the menu bar, if it is still on this form's menu.
      if (menu_ && message.LParam) {
        auto* chosen = reinterpret_cast<TMenuItem*>(message.LParam);
        // The item is clicked only while the current menu still contains it.
        if (menu_->Contains(chosen)) chosen->Click();
      }
      return;
    case WM_NCHITTEST:
      message.Result = NonClientHitTest(PointFromLParam(message.LParam));
      return;
    case WM_SYSCOMMAND:
      // The low four bits are masked off, as for the desktop's SC_ commands.
      SystemCommand(static_cast<UINT>(message.WParam & 0xFFF0));
      return;
    case WM_INITMENUPOPUP:
      if (HiWord(message.LParam) != 0) InitSystemMenu();
      return;
    case WM_GETMINMAXINFO:
      // Not passed to the base class: the structure stays as GetMinMaxInfo filled it.
      return;
    case CM_WINDOWPLACED:
      WindowPlacementSettled();
      return;
    case CM_TEXTCHANGED:
      if (QWidget* widget = WidgetOf(this); widget && !Parent()) widget->setWindowTitle(QString::fromStdString(Caption()));
      return;
    default:
      TCustomControl::WndProc(message);
  }
}

void TCustomForm::Notification(TComponent* component, TOperation operation) {
  TCustomControl::Notification(component, operation);
  // A freed menu is dropped and the frame and menu bar are worked out again.
  if (operation == TOperation::opRemove && component == menu_) {
    menu_ = nullptr;
    MenuChanged();
  }
}

}  // namespace lark
