/*
 * Implements windowed controls: each keeps its children in z order and gets a window handle on
 * demand that wraps a toolkit widget. A registry of live handles lets FindControl turn a stale
 * handle into null. Messages pass through WndProc, which routes mouse input to windowless
 * children, runs keys through the form's preview and the control's own handlers, and lets focus
 * follow the window system. Layout runs through Realign and ApplyAnchors; the align_disabled_
 * counter defers it. Painting gathers an invalid region on a retained surface and shows it when
 * redrawing is on. HandleNeeded makes a parent's window before its children's, and DestroyHandle
 * removes children's windows before the control's own.
 */
#include "platform/windows/win_control.h"

#include <algorithm>
#include <set>

#include "platform/windows/application.h"
#include "platform/windows/cursor.h"
#include "platform/windows/form.h"
#include "platform/windows/gui_application.h"
#include "platform/windows/message_queue.h"
#include "platform/windows/qt_bridge.h"
#include "platform/core/exception.h"

namespace lark {
namespace {

// Handles created by HandleNeeded and not yet destroyed; FindControl checks here before reading a
// handle's control, so a handle whose window is gone yields null.
std::set<HWND>& LiveHandles() {
  static std::set<HWND> handles;
  return handles;
}

// WM_MOUSEWHEEL lies just above this range, so wheel messages are never routed to windowless
// children.
bool IsMouseMessage(UINT msg) { return msg >= WM_MOUSEMOVE && msg <= WM_MBUTTONDBLCLK; }

}  // namespace

// Climbs to the topmost ancestor and returns it only when it is a form. A form gives itself, and a
// control whose top ancestor is no form gives null.
TCustomForm* GetParentForm(const TControl* control) {
  const TControl* c = control;
  while (c && c->Parent()) c = c->Parent();
  return const_cast<TCustomForm*>(dynamic_cast<const TCustomForm*>(c));
}

TWinControl::TWinControl(TComponent* owner) : TControl(owner) {}

// Each child's destructor removes it from controls_ through RemoveControl, so deleting from the
// back empties the list. The children are already gone when this window is dropped.
TWinControl::~TWinControl() {
  Destroying();
  // Leave the parent while still a windowed control, so the form forgets
  // it as its focused control.
  if (Parent()) Parent()->RemoveControl(this);
  // A parent frees its children, whoever owns them; each leaves its owner's
  // list as it goes.
  while (!controls_.empty()) delete controls_.back();
  DestroyHandle();
}

// A control that is already a direct child is not added twice. A windowed child gets its widget
// reparented, or gets a window, only when this control has one. Otherwise its window is dropped so
// it can be made later together with this one's.
void TWinControl::InsertControl(TControl* control) {
  if (ContainsControl(control) && control->parent_ == this) return;
  controls_.push_back(control);
  control->parent_ = this;
  if (auto* win = dynamic_cast<TWinControl*>(control)) {
    if (handle_) {
      if (win->handle_) win->handle_->widget->setParent(handle_->widget);
      else win->HandleNeeded();
      win->SyncWindowGeometry();
      win->ShowOrHideWindow();
    } else {
      win->DestroyHandle();
    }
  }
  // Containers with layouts of their own (tool bars) place every child.
  Realign(control);
  control->Invalidate();
}

// Removing a control that is not a child does nothing. While this control is being destroyed, the
// repaint and realignment are skipped. The child's own window survives when the child is being
// destroyed, because its destructor drops it.
void TWinControl::RemoveControl(TControl* control) {
  auto it = std::find(controls_.begin(), controls_.end(), control);
  if (it == controls_.end()) return;
  if (!HasState(csDestroying)) InvalidateRect(control->BoundsRect(), true);
  controls_.erase(it);
  control->parent_ = nullptr;
  if (!dynamic_cast<TWinControl*>(control)) DropCanvas(this, control);
  if (auto* win = dynamic_cast<TWinControl*>(control)) {
    if (TCustomForm* form = GetParentForm(this)) form->ControlRemoved(win, this);
    if (win->handle_ && !control->HasState(csDestroying)) win->DestroyHandle();
  }
  if (!HasState(csDestroying)) Realign();
}

// Walks up from `control`, so this returns true for this control itself and for any descendant,
// not only for direct children.
bool TWinControl::ContainsControl(const TControl* control) const {
  for (const TControl* c = control; c; c = c->Parent())
    if (c == this) return true;
  return false;
}

// Reverse order gives the topmost child first. `p` is in this control's client coordinates;
// HitTest gets it relative to the child, e.g. a child at (10,20) and p (15,25) give (5,5).
TControl* TWinControl::ControlAtPos(TPoint p, bool allowDisabled, bool allowWinControls) const {
  for (auto it = controls_.rbegin(); it != controls_.rend(); ++it) {
    TControl* c = *it;
    bool windowed = dynamic_cast<TWinControl*>(c) != nullptr;
    if (windowed && !allowWinControls) continue;
    if (!c->Visible() || (!c->Enabled() && !allowDisabled)) continue;
    TPoint local = Point(p.X - c->Left(), p.Y - c->Top());
    if (c->BoundsRect().Contains(p) && c->HitTest(local)) return c;
  }
  return nullptr;
}

HWND TWinControl::Handle() {
  HandleNeeded();
  return handle_;
}

// The parent's window is made first so SetNewHandle can put this widget inside it. Making the
// parent's window also makes its children's windows, ours included, hence the second check.
void TWinControl::HandleNeeded() {
  if (handle_) return;
  if (parent_) parent_->HandleNeeded();
  if (handle_) return;  // the parent made ours along with its own
  EnsureGuiApplication();
  ControlState |= csCreating;
  CreateWnd();
  ControlState &= ~csCreating;
  LiveHandles().insert(handle_);
  Perform(WM_CREATE);
  for (TControl* child : controls_)
    if (auto* win = dynamic_cast<TWinControl*>(child)) win->HandleNeeded();
  ShowOrHideWindow();
}

// The widget starts without a parent; SetNewHandle places it under the parent's widget when that
// exists.
void TWinControl::CreateWnd() {
  auto* handle = new TWindowHandle;
  handle->control = this;
  handle->widget = new TWindowWidget(handle, nullptr);
  SetNewHandle(this, handle);
}

// Without a parent window the widget stays top-level. The cursor is pushed only when it differs
// from crDefault.
void SetNewHandle(TWinControl* control, TWindowHandle* handle) {
  TWinControl* parent = control->parent_;
  if (parent && parent->handle_) handle->widget->setParent(parent->handle_->widget);
  control->handle_ = handle;
  control->SyncWindowGeometry();
  handle->widget->setEnabled(control->Enabled());
  if (control->Cursor() != crDefault) ShowCursorOf(control);
}

// handle_ is cleared before the widget and handle are deleted.
void TWinControl::DestroyWnd() {
  TWindowHandle* handle = handle_;
  handle_ = nullptr;
  if (auto* widget = dynamic_cast<TWindowWidget*>(handle->widget)) widget->detach();
  delete handle->widget;
  delete handle;
}

// The CBT hook and WM_DESTROY see the window while it still exists. Children lose their windows
// before this one, and queued messages for the handle are purged before it leaves the registry and
// is freed.
void TWinControl::DestroyHandle() {
  if (!handle_) return;
  ControlState |= csDestroyingHandle;
  TMsg note;
  note.hwnd = handle_;
  CallHooks(WH_CBT, HCBT_DESTROYWND, note);
  Perform(WM_DESTROY);
  for (TControl* child : controls_)
    if (auto* win = dynamic_cast<TWinControl*>(child)) win->DestroyHandle();
  PurgeMessages(handle_);
  LiveHandles().erase(handle_);
  DestroyWnd();
  ControlState &= ~csDestroyingHandle;
}

// A control that has no window yet keeps having none.
void TWinControl::RecreateWnd() {
  if (!handle_) return;
  DestroyHandle();
  HandleNeeded();
}

TWinControl* TWinControl::FindControl(HWND handle) {
  if (!handle || !LiveHandles().count(handle)) return nullptr;
  return handle->control;
}

// Needs a parent form, and every control from this one up to the root must be visible and enabled.
bool TWinControl::CanFocus() const {
  TCustomForm* form = GetParentForm(this);
  if (!form) return false;
  for (const TControl* c = this; c; c = c->Parent())
    if (!c->Visible() || !c->Enabled()) return false;
  return true;
}

// The control must be its form's active control, and that form must be the screen's active form.
bool TWinControl::Focused() const {
  TCustomForm* form = GetParentForm(this);
  return form && form->ActiveControl() == this && Screen()->ActiveForm() == form;
}

// Throws EInvalidOperation when the control has no form or cannot take the focus.
void TWinControl::SetFocus() {
  TCustomForm* form = GetParentForm(this);
  if (!form) throw EInvalidOperation("Cannot focus a window that is not on a form");
  if (!CanFocus()) throw EInvalidOperation("Cannot focus a disabled or invisible window");
  form->FocusControl(this);
}

// The window system's focus and the form's active control are one fact: a
// control whose window got the focus (and still has it: the report waited in
// the queue) becomes the active control, with OnExit and OnEnter. When the
// toolkit moved the focus on by itself because the focused window was
// hidden, the active control takes it back if it can (a control hidden and
// shown again while the focus moves, as a page's form fields are).
void TWinControl::FollowWindowFocus(bool movedOnByToolkit) {
  TCustomForm* form = GetParentForm(this);
  // The check on the window focus drops a report that waited in the queue while the focus moved
  // elsewhere.
  if (!form || form == this || !handle_ || !HasWindowFocus(handle_)) return;
  TWinControl* active = form->ActiveControl();
  if (active == this) return;
  if (movedOnByToolkit && active && active->CanFocus() && active->HandleAllocated() &&
      active->handle_->widget->isVisible())
    form->FocusControl(active);
  else if (CanFocus())
    form->FocusControl(this);
}

// Counts only the windowed siblings before this control. Returns -1 without a parent or when the
// control is not among its parent's controls.
int TWinControl::TabOrder() const {
  if (!parent_) return -1;
  int order = 0;
  for (TControl* c : parent_->controls_) {
    auto* win = dynamic_cast<TWinControl*>(c);
    if (!win) continue;
    if (win == this) return order;
    ++order;
  }
  return -1;
}

// The order is clamped to the range of windowed siblings. E.g. controls [A, L (windowless), B, C]
// with C set to 0: windowed [A, B] becomes [C, A, B], and the windowed slots are refilled to give
// [C, L, A, B].
void TWinControl::SetTabOrder(int order) {
  if (!parent_) return;
  std::vector<TWinControl*> windowed;
  for (TControl* c : parent_->controls_)
    if (auto* win = dynamic_cast<TWinControl*>(c); win && win != this) windowed.push_back(win);
  order = std::clamp(order, 0, static_cast<int>(windowed.size()));
  windowed.insert(windowed.begin() + order, this);
  // Tab order is the order of the windowed children among the parent's
  // controls; windowless ones keep their places.
  auto& all = parent_->controls_;
  size_t next = 0;
  for (TControl*& c : all)
    if (dynamic_cast<TWinControl*>(c)) c = windowed[next++];
}

// Appends depth-first: each windowed child, then its own windowed descendants. The list is not
// cleared first.
void TWinControl::GetTabOrderList(std::vector<TWinControl*>& list) const {
  for (TControl* c : controls_) {
    auto* win = dynamic_cast<TWinControl*>(c);
    if (!win) continue;
    list.push_back(win);
    win->GetTabOrderList(list);
  }
}

TWinControl* TWinControl::FindNextControl(TWinControl* current, bool goForward, bool checkTabStop,
                                          bool checkParent) const {
  std::vector<TWinControl*> list;
  GetTabOrderList(list);
  if (list.empty()) return nullptr;
  int count = static_cast<int>(list.size());
  auto found = std::find(list.begin(), list.end(), current);
  // When `current` is not in the list, forward starts at the last entry so the first step wraps to
  // index 0, and backward starts at 0 so the first step wraps to the last. The loop makes `count`
  // steps, so it visits each entry at most once.
  int start = found == list.end() ? (goForward ? count - 1 : 0) : static_cast<int>(found - list.begin());
  int i = start;
  for (int step = 0; step < count; ++step) {
    i = goForward ? (i + 1) % count : (i + count - 1) % count;
    TWinControl* candidate = list[static_cast<size_t>(i)];
    if (candidate == current) continue;
    if (checkTabStop && !candidate->TabStop) continue;
    // With checkParent set, only direct children of this control qualify.
    if (checkParent && candidate->Parent() != this) continue;
    if (candidate->CanFocus()) return candidate;
  }
  return nullptr;
}

void TWinControl::SelectNext(TWinControl* current, bool goForward, bool checkTabStop) {
  // Does nothing when no control qualifies.
  if (TWinControl* next = FindNextControl(current, goForward, checkTabStop, false)) next->SetFocus();
}

// The counter never drops below zero. A realignment requested while it was raised runs once the
// last disable is lifted.
void TWinControl::EnableAlign() {
  if (align_disabled_ > 0) --align_disabled_;
  if (align_disabled_ == 0 && (ControlState & csAlignmentNeeded)) Realign();
}

// While alignment is disabled or the control is loading, the request is only marked with
// csAlignmentNeeded, for EnableAlign or Loaded to run. During AlignControls the raised counter
// turns nested requests into that mark as well.
void TWinControl::Realign(TControl* control) {
  if (HasState(csDestroying)) return;
  if (align_disabled_ > 0 || HasState(csLoading)) {
    ControlState |= csAlignmentNeeded;
    return;
  }
  ControlState &= ~csAlignmentNeeded;
  TRect rect = ClientRect();
  ++align_disabled_;  // children placed below must not start this over
  AlignControls(control, rect);
  --align_disabled_;
}

void TWinControl::AdjustClientRect(TRect&) const {}

// Alignment is held off while each child moves; EnableAlign then runs at most one pending
// realignment.
void TWinControl::ScrollBy(int deltaX, int deltaY) {
  DisableAlign();
  for (TControl* c : controls_) c->SetBounds(c->Left() + deltaX, c->Top() + deltaY, c->Width(), c->Height());
  EnableAlign();
  Invalidate();
}

// Children move only when the whole window scrolls. The surface scroll is skipped for native
// windows, for controls without a window, and for a zero move, and the area is clipped to the
// surface.
void TWinControl::ScrollWindow(int dx, int dy, const TRect* rect) {
  if (!rect) {
    for (TControl* c : controls_) c->SetBoundsInternalMove(dx, dy);
  }
  if (!handle_ || handle_->native || (dx == 0 && dy == 0)) return;
  QRect area = rect ? QRect(rect->Left, rect->Top, rect->Width(), rect->Height()) : handle_->surface.rect();
  area &= handle_->surface.rect();
  ScrollSurface(handle_, dx, dy, area);
}

// The background is erased unless the control declares itself opaque with csOpaque.
void TWinControl::Invalidate() { InvalidateRect(ClientRect(), !(ControlStyle & csOpaque)); }

void TWinControl::ShowHeldBackPaints() {
  if (!handle_ || !handle_->redraw) return;
  handle_->widget->update();
  for (TControl* c : controls_)
    if (auto* child = dynamic_cast<TWinControl*>(c)) child->ShowHeldBackPaints();
}

// Non-native windows gather the area in the invalid region, and the erase flag stays set until
// PaintWindow uses it. While redrawing is off, the area is kept but not asked for, and
// ShowHeldBackPaints asks later. The widget rectangle is shifted down by the handle's top inset.
void TWinControl::InvalidateRect(const TRect& r, bool erase) {
  if (!handle_ || HasState(csDestroying)) return;
  QRect area(r.Left, r.Top, r.Width(), r.Height());
  if (handle_->native) {
    handle_->widget->update(area);
    return;
  }
  handle_->invalid += area;
  if (erase) handle_->erase_pending = true;
  if (handle_->redraw) handle_->widget->update(area.translated(0, handle_->top_inset));
}

// The invalid part is painted now, into the retained surface, and shown at
// the window system's next turn (its own repaint may wait for that turn).
void TWinControl::Update() {
  // Skipped while the widget is hidden or a paint is under way, so a paint never starts inside
  // another.
  if (!handle_ || !handle_->widget->isVisible() || InPaint()) return;
  if (handle_->native) {
    handle_->widget->repaint();
    return;
  }
  PaintPendingPart(handle_);
  handle_->widget->update();
}

bool TWinControl::Showing() const {
  if (!Visible()) return false;
  // With no parent, a windowed control counts as not showing here.
  return parent_ ? parent_->Showing() : false;
}

// The old client size lets ClientResized detect a change. Resize fires only when the outer size
// changed.
void TWinControl::SetBounds(int left, int top, int width, int height) {
  TSize oldClient{ClientWidth(), ClientHeight()};
  const TSize oldSize{Width(), Height()};
  TControl::SetBounds(left, top, width, height);
  ClientResized(oldClient);
  if (TSize{Width(), Height()} != oldSize) Resize();
}

// Does nothing when the client size is unchanged. Otherwise anchors are applied, then alignment,
// then WM_SIZE carries the new client width and height in LParam.
void TWinControl::ClientResized(TSize oldClient) {
  TSize newClient{ClientWidth(), ClientHeight()};
  if (oldClient == newClient) return;
  ApplyAnchors(oldClient);
  Realign();
  Perform(WM_SIZE, 0, MakeLParam(newClient.cx, newClient.cy));
}

// Bounds are worked out from each child's recorded origin, size and parent client size, not from
// its current bounds. E.g. akRight alone with a recorded parent width of 200, left 150, and a new
// width of 260 gives dx 60 and left 210. With neither side anchored, the child moves by half of
// dx.
void TWinControl::ApplyAnchors(TSize) {
  TRect client = ClientRect();
  ++align_disabled_;
  for (TControl* c : controls_) {
    if (c->Align() != TAlign::alNone || c->Anchors() == (akLeft | akTop)) continue;
    // Children that have no recorded parent size yet are left where they are.
    if (c->anchor_parent_size_.cx == 0 && c->anchor_parent_size_.cy == 0) continue;
    int dx = client.Width() - c->anchor_parent_size_.cx;
    int dy = client.Height() - c->anchor_parent_size_.cy;
    int left = c->anchor_origin_.X, width = c->anchor_size_.cx;
    int top = c->anchor_origin_.Y, height = c->anchor_size_.cy;
    TAnchors a = c->Anchors();
    if ((a & akLeft) && (a & akRight)) width += dx;
    else if (a & akRight) left += dx;
    else if (!(a & akLeft)) left += dx / 2;
    if ((a & akTop) && (a & akBottom)) height += dy;
    else if (a & akBottom) top += dy;
    else if (!(a & akTop)) top += dy / 2;
    c->SetBounds(left, top, width, height);
  }
  --align_disabled_;
}

void TWinControl::SetEnabled(bool enabled) {
  TControl::SetEnabled(enabled);
  if (handle_) handle_->widget->setEnabled(enabled);
  // The own bars grey out with the window and come back as last set.
  PlaceWindowScrollBars(this);
}

TPoint TWinControl::ClientOrigin() const { return TControl::ClientOrigin(); }

void TWinControl::BoundsChanged() { SyncWindowGeometry(); }

// A top-level widget is placed in screen coordinates, raised by the inset so the interior starts
// that far below its top. A child is placed in its parent's widget, below the parent's inset.
void TWinControl::SyncWindowGeometry() {
  if (!handle_) return;
  TRect client = ClientRect();
  TRect interior = InteriorRect();
  QWidget* widget = handle_->widget;
  int inset = handle_->top_inset;
  if (widget->isWindow()) {
    TPoint origin = ClientOrigin();
    // A window the user may not size tells the window manager, which then
    // gives it no sizing border (a strip along its bottom edge).
    const QSize size(interior.Width(), interior.Height() + inset);
    widget->setMinimumSize(WindowSizable() ? QSize(0, 0) : size);
    widget->setMaximumSize(WindowSizable() ? QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX) : size);
    // When the handle records that the window system placed the window, its position and size are
    // left as they are.
    if (!handle_->placed_by_window_system)
      widget->setGeometry(origin.X, origin.Y - inset, interior.Width(), interior.Height() + inset);
  } else {
    int parentInset = parent_ && parent_->handle_ ? parent_->handle_->top_inset : 0;
    widget->setGeometry(Left(), Top() + parentInset, interior.Width(), interior.Height());
  }
  ResizeSurface(handle_, client.Width(), client.Height());
  PlaceWindowScrollBars(this);
}

void TWinControl::VisibleChanging() {}

void TWinControl::ShowOrHideWindow() {
  // Top-level windows are not shown or hidden here.
  if (!handle_ || handle_->widget->isWindow()) return;
  handle_->widget->setVisible(Visible());
}

// Raising each windowed child in list order leaves the last one on top, matching the z order of
// controls_. The window's own scroll bars are then kept above the children.
void TWinControl::OrderChanged(TControl* control) {
  if (auto* win = dynamic_cast<TWinControl*>(control); win && win->handle_) {
    // Windowed siblings stack in list order.
    for (TControl* c : controls_)
      if (auto* w = dynamic_cast<TWinControl*>(c); w && w->handle_) w->handle_->widget->raise();
    if (handle_) KeepScrollBarsOnTop(handle_);
  }
  control->Invalidate();
}

void TWinControl::Loaded() {
  TControl::Loaded();
  Realign();
}

void TWinControl::PaintWindow() {
  TCanvas& canvas = ControlCanvas(this);
  // The flag is cleared first, so one invalidation erases at most once.
  if (handle_->erase_pending) {
    handle_->erase_pending = false;
    Perform(WM_ERASEBKGND, reinterpret_cast<WPARAM>(&canvas));
  }
  Perform(WM_PAINT, reinterpret_cast<WPARAM>(&canvas));
}

void TWinControl::EraseBackground(TCanvas& canvas) {
  // The caller's brush is restored, so the later WM_PAINT finds it unchanged.
  TBrush saved = canvas.Brush();
  canvas.Brush().Color = Color();
  canvas.Brush().Style = bsSolid;
  canvas.FillRect(ClientRect());
  canvas.SetBrush(saved);
}

bool TWinControl::RouteMouseToChild(TMessage& message) {
  TPoint p = PointFromLParam(message.LParam);
  TControl* target = nullptr;
  TControl* capture = GetCaptureControl();
  if (capture) {
    // A captured windowless descendant gets the message even outside its bounds. Capture by this
    // control, by a windowed control or by a control outside this one leaves the message to this
    // control.
    if (capture == this || dynamic_cast<TWinControl*>(capture) || !ContainsControl(capture)) return false;
    target = capture;
  } else {
    target = ControlAtPos(p, false);
  }
  if (!target) return false;
  TPoint origin = target->ClientOrigin();
  TPoint mine = ClientOrigin();
  // Converts to the target's client coordinates: with this origin (100,50), the target's (110,70)
  // and p (30,40), the target gets (20,20).
  TPoint local = Point(p.X + mine.X - origin.X, p.Y + mine.Y - origin.Y);
  message.Result = target->Perform(message.Msg, message.WParam, LParamFromPoint(local));
  return true;
}

void TWinControl::WndProc(TMessage& message) {
  if (IsMouseMessage(message.Msg) && RouteMouseToChild(message)) return;
  // A window hidden or shown after it was made follows at once; without this
  // it kept the visibility it had when made.
  if (message.Msg == CM_VISIBLECHANGED) ShowOrHideWindow();
  switch (message.Msg) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
    case WM_KEYUP:
    case WM_SYSKEYUP:
    case WM_CHAR:
    case WM_SYSCHAR:
      DoKeyMessage(message);
      return;
    case CM_ENTER:
      DoEnter();
      return;
    case CM_EXIT:
      DoExit();
      return;
    // These are swallowed; the active control changes through CM_WINDOWFOCUSED, whose non-zero
    // WParam means the toolkit moved the focus on by itself.
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      return;
    case CM_WINDOWFOCUSED:
      FollowWindowFocus(message.WParam != 0);
      return;
    case CM_DIALOGKEY:
    case CM_DIALOGCHAR:
      // Offered to every child until one takes it.
      for (TControl* c : std::vector<TControl*>(controls_)) {
        message.Result = c->Perform(message.Msg, message.WParam, message.LParam);
        if (message.Result != 0) return;
      }
      return;
    case WM_ERASEBKGND:
      EraseBackground(*reinterpret_cast<TCanvas*>(message.WParam));
      message.Result = 1;
      return;
    case WM_NCHITTEST:
      message.Result = InteriorHitTest(ScreenToClient(PointFromLParam(message.LParam)));
      return;
    case WM_SETREDRAW:
      if (handle_) {
        handle_->redraw = message.WParam != 0;
        if (handle_->redraw) ShowHeldBackPaints();
      }
      return;
    default:
      TControl::WndProc(message);
  }
}

namespace {

// The control whose key-down handlers already saw the key being dispatched.
const TWinControl* g_key_down_previewed = nullptr;

}  // namespace

// The control is recorded only when the key survived its handlers, so its WM_KEYDOWN skips them
// once.
bool TWinControl::PreviewKeyDown(unsigned short& key, TShiftState shift) {
  KeyDown(key, shift);
  g_key_down_previewed = key != 0 ? this : nullptr;
  return key == 0;
}

void TWinControl::EndKeyDownPreview() { g_key_down_previewed = nullptr; }

// A handler that sets the key or character to 0 stops the message before DefaultHandler. The
// character arrives truncated to a char.
void TWinControl::DoKeyMessage(TMessage& message) {
  TShiftState shift = KeyboardState();
  switch (message.Msg) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN: {
      auto key = static_cast<unsigned short>(message.WParam);
      // A key-down already previewed by this control clears the mark instead of running the
      // handlers a second time.
      if (g_key_down_previewed == this) g_key_down_previewed = nullptr;
      else KeyDown(key, shift);
      message.WParam = key;
      if (key == 0) return;
      break;
    }
    case WM_KEYUP:
    case WM_SYSKEYUP: {
      auto key = static_cast<unsigned short>(message.WParam);
      KeyUp(key, shift);
      message.WParam = key;
      if (key == 0) return;
      break;
    }
    default: {
      char ch = static_cast<char>(message.WParam);
      KeyPress(ch);
      message.WParam = static_cast<unsigned char>(ch);
      if (ch == 0) return;
    }
  }
  DefaultHandler(message);
}

// With KeyPreview, the form's handlers see the key first; the form itself skips this step, so
// there is no recursion. OnKeyDown is not called when the form zeroed the key.
void TWinControl::KeyDown(unsigned short& key, TShiftState shift) {
  TCustomForm* form = GetParentForm(this);
  if (form && form != this && form->KeyPreview) static_cast<TWinControl*>(form)->KeyDown(key, shift);
  if (key != 0 && OnKeyDown) OnKeyDown(this, key, shift);
}

void TWinControl::KeyPress(char& key) {
  TCustomForm* form = GetParentForm(this);
  if (form && form != this && form->KeyPreview) static_cast<TWinControl*>(form)->KeyPress(key);
  if (key != 0 && OnKeyPress) OnKeyPress(this, key);
}

void TWinControl::KeyUp(unsigned short& key, TShiftState shift) {
  TCustomForm* form = GetParentForm(this);
  if (form && form != this && form->KeyPreview) static_cast<TWinControl*>(form)->KeyUp(key, shift);
  if (key != 0 && OnKeyUp) OnKeyUp(this, key, shift);
}

void TWinControl::DoEnter() {
  if (OnEnter) OnEnter(this);
}

void TWinControl::DoExit() {
  if (OnExit) OnExit(this);
}

}  // namespace lark
