#include "platform/windows/window_owner.h"

#include <QWidget>
#include <QWindow>

#include "platform/windows/application.h"
#include "platform/windows/form.h"
#include "platform/windows/qt_bridge.h"

namespace lark {
namespace {

// True when `window` is `owner` or among the windows it belongs to.
bool OwnsOrIs(const QWindow* window, const QWindow* owner) {
  for (const QWindow* w = owner; w; w = w->transientParent())
    if (w == window) return true;
  return false;
}

}  // namespace

QWidget* OwnerWindowFor(const QWidget* window) {
  for (TCustomForm* form : {Screen()->ActiveForm(), Application()->MainForm()}) {
    if (!form || form->Parent() || !form->HandleAllocated() || !form->Showing()) continue;
    QWidget* owner = WidgetOf(form);
    if (owner == window || !owner->isVisible() || !owner->windowHandle()) continue;
    if (window->windowHandle() && OwnsOrIs(window->windowHandle(), owner->windowHandle())) continue;
    return owner;
  }
  return nullptr;
}

Qt::WindowFlags OwnedWindowFlags(Qt::WindowFlags flags, bool owned) {
  const Qt::WindowType type = static_cast<Qt::WindowType>(int(flags & Qt::WindowType_Mask));
  if (owned && type == Qt::Window) return (flags & ~Qt::WindowType_Mask) | Qt::Dialog;
  if (!owned && (type == Qt::Dialog || type == Qt::Tool)) return (flags & ~Qt::WindowType_Mask) | Qt::Window;
  return flags;
}

void SetWindowFlags(QWidget* window, Qt::WindowFlags flags) {
  if (flags == window->windowFlags()) return;
  // A change of type makes the toolkit move a window it has placed back to
  // where it was with its frame counted in: the window manager then puts the
  // frame there and the window lower by the caption. The layer places its
  // windows without the frame, and does so before it shows them.
  if (!window->isVisible()) window->setAttribute(Qt::WA_Moved, false);
  window->setWindowFlags(flags);
}

void GiveWindowOwner(QWidget* window) {
  QWidget* owner = OwnerWindowFor(window);
  const Qt::WindowFlags flags = OwnedWindowFlags(window->windowFlags(), owner != nullptr);
  // A change of type makes the toolkit set the window up again, which
  // forgets its owner: the type first.
  SetWindowFlags(window, flags);
  if (!owner) return;
  window->winId();  // the window system's window, to hang the owner on
  window->windowHandle()->setTransientParent(owner->windowHandle());
}

}  // namespace lark
