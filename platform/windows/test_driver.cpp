/*
 * Drives the toolkit's widgets the way a user would, for tests, and reads back what the toolkit
 * shows. Mouse, wheel and key input are built as toolkit events and sent synchronously to the
 * widget the window system would deliver them to. The held mouse buttons are kept between calls.
 * Queries look at the active popup, the modal dialog, tool tips, cursors and grabbed pixels. A
 * second part keeps hooks a test installs in function-local statics: answers for message boxes,
 * popup menus and common dialogs, a modal-shown handler and a capture of program starts. The
 * layer's Answer* and Intercept* calls return false while their hook is empty. Reset empties every
 * hook and releases the buttons.
 */
#include "platform/windows/test_driver.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDialog>
#include <QDoubleSpinBox>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QStyleOptionMenuItem>
#include <QToolTip>
#include <QWheelEvent>

#include "platform/windows/application.h"
#include "platform/windows/form.h"
#include "platform/windows/qt_bridge.h"

namespace lark {
namespace {

// Each hook lives in a function-local static made on first use; an empty function means no test
// has installed it.
std::function<void(TCustomForm*)>& ModalHandler() {
  static std::function<void(TCustomForm*)> handler;
  return handler;
}
std::function<int(const std::string&, TMsgDlgType, TMsgDlgButtons)>& BoxAnswer() {
  static std::function<int(const std::string&, TMsgDlgType, TMsgDlgButtons)> answer;
  return answer;
}
// Filled only when a box hook answers, for LastMessageBoxCaption.
std::string& LastCaption() {
  static std::string caption;
  return caption;
}
std::function<TMenuItem*(TPopupMenu*, TPoint)>& MenuAnswer() {
  static std::function<TMenuItem*(TPopupMenu*, TPoint)> answer;
  return answer;
}

std::function<bool(TCommonDialog*)>& DialogAnswer() {
  static std::function<bool(TCommonDialog*)> answer;
  return answer;
}
std::function<void(const std::string&, const std::vector<std::string>&)>& StartCapture() {
  static std::function<void(const std::string&, const std::vector<std::string>&)> capture;
  return capture;
}

// Only Shift, Ctrl and Alt carry over; any other bits of the shift state are dropped.
Qt::KeyboardModifiers Modifiers(TShiftState shift) {
  Qt::KeyboardModifiers modifiers;
  if (shift & ssShift) modifiers |= Qt::ShiftModifier;
  if (shift & ssCtrl) modifiers |= Qt::ControlModifier;
  if (shift & ssAlt) modifiers |= Qt::AltModifier;
  return modifiers;
}

// mbLeft and every other button become the left button.
Qt::MouseButton QtButton(TMouseButton button) {
  switch (button) {
    case TMouseButton::mbRight:
      return Qt::RightButton;
    case TMouseButton::mbMiddle:
      return Qt::MiddleButton;
    default:
      return Qt::LeftButton;
  }
}

// Buttons held down across calls, so that a move or wheel event after MouseDown reports the button
// as pressed.
Qt::MouseButtons g_buttons;

// The window under a control's client point: the control's own window, or
// for a windowless control its parent's, then the deepest child window there.
QWidget* WidgetAt(TControl* control, TPoint screen) {
  TWinControl* win = dynamic_cast<TWinControl*>(control);
  if (!win) win = control->Parent();
  QWidget* widget = WidgetOf(win);
  if (!widget) return nullptr;
  // childAt takes a point in the widget's own coordinates, hence the conversion from screen
  // coordinates first.
  QPoint local = widget->mapFromGlobal(QPoint(screen.X, screen.Y));
  QWidget* child = widget->childAt(local);
  return child ? child : widget;
}

void SendMouse(TControl* control, QEvent::Type type, Qt::MouseButton button, int x, int y, TShiftState shift) {
  // The client point goes to the screen, so the event lands in whichever child widget lies there,
  // not necessarily the control's own.
  TPoint screen = control->ClientToScreen(Point(x, y));
  QWidget* widget = WidgetAt(control, screen);
  if (!widget) return;
  // A click activates the window it lands in, as a desktop's window manager
  // does, before the toolkit gives the focus on click.
  if (type == QEvent::MouseButtonPress && widget->isEnabled() && !widget->isActiveWindow())
    QApplication::setActiveWindow(widget->window());
  // A double-click event presses the button again, because the toolkit's sequence is press,
  // release, double-click, release; in DoubleClick the held set goes {L}, {}, {L}, {}.
  if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick) g_buttons |= button;
  // A release takes its own button out, so the event's button state no longer includes it.
  if (type == QEvent::MouseButtonRelease) g_buttons &= ~Qt::MouseButtons(button);
  QPointF global(screen.X, screen.Y);
  QPointF local = widget->mapFromGlobal(global.toPoint());
  QMouseEvent event(type, local, global, button, g_buttons, Modifiers(shift));
  // sendEvent runs the widget's handlers before returning; nothing passes through the event queue.
  QCoreApplication::sendEvent(widget, &event);
}

// Keys go where the window system sends them: the widget with the keyboard
// focus, else the active window. A key comes after what the window system
// already holds (a window shown is activated, the focus restored in it);
// sockets are left alone, as the program may be inside a network wait.
QWidget* KeyTarget() {
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents | QEventLoop::ExcludeSocketNotifiers);
  // A person types into the window they see in front: a modal box once it
  // showed, else the window the layer brought to the front when none is
  // active (the headless platform has no window manager, and a window
  // manager activates a new window only some time after it maps).
  TCustomForm* front = Screen()->ActiveForm();
  QWidget* window = WidgetOf(front);
  if (window && window->isVisible() && window != QApplication::activeWindow() &&
      (front->Modal() || !QApplication::activeWindow()))
    QApplication::setActiveWindow(window);
  // The focus widget first, else the active window; both may be null, and SendKey then drops the
  // key.
  if (QWidget* focus = QApplication::focusWidget()) return focus;
  return QApplication::activeWindow();
}

int QtKey(unsigned short key) {
  // Letters and digits use the same codes (uppercase ASCII) in both schemes and pass through
  // unchanged.
  if ((key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9')) return key;
  // Both the function keys and their toolkit keys run consecutively, so the offset carries over:
  // VK_F1 + 4 gives Qt::Key_F5, for 24 keys.
  if (key >= VK_F1 && key <= VK_F1 + 23) return Qt::Key_F1 + (key - VK_F1);
  switch (key) {
    case VK_RETURN: return Qt::Key_Return;
    case VK_ESCAPE: return Qt::Key_Escape;
    case VK_TAB: return Qt::Key_Tab;
    case VK_BACK: return Qt::Key_Backspace;
    case VK_SPACE: return Qt::Key_Space;
    case VK_LEFT: return Qt::Key_Left;
    case VK_RIGHT: return Qt::Key_Right;
    case VK_UP: return Qt::Key_Up;
    case VK_DOWN: return Qt::Key_Down;
    case VK_PRIOR: return Qt::Key_PageUp;
    case VK_NEXT: return Qt::Key_PageDown;
    case VK_HOME: return Qt::Key_Home;
    case VK_END: return Qt::Key_End;
    case VK_INSERT: return Qt::Key_Insert;
    case VK_DELETE: return Qt::Key_Delete;
    case VK_SHIFT: return Qt::Key_Shift;
    case VK_CONTROL: return Qt::Key_Control;
    case VK_MENU: return Qt::Key_Alt;
    default: return Qt::Key_unknown;
  }
}

QString KeyText(unsigned short key, TShiftState shift) {
  // With Ctrl or Alt held, the event carries only the key code and modifiers and no text.
  if (shift & (ssCtrl | ssAlt)) return QString();
  // A letter is lowercase unless Shift is held: 'A' alone gives "a", with Shift "A". Digits ignore
  // Shift.
  if (key >= 'A' && key <= 'Z') return QString(QChar((shift & ssShift) ? key : key - 'A' + 'a'));
  if (key >= '0' && key <= '9') return QString(QChar(key));
  switch (key) {
    case VK_RETURN: return QStringLiteral("\r");
    case VK_ESCAPE: return QString(QChar(0x1B));
    case VK_TAB: return QStringLiteral("\t");
    case VK_BACK: return QStringLiteral("\b");
    case VK_SPACE: return QStringLiteral(" ");
    default: return QString();
  }
}

void SendKey(QEvent::Type type, int qtKey, TShiftState shift, const QString& text) {
  QWidget* widget = KeyTarget();
  if (!widget) return;
  // The event has no native scan code; the widget sees only the key, the modifiers and the text.
  QKeyEvent event(type, qtKey, Modifiers(shift), text);
  QCoreApplication::sendEvent(widget, &event);
}

}  // namespace

namespace test_driver {

void MouseMove(TControl* control, int x, int y, TShiftState shift) {
  SendMouse(control, QEvent::MouseMove, Qt::NoButton, x, y, shift);
}

void MouseDown(TControl* control, TMouseButton button, int x, int y, TShiftState shift) {
  SendMouse(control, QEvent::MouseButtonPress, QtButton(button), x, y, shift);
}

void MouseUp(TControl* control, TMouseButton button, int x, int y, TShiftState shift) {
  SendMouse(control, QEvent::MouseButtonRelease, QtButton(button), x, y, shift);
}

void DoubleClick(TControl* control, int x, int y, TShiftState shift) {
  // The double-click event stands in for the second press of the toolkit's four-event sequence.
  MouseDown(control, TMouseButton::mbLeft, x, y, shift);
  MouseUp(control, TMouseButton::mbLeft, x, y, shift);
  SendMouse(control, QEvent::MouseButtonDblClick, Qt::LeftButton, x, y, shift);
  MouseUp(control, TMouseButton::mbLeft, x, y, shift);
}

void Click(TControl* control, int x, int y) {
  MouseDown(control, TMouseButton::mbLeft, x, y);
  MouseUp(control, TMouseButton::mbLeft, x, y);
}

void Wheel(TControl* control, int x, int y, int delta) {
  TPoint screen = control->ClientToScreen(Point(x, y));
  QWidget* widget = WidgetAt(control, screen);
  if (!widget) return;
  QPointF global(screen.X, screen.Y);
  // The wheel turns only vertically, with no pixel delta and no modifiers; the held buttons come
  // from g_buttons.
  QWheelEvent event(widget->mapFromGlobal(global.toPoint()), global, QPoint(), QPoint(0, delta), g_buttons,
                    Qt::NoModifier, Qt::NoScrollPhase, false);
  QCoreApplication::sendEvent(widget, &event);
}

void KeyDown(unsigned short key, TShiftState shift) {
  SendKey(QEvent::KeyPress, QtKey(key), shift, KeyText(key, shift));
}

// A release carries no text.
void KeyUp(unsigned short key, TShiftState shift) { SendKey(QEvent::KeyRelease, QtKey(key), shift, QString()); }

void PressKey(unsigned short key, TShiftState shift) {
  KeyDown(key, shift);
  KeyUp(key, shift);
}

void TypeText(const std::string& text) {
  QString unicode = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
  for (QChar ch : unicode) {
    // Each character goes as a press with Key_unknown and the character as its text, so a widget
    // receives text without a key code.
    SendKey(QEvent::KeyPress, Qt::Key_unknown, 0, QString(ch));
    SendKey(QEvent::KeyRelease, Qt::Key_unknown, 0, QString());
  }
}

void SetCursorPos(TPoint screenPoint) { Mouse()->SetCursorPos(screenPoint); }

void ActivateWindow(TCustomForm* form) {
  QWidget* widget = WidgetOf(form);
  if (!widget) return;
  // Cleared so that this activation counts as the user's own switch and not as one the layer
  // caused.
  form->Handle()->activation_expected = false;
  // The window system makes it the active window, which restores the
  // keyboard focus in it; a window already active hears it again.
  if (QApplication::activeWindow() != widget) {
    // setActiveWindow delivers the activation itself.
    QApplication::setActiveWindow(widget);
    return;
  }
  // Setting an already active window changes nothing, so the activation event is sent by hand to
  // make the window handle it again.
  QEvent event(QEvent::WindowActivate);
  QCoreApplication::sendEvent(widget, &event);
}

bool IsActiveWindow(TCustomForm* form) {
  QWidget* widget = WidgetOf(form);
  return widget && QApplication::activeWindow() == widget;
}

void SetApplicationActive(bool active) { Application()->SetActive(active); }

void OpenDropDown(TWinControl* combo) {
  auto* box = qobject_cast<QComboBox*>(WidgetOf(combo));
  if (!box) return;
  box->showPopup();
  // Lets the list show and lay out before it is rendered.
  QCoreApplication::processEvents();
  // grab renders the view into a pixmap, which runs its paint; the picture itself is discarded.
  box->view()->grab();
  box->hidePopup();
  // A window manager gives the window back the keyboard when the list
  // closes; the headless platform has none.
  box->window()->activateWindow();
}

// The entry of a form's menu bar at a path of captions, or null.
static QAction* MenuBarEntry(TCustomForm* form, const std::string& path) {
  QWidget* window = WidgetOf(form);
  // Only a menu bar that is a direct child of the window counts.
  auto* bar = window ? window->findChild<QMenuBar*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
  if (!bar) return nullptr;
  QList<QAction*> actions = bar->actions();
  QAction* found = nullptr;
  // "File/Open" is searched as "File", then "Open" in File's menu, by exact text. When two entries
  // share a caption, the last one wins.
  for (const QString& caption : QString::fromStdString(path).split(QLatin1Char('/'))) {
    found = nullptr;
    for (QAction* action : actions)
      if (action->text() == caption) found = action;
    if (!found) return nullptr;
    if (found->menu()) actions = found->menu()->actions();
  }
  return found;
}

bool ChooseMenuBarEntry(TCustomForm* form, const std::string& path) {
  QAction* found = MenuBarEntry(form, path);
  if (!found) return false;
  // trigger emits the action's triggered signal without opening any menu.
  found->trigger();
  return true;
}

std::string ShownHint() {
  // Applies any pending show or hide of the tool tip first; the result is empty while none shows.
  QCoreApplication::processEvents();
  return QToolTip::isVisible() ? QToolTip::text().toStdString() : std::string();
}

void ResizeWindow(TCustomForm* form, int width, int height) {
  if (QWidget* widget = WidgetOf(form)) widget->resize(width, height);
}

TRect DismissPopupMenu() {
  auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
  if (!menu) return TRect{};
  QRect shown = menu->geometry();
  menu->close();
  // The toolkit's right() and bottom() are inclusive, hence +1: a 100-pixel-wide menu at x 10 has
  // right() 109 and yields a right edge of 110.
  return Rect(shown.left(), shown.top(), shown.right() + 1, shown.bottom() + 1);
}

bool AcceptToolkitDialog() {
  // activeModalWidget is the topmost modal widget; anything that is not a QDialog counts as no
  // dialog.
  auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
  if (!dialog) return false;
  dialog->accept();
  return true;
}

bool RejectToolkitDialog() {
  auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
  if (!dialog) return false;
  dialog->reject();
  return true;
}

bool SetToolkitDialogNumber(const std::string& field, double value) {
  auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
  // field is the spin box's object name, searched among all of the dialog's descendants.
  auto* number = dialog ? dialog->findChild<QDoubleSpinBox*>(QString::fromStdString(field)) : nullptr;
  if (!number) return false;
  number->setValue(value);
  return true;
}

TRect ToolkitDialogBounds() {
  auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
  if (!dialog) return TRect{};
  const QRect frame = dialog->frameGeometry();
  // The frame geometry includes the window frame, unlike WindowGeometry.
  return Rect(frame.left(), frame.top(), frame.left() + frame.width(), frame.top() + frame.height());
}

std::vector<std::int64_t> PopupMenuPictures() {
  std::vector<std::int64_t> pictures;
  auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
  if (!menu) return pictures;
  for (QAction* action : menu->actions()) {
    // Separators are skipped, so index i is the i-th non-separator entry; -1 marks an entry
    // without a picture.
    if (action->isSeparator()) continue;
    if (action->icon().isNull()) {
      pictures.push_back(-1);
      continue;
    }
    QImage image = action->icon().pixmap(16, 16).toImage();
    // The centre pixel of the 16x16 picture as RGB with alpha masked off: a solid red picture
    // gives 0xFF0000.
    pictures.push_back(image.pixel(image.width() / 2, image.height() / 2) & 0xFFFFFF);
  }
  return pictures;
}

// The toolkit paints a menu entry from the options its menu gives it.
struct TMenuOptions : QMenu {
  using QMenu::initStyleOption;
};

static std::vector<std::string> MenuMarks(QMenu* menu) {
  std::vector<std::string> marks;
  if (!menu) return marks;
  for (QAction* action : menu->actions()) {
    if (action->isSeparator()) continue;
    // Filled the way the menu fills it for painting. initStyleOption is protected; a pointer to it
    // taken through TMenuOptions, whose using-declaration makes it public, is applied to the menu
    // itself.
    QStyleOptionMenuItem option;
    (menu->*&TMenuOptions::initStyleOption)(&option, action);
    // An empty string for an unchecked or uncheckable entry, "radio" for a checked exclusive
    // entry, "check" otherwise.
    if (option.checkType == QStyleOptionMenuItem::NotCheckable || !option.checked) marks.emplace_back();
    else marks.emplace_back(option.checkType == QStyleOptionMenuItem::Exclusive ? "radio" : "check");
  }
  return marks;
}

std::vector<std::string> PopupMenuMarks() { return MenuMarks(qobject_cast<QMenu*>(QApplication::activePopupWidget())); }

std::vector<std::string> MenuBarMarks(TCustomForm* form, const std::string& path) {
  QAction* entry = MenuBarEntry(form, path);
  // The path must end at an entry with a submenu; otherwise the list is empty.
  return MenuMarks(entry ? entry->menu() : nullptr);
}

void ChangeWindowState(TCustomForm* form, TWindowState state) {
  QWidget* widget = WidgetOf(form);
  if (!widget) return;
  // Any state other than maximized or minimized becomes the normal state.
  widget->setWindowState(state == TWindowState::wsMaximized   ? Qt::WindowMaximized
                         : state == TWindowState::wsMinimized ? Qt::WindowMinimized
                                                              : Qt::WindowNoState);
}

bool ShownMinimized(TCustomForm* form) {
  QWidget* widget = WidgetOf(form);
  return widget && widget->isMinimized();
}

void ClickCloseBox(TCustomForm* form) {
  QWidget* widget = WidgetOf(form);
  if (!widget) return;
  // Sent straight to the widget, so its closeEvent runs as it would for the frame's close button.
  QCloseEvent event;
  QCoreApplication::sendEvent(widget, &event);
}

bool FrameHasCloseBox(TCustomForm* form) {
  QWidget* widget = WidgetOf(form);
  // Reads only the hint in the window flags, not what a window manager draws.
  return widget && (widget->windowFlags() & Qt::WindowCloseButtonHint);
}

bool InstallFont(const std::string& fileName) {
  // addApplicationFont returns a font id, or -1 when the file could not be loaded.
  return QFontDatabase::addApplicationFont(QString::fromStdString(fileName)) >= 0;
}

std::string ShownApplicationName() { return QGuiApplication::applicationDisplayName().toStdString(); }

TCursor ShownCursor(TWinControl* window) {
  // An application override cursor is shown over every widget's own cursor, so it wins.
  if (const QCursor* forced = QGuiApplication::overrideCursor()) return CursorNumberOf(*forced);
  QWidget* widget = WidgetOf(window);
  // Without WA_SetCursor the widget never had a cursor set and shows an inherited one, reported as
  // crDefault.
  if (!widget || !widget->testAttribute(Qt::WA_SetCursor)) return crDefault;
  return CursorNumberOf(widget->cursor());
}

std::uint32_t CursorPixel(TCursor cursor, int x, int y) {
  // Converted to ARGB32, so pixel returns an ARGB value whatever the pixmap's format; x and y must
  // lie inside the cursor's picture.
  return QtCursor(cursor).pixmap().toImage().convertToFormat(QImage::Format_ARGB32).pixel(x, y);
}

TPoint CursorHotSpot(TCursor cursor) {
  const QPoint hotSpot = QtCursor(cursor).hotSpot();
  return TPoint{hotSpot.x(), hotSpot.y()};
}

// True when the focus is on the control's widget or on any widget inside it.
bool HasKeyboardFocus(TWinControl* control) {
  QWidget* focus = QApplication::focusWidget();
  QWidget* widget = WidgetOf(control);
  return focus && widget && (focus == widget || widget->isAncestorOf(focus));
}

// Unlike KeyTarget's pass, this one also delivers user input and socket notifications.
void PumpWindowSystem() { QCoreApplication::processEvents(QEventLoop::AllEvents); }

TRect ShownScreenRect(TControl* control) {
  auto* window = dynamic_cast<TWinControl*>(control);
  TWinControl* owner = window ? window : control->Parent();
  QWidget* widget = WidgetOf(owner);
  if (!widget || !widget->isVisible()) return TRect{};
  // A windowless control lies at its bounds in its parent's client area,
  // which starts below the window's menu bar.
  const QPoint client = widget->mapToGlobal(QPoint(0, owner->Handle()->top_inset));
  const int left = client.x() + (window ? 0 : control->Left());
  const int top = client.y() + (window ? 0 : control->Top());
  return Rect(left, top, left + control->ClientWidth(), top + control->ClientHeight());
}

std::uint32_t PixelAt(TWinControl* control, int x, int y) {
  QWidget* widget = WidgetOf(control);
  if (!widget) return 0;
  // x and y are widget coordinates, which include any rows above the client area. Grabbing a 1x1
  // rectangle renders just that pixel; a missing widget or empty grab gives 0, the same as black.
  QImage shown = widget->grab(QRect(x, y, 1, 1)).toImage();
  return shown.isNull() ? 0 : (shown.pixel(0, 0) & 0xFFFFFF);
}

bool SaveWindowPicture(TWinControl* control, const std::string& fileName) {
  QWidget* widget = WidgetOf(control);
  return widget && widget->grab().save(QString::fromStdString(fileName), "PNG");
}

// Each setter replaces the previous hook; an empty function removes it.
void OnModalShown(std::function<void(TCustomForm*)> handler) { ModalHandler() = std::move(handler); }

void AnswerMessageBoxes(std::function<int(const std::string&, TMsgDlgType, TMsgDlgButtons)> answer) {
  BoxAnswer() = std::move(answer);
}

void AnswerPopupMenus(std::function<TMenuItem*(TPopupMenu*, TPoint)> answer) { MenuAnswer() = std::move(answer); }

void AnswerDialogs(std::function<bool(TCommonDialog*)> answer) { DialogAnswer() = std::move(answer); }

void CaptureStarts(std::function<void(const std::string&, const std::vector<std::string>&)> capture) {
  StartCapture() = std::move(capture);
}

void Reset() {
  DialogAnswer() = nullptr;
  StartCapture() = nullptr;
  ModalHandler() = nullptr;
  BoxAnswer() = nullptr;
  MenuAnswer() = nullptr;
  // Releases every held button, so the next test starts with none pressed.
  g_buttons = Qt::NoButton;
}

std::string LastMessageBoxCaption() { return LastCaption(); }

}  // namespace test_driver

void NotifyModalShown(TCustomForm* form) {
  // The hook is copied before the call, so it may replace or clear itself while it runs.
  if (auto handler = ModalHandler()) handler(form);
}

bool AnswerMessageBox(const std::string& text, const std::string& caption, TMsgDlgType type,
                      TMsgDlgButtons buttons, int& result) {
  if (!BoxAnswer()) return false;
  // The caption is recorded only when a hook answers; the hook itself gets the text, type and
  // buttons but not the caption.
  LastCaption() = caption;
  result = BoxAnswer()(text, type, buttons);
  return true;
}

bool AnswerPopupMenu(TPopupMenu* menu, TPoint screenPoint, TMenuItem*& choice) {
  if (!MenuAnswer()) return false;
  // Whatever the hook returns, null included, becomes the choice, and the call still reports true.
  choice = MenuAnswer()(menu, screenPoint);
  return true;
}

bool AnswerDialog(TCommonDialog* dialog, bool& confirmed) {
  if (!DialogAnswer()) return false;
  // The hook's answer says whether the dialog counts as confirmed.
  confirmed = DialogAnswer()(dialog);
  return true;
}

// True while a capture hook is set.
bool InterceptsStarts() { return static_cast<bool>(StartCapture()); }

bool InterceptStart(const std::string& program, const std::vector<std::string>& arguments) {
  // With no capture hook this returns false; otherwise the hook receives the program and
  // arguments, and the result is true.
  if (!StartCapture()) return false;
  StartCapture()(program, arguments);
  return true;
}

}  // namespace lark
