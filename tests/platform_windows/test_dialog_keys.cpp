/*
 * Tests keyboard handling in dialogs: DialogKeys adds an edit box, a default OK button and a
 * cancel button to the FormTest form. RunWithKeys shows the form modally and sends scripted keys
 * once it is on screen. The tests cover Enter and Escape, typed-ahead keys that follow the focus,
 * key forwarding, Tab and arrow navigation, WM_GETDLGCODE, accelerators, edit limits, and check
 * and radio buttons.
 */
#include "platform/windows/button.h"
#include "platform/windows/check_box.h"
#include "platform/windows/edit.h"
#include "platform/windows/label.h"
#include "tests/platform_windows/window_fixture.h"

namespace lark {
namespace {

class DialogKeys : public FormTest {
 protected:
  void SetUp() override {
    FormTest::SetUp();
    // The edit is added first; the Tab test expects it to be the form's first tab stop.
    edit = Add<TEdit>(10, 10);
    ok = Add<TButton>(10, 50);
    ok->SetCaption("&OK");
    // As the default button, OK is what Enter clicks when the focus isn't on another button.
    ok->SetDefault(true);
    // Clicking OK ends ShowModal with mrOk.
    ok->ModalResult = mrOk;
    cancel = Add<TButton>(100, 50);
    cancel->SetCaption("Cancel");
    // Cancel makes Escape click this button.
    cancel->Cancel = true;
    cancel->ModalResult = mrCancel;
  }
  template <typename T>
  T* Add(int left, int top) {
    // The control is created with the form as owner and set as its parent, at the given position.
    auto* c = new T(form.get());
    c->SetParent(form.get());
    c->SetLeft(left);
    c->SetTop(top);
    return c;
  }
  // The callback is registered before ShowModal, because ShowModal doesn't return until a button
  // sets a modal result.
  int RunWithKeys(std::function<void()> keys) {
    test_driver::OnModalShown([keys](TCustomForm*) { keys(); });
    return form->ShowModal();
  }
  TEdit* edit = nullptr;
  TButton* ok = nullptr;
  TButton* cancel = nullptr;
};

TEST_F(DialogKeys, EnterClicksTheDefaultButtonAndEscapeTheCancelButton) {
  int okClicks = 0;
  ok->OnClick = [&](TObject*) { ++okClicks; };
  EXPECT_EQ(RunWithKeys([] {
              test_driver::TypeText("héllo");
              test_driver::PressKey(VK_RETURN);
            }),
            mrOk);
  EXPECT_EQ(okClicks, 1);
  // The non-ASCII letter reaches the edit intact before Enter closes the form.
  EXPECT_EQ(edit->GetText(), "héllo");
  EXPECT_EQ(RunWithKeys([] { test_driver::PressKey(VK_ESCAPE); }), mrCancel);
}

// Keys typed ahead, before the program took the ones before them, follow
// the focus those moved: after Tab into a second edit box, and into a dialog
// that a key opened.
TEST_F(DialogKeys, KeysTypedAheadGoWhereTheFocusHasGone) {
  auto* second = Add<TEdit>(10, 30);
  second->SetTabOrder(1);
  TForm prompt(nullptr);
  auto* answer = new TEdit(&prompt);
  answer->SetParent(&prompt);
  // KeyPreview lets the form see F5 first; setting key to 0 consumes it before it reaches the
  // edit.
  form->OnKeyDown = [&](TObject*, unsigned short& key, TShiftState) {
    if (key != VK_F5) return;
    key = 0;
    prompt.Show();
  };
  form->KeyPreview = true;
  form->Show();
  edit->SetFocus();
  test_driver::TypeText("ab");
  test_driver::PressKey(VK_TAB);
  test_driver::TypeText("cd");
  test_driver::PressKey(VK_F5);
  test_driver::TypeText("ef");
  // The queued keys are handled only here, after all of them were typed.
  Application()->ProcessMessages();
  EXPECT_EQ(edit->GetText(), "ab");
  EXPECT_EQ(second->GetText(), "cd");
  EXPECT_EQ(answer->GetText(), "ef");
}

// An edit box leaves Page Down to nobody; the toolkit would hand the key on
// to the windows around the edit, which must not take it as their own.
TEST_F(DialogKeys, AKeyTheEditLeavesIsNotQueuedAgainForTheForm) {
  int editKeys = 0, formKeys = 0;
  edit->OnKeyDown = [&](TObject*, unsigned short& key, TShiftState) { editKeys += key == VK_NEXT; };
  form->OnKeyDown = [&](TObject*, unsigned short& key, TShiftState) { formKeys += key == VK_NEXT; };
  form->Show();
  edit->SetFocus();
  test_driver::PressKey(VK_NEXT);
  Application()->ProcessMessages();
  EXPECT_EQ(editKeys, 1);
  EXPECT_EQ(formKeys, 0);
}

// The focus is left on Cancel and the form hidden, so the modal run starts with Cancel focused and
// Enter clicks it rather than the default OK.
TEST_F(DialogKeys, EnterOnAnotherFocusedButtonClicksThatOne) {
  form->Show();
  cancel->SetFocus();
  form->Hide();
  EXPECT_EQ(RunWithKeys([] { test_driver::PressKey(VK_RETURN); }), mrCancel);
}

TEST_F(DialogKeys, TabMovesTheFocusInTabOrderUnlessTheControlWantsIt) {
  form->Show();
  EXPECT_EQ(form->ActiveControl(), edit);  // the first tab stop on activation
  test_driver::PressKey(VK_TAB);
  Application()->ProcessMessages();
  EXPECT_EQ(form->ActiveControl(), ok);
  // Shift+Tab walks the tab order backwards.
  test_driver::PressKey(VK_TAB, ssShift);
  Application()->ProcessMessages();
  EXPECT_EQ(form->ActiveControl(), edit);
  // An edit keeps its arrows; on a button they move between siblings.
  test_driver::PressKey(VK_RIGHT);
  Application()->ProcessMessages();
  EXPECT_EQ(form->ActiveControl(), edit);
  ok->SetFocus();
  test_driver::PressKey(VK_RIGHT);
  Application()->ProcessMessages();
  EXPECT_EQ(form->ActiveControl(), cancel);
}

TEST_F(DialogKeys, AControlAnsweringWantArrowsKeepsThem) {
  // Answering WM_GETDLGCODE with DLGC_WANTARROWS keeps the form from using arrow keys to move the
  // focus.
  class ArrowBox : public TCheckBox {
   public:
    using TCheckBox::TCheckBox;
    int arrows = 0;

   protected:
    void WndProc(TMessage& m) override {
      if (m.Msg == WM_GETDLGCODE) {
        m.Result = DLGC_WANTARROWS;
        return;
      }
      if (m.Msg == WM_KEYDOWN && m.WParam == VK_DOWN) ++arrows;
      TCheckBox::WndProc(m);
    }
  };
  auto* box = Add<ArrowBox>(10, 100);
  form->Show();
  box->SetFocus();
  test_driver::PressKey(VK_DOWN);
  Application()->ProcessMessages();
  EXPECT_EQ(form->ActiveControl(), box);
  EXPECT_EQ(box->arrows, 1);
}

TEST_F(DialogKeys, AcceleratorsClickButtonsAndFocusLabelTargets) {
  auto* label = Add<TLabel>(10, 150);
  label->SetCaption("&Name:");
  auto* name = Add<TEdit>(60, 150);
  // The label's & letter moves the focus to its FocusControl.
  label->SetFocusControl(name);
  int okClicks = 0;
  ok->OnClick = [&](TObject*) { ++okClicks; };
  form->Show();
  test_driver::PressKey('N', ssAlt);
  Application()->ProcessMessages();
  EXPECT_EQ(form->ActiveControl(), name);
  test_driver::PressKey('O', ssAlt);
  Application()->ProcessMessages();
  EXPECT_EQ(okClicks, 1);
}

TEST_F(DialogKeys, PasswordAndMaxLengthHoldForTypedText) {
  // Typed text stops at three characters; the password character changes only what is shown.
  edit->SetMaxLength(3);
  edit->SetPasswordChar('*');
  form->Show();
  edit->SetFocus();
  test_driver::TypeText("secret");
  Application()->ProcessMessages();
  EXPECT_EQ(edit->GetText(), "sec");
}

TEST_F(DialogKeys, CheckBoxesToggleWithSpaceAndRadioButtonsExcludeEachOther) {
  auto* box = Add<TCheckBox>(10, 100);
  auto* a = Add<TRadioButton>(150, 100);
  auto* b = Add<TRadioButton>(150, 130);
  form->Show();
  box->SetFocus();
  test_driver::PressKey(VK_SPACE);
  Application()->ProcessMessages();
  EXPECT_TRUE(box->Checked());
  a->SetChecked(true);
  // Clicking b unchecks a, its sibling under the same parent.
  test_driver::Click(b, 3, 3);
  Application()->ProcessMessages();
  EXPECT_TRUE(b->Checked());
  EXPECT_FALSE(a->Checked());
}

}  // namespace
}  // namespace lark
