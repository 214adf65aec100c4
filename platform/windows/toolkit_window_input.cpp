#include "platform/windows/toolkit_window_input.h"

#include <QApplication>
#include <QInputEvent>
#include <QWidget>

#include "platform/windows/application.h"
#include "platform/windows/qt_bridge.h"

namespace lark {
namespace {

UINT MessageOf(QEvent::Type type) {
  switch (type) {
    case QEvent::KeyPress: return WM_KEYDOWN;
    case QEvent::MouseButtonPress: return WM_LBUTTONDOWN;
    case QEvent::MouseMove: return WM_MOUSEMOVE;
    case QEvent::Wheel: return WM_MOUSEWHEEL;
    default: return 0;
  }
}

class TToolkitInputWatch : public QObject {
 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    const UINT message = MessageOf(event->type());
    auto* widget = message && watched->isWidgetType() ? static_cast<QWidget*>(watched) : nullptr;
    // The layer's own windows queue their input themselves; what the layer
    // sends the toolkit's widgets itself is no user's. (An event passed up
    // to a widget's parents is counted again: activity all the same.)
    if (!widget || dynamic_cast<TWindowWidget*>(widget->window()) || !event->spontaneous()) return false;
    TMsg msg;
    msg.message = message;
    msg.keyState = KeyboardState();
    EnqueueMessage(msg);
    return false;
  }
};

}  // namespace

void WatchToolkitWindowInput() {
  static TToolkitInputWatch* watch = nullptr;  // lives as long as the toolkit
  if (watch) return;
  watch = new TToolkitInputWatch;
  watch->setParent(qApp);
  qApp->installEventFilter(watch);
}

}  // namespace lark
