/*
 * Shows message boxes. MessageBox first lets AnswerMessageBox supply a result, and then no window
 * is made. Otherwise it builds a QMessageBox with the requested buttons and turns the
 * application's own message loop until the box closes, then maps the pressed standard button back
 * to a modal result. MessageDlg takes its caption from the dialog type, and ShowMessage is
 * MessageDlg with only OK, no icon and the application's title.
 */
#include "platform/windows/dialogs.h"

#include <QMessageBox>

#include "platform/windows/application.h"
#include "platform/windows/control_types.h"
#include "platform/windows/form.h"
#include "platform/windows/gui_application.h"
#include "platform/windows/qt_bridge.h"
#include "platform/windows/test_driver.h"
#include "platform/windows/window_owner.h"

namespace lark {
namespace {

struct ButtonMap {
  TMsgDlgBtn button;
  QMessageBox::StandardButton qt;
  int result;
};

// One row per button of the set, in the order they are added to the box; the same rows map the
// pressed Qt button back to a result.
constexpr ButtonMap kButtons[] = {
    {mbYes, QMessageBox::Yes, mrYes},       {mbNo, QMessageBox::No, mrNo},
    {mbOK, QMessageBox::Ok, mrOk},          {mbCancel, QMessageBox::Cancel, mrCancel},
    {mbAbort, QMessageBox::Abort, mrAbort}, {mbRetry, QMessageBox::Retry, mrRetry},
    {mbIgnore, QMessageBox::Ignore, mrIgnore},
};

QMessageBox::Icon IconOf(TMsgDlgType type) {
  switch (type) {
    case TMsgDlgType::mtWarning:
      return QMessageBox::Warning;
    case TMsgDlgType::mtError:
      return QMessageBox::Critical;
    case TMsgDlgType::mtInformation:
      return QMessageBox::Information;
    case TMsgDlgType::mtConfirmation:
      return QMessageBox::Question;
    default:
      return QMessageBox::NoIcon;
  }
}

// Any other type, mtCustom included, takes the application's title as the caption.
std::string CaptionOf(TMsgDlgType type) {
  switch (type) {
    case TMsgDlgType::mtWarning:
      return "Warning";
    case TMsgDlgType::mtError:
      return "Error";
    case TMsgDlgType::mtInformation:
      return "Information";
    case TMsgDlgType::mtConfirmation:
      return "Confirm";
    default:
      return Application()->Title();
  }
}

}  // namespace

int MessageBox(const std::string& text, const std::string& caption, TMsgDlgType type, TMsgDlgButtons buttons) {
  int result = mrNone;
  if (AnswerMessageBox(text, caption, type, buttons, result)) return result;
  EnsureGuiApplication();
  QMessageBox box(IconOf(type), QString::fromStdString(caption), QString::fromStdString(text));
  for (const ButtonMap& b : kButtons)
    if (buttons & b.button) box.addButton(b.qt);
  GiveWindowOwner(&box);
  // Every window of the program waits for the answer.
  box.setWindowModality(Qt::ApplicationModal);
  // The box runs in the layer's own loop, so posted messages and timers go on.
  box.open();
  box.raise();
  box.activateWindow();
  while (box.isVisible() && !Application()->Terminated()) Application()->HandleMessage();
  QAbstractButton* pressed = box.clickedButton();
  for (const ButtonMap& b : kButtons)
    if (pressed && box.standardButton(pressed) == b.qt) return b.result;
  // No known button was pressed, for example when the box was closed by its frame or the loop
  // ended on termination: mrCancel if Cancel was offered, else mrNone.
  return (buttons & mbCancel) ? mrCancel : mrNone;
}

int MessageDlg(const std::string& text, TMsgDlgType type, TMsgDlgButtons buttons) {
  return MessageBox(text, CaptionOf(type), type, buttons);
}

void ShowMessage(const std::string& text) { MessageDlg(text, TMsgDlgType::mtCustom, mbOK); }

}  // namespace lark
