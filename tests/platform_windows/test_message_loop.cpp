/*
 * Tests of the application's message queue, driven through a recording form and the test driver:
 * posting against sending, nested ProcessMessages, peeking and removing queued input, message
 * hooks and the OnMessage filter, deferred freeing, timers, idle handling and failing handlers.
 * Each test posts or injects messages, pumps the loop once or until a deadline, and then checks
 * what callbacks counted or what the form recorded. A RecordingForm's answers map a message number
 * to a handler, and its received list holds the delivered messages in order. That list already
 * holds a message when its handler runs, so expectations are written as whole sequences.
 */
#include <chrono>
#include <cstdlib>
#include <memory>

#include "platform/windows/timer.h"
#include "tests/platform_windows/window_fixture.h"

namespace lark {
namespace {

using Clock = std::chrono::steady_clock;

class MessageLoop : public WindowTest {};

TEST_F(MessageLoop, PostedMessagesArriveInOrderAfterThePostingHandlerReturns) {
  RecordingForm form(nullptr);
  std::vector<UINT> seenInsideHandler;
  form.answers[WM_USER + 1] = [&](TMessage&) {
    PostMessage(&form, WM_USER + 3);
    PostMessage(&form, WM_USER + 4);
    // Taken after posting +3 and +4 but before returning: it holds only +1, so posted messages
    // wait in the queue and never run inside the handler that posts them.
    seenInsideHandler = form.received;
  };
  PostMessage(&form, WM_USER + 1);
  PostMessage(&form, WM_USER + 2);
  Application()->ProcessMessages();
  EXPECT_EQ(seenInsideHandler, (std::vector<UINT>{WM_USER + 1}));
  // +3 and +4 are queued behind +2, which was posted before the loop started.
  EXPECT_EQ(form.received, (std::vector<UINT>{WM_USER + 1, WM_USER + 2, WM_USER + 3, WM_USER + 4}));
}

// Trace: +1 runs at depth 1, posts +2 and nests the loop; +2 runs at depth 2 with two messages
// received, so it posts +1; that +1 runs at depth 2, posts +2 and nests again; this +2 runs at
// depth 3, sees four received and posts nothing.
TEST_F(MessageLoop, ProcessMessagesInsideAHandlerDeliversAtOnceAndNests) {
  RecordingForm form(nullptr);
  int depth = 0, deepest = 0;
  form.answers[WM_USER + 1] = [&](TMessage&) {
    ++depth;
    deepest = std::max(deepest, depth);
    PostMessage(&form, WM_USER + 2);
    Application()->ProcessMessages();
    --depth;
  };
  form.answers[WM_USER + 2] = [&](TMessage&) {
    ++depth;
    deepest = std::max(deepest, depth);
    if (form.received.size() < 4) PostMessage(&form, WM_USER + 1);
    --depth;
  };
  PostMessage(&form, WM_USER + 1);
  Application()->ProcessMessages();
  EXPECT_EQ(form.received, (std::vector<UINT>{WM_USER + 1, WM_USER + 2, WM_USER + 1, WM_USER + 2}));
  EXPECT_EQ(deepest, 3);
}

TEST_F(MessageLoop, SendMessageRunsAtOnceAndReturnsTheAnswer) {
  RecordingForm form(nullptr);
  form.answers[WM_USER + 9] = [](TMessage& m) { m.Result = static_cast<LRESULT>(m.WParam * 2); };
  // SendMessage skips the queue and returns the handler's Result: 21 * 2 = 42.
  EXPECT_EQ(SendMessage(&form, WM_USER + 9, 21), 42);
}

TEST_F(MessageLoop, QueuedClicksCanBePeekedAndRemoved) {
  RecordingForm form(nullptr);
  form.SetBounds(10, 10, 200, 150);
  form.Show();
  int downs = 0;
  form.OnMouseDown = [&](TObject*, TMouseButton, TShiftState, int, int) { ++downs; };
  test_driver::Click(&form, 20, 20);
  PostMessage(&form, WM_USER + 5);
  TMsg msg;
  // PM_NOREMOVE leaves the button-down queued, so its point can be read and the message still
  // removed below.
  ASSERT_TRUE(PeekMessage(msg, form.Handle(), WM_LBUTTONDOWN, WM_LBUTTONDOWN, PM_NOREMOVE));
  EXPECT_EQ(PointFromLParam(msg.lParam), Point(20, 20));
  // Removes every queued message from WM_LBUTTONDOWN through WM_MBUTTONDBLCLK for this window; the
  // posted user message lies outside that range and stays.
  while (PeekMessage(msg, form.Handle(), WM_LBUTTONDOWN, WM_MBUTTONDBLCLK, PM_REMOVE)) {
  }
  Application()->ProcessMessages();
  // The click was removed before dispatch, so OnMouseDown never runs, and the user message is all
  // the form receives.
  EXPECT_EQ(downs, 0);
  EXPECT_EQ(form.received, (std::vector<UINT>{WM_USER + 5}));
}

TEST_F(MessageLoop, HooksAndOnMessageSeeQueuedInput) {
  RecordingForm form(nullptr);
  form.SetBounds(0, 0, 200, 150);
  form.Show();
  std::vector<UINT> hooked, filtered;
  // The hook and the OnMessage filter both see each message taken from the queue, whether it was
  // injected input or posted.
  HHOOK hook = SetWindowsHookEx(WH_GETMESSAGE, [&](int code, const TMsg& m) {
    if (code == HC_ACTION) hooked.push_back(m.message);
  });
  Application()->OnMessage = [&](TMsg& m, bool& handled) {
    filtered.push_back(m.message);
    handled = m.message == WM_KEYDOWN;  // the control never sees it
  };
  unsigned short keySeen = 0;
  form.OnKeyDown = [&](TObject*, unsigned short& key, TShiftState) { keySeen = key; };
  test_driver::MouseMove(&form, 5, 5);
  test_driver::KeyDown('A');
  test_driver::Wheel(&form, 5, 5, -120);
  PostMessage(&form, WM_VSCROLL, SB_LINEDOWN);
  Application()->ProcessMessages();
  // Unhooked before the checks and before the test returns, so the hook never outlives the locals
  // it captures by reference.
  UnhookWindowsHookEx(hook);
  for (UINT m : {static_cast<UINT>(WM_MOUSEMOVE), static_cast<UINT>(WM_KEYDOWN), static_cast<UINT>(WM_CHAR),
                 static_cast<UINT>(WM_MOUSEWHEEL), static_cast<UINT>(WM_VSCROLL)}) {
    EXPECT_NE(std::find(hooked.begin(), hooked.end(), m), hooked.end()) << m;
    EXPECT_NE(std::find(filtered.begin(), filtered.end(), m), filtered.end()) << m;
  }
  // OnMessage marked the key-down handled, so the form's OnKeyDown never ran.
  EXPECT_EQ(keySeen, 0);
}

TEST_F(MessageLoop, AHookThatRemovesItselfWhileCalledIsSafe) {
  int calls = 0;
  HHOOK hook = nullptr;
  // hook is captured by reference and assigned before any message is processed, so the callback
  // unhooks the right handle; only the first of the two posted messages reaches it.
  hook = SetWindowsHookEx(WH_GETMESSAGE, [&](int, const TMsg&) {
    ++calls;
    UnhookWindowsHookEx(hook);
  });
  RecordingForm form(nullptr);
  PostMessage(&form, WM_USER + 1);
  PostMessage(&form, WM_USER + 2);
  Application()->ProcessMessages();
  EXPECT_EQ(calls, 1);
}

// A frame's viewer, freed after the dispatch that let it go, lets go of
// more as it goes.
class DefersAnotherWhenFreed : public TObject {
 public:
  // Defers another object while deferred objects are being freed, so freeing at exit must accept
  // new entries during teardown.
  ~DefersAnotherWhenFreed() override { FreeAfterDispatch(std::make_unique<TObject>()); }
};

TEST_F(MessageLoop, ObjectsStillWaitingToBeFreedWhenTheProgramEndsGoCleanly) {
  // Runs in a child process that exits with an object still waiting to be freed; the exit code
  // must be 0, and any output is accepted.
  EXPECT_EXIT(
      {
        FreeAfterDispatch(std::make_unique<DefersAnotherWhenFreed>());
        std::exit(0);
      },
      ::testing::ExitedWithCode(0), "");
}

// The form is destroyed while a message for it is still queued; the test passes if ProcessMessages
// drops the message without crashing.
TEST_F(MessageLoop, MessagesForADestroyedWindowAreDropped) {
  auto form = std::make_unique<RecordingForm>(nullptr);
  PostMessage(form.get(), WM_USER + 1);
  form.reset();
  Application()->ProcessMessages();  // must not reach freed memory
  SUCCEED();
}

TEST_F(MessageLoop, TimerWithIntervalZeroNeverFires) {
  TTimer timer(nullptr);
  int fired = 0;
  timer.OnTimer = [&](TObject*) { ++fired; };
  timer.SetInterval(0);
  auto end = Clock::now() + std::chrono::milliseconds(500);
  while (Clock::now() < end) Application()->ProcessMessages();
  EXPECT_EQ(fired, 0);
}

TEST_F(MessageLoop, TimerFiresThroughTheQueueAndStopsWhenDisabled) {
  TTimer timer(nullptr);
  int fired = 0;
  std::vector<UINT> seen;
  Application()->OnMessage = [&](TMsg& m, bool&) { seen.push_back(m.message); };
  timer.SetInterval(20);
  timer.OnTimer = [&](TObject*) {
    // At 20 ms the 400 ms window allows about twenty ticks; disabling on the third keeps the count
    // at exactly 3.
    if (++fired == 3) timer.SetEnabled(false);
  };
  auto end = Clock::now() + std::chrono::milliseconds(400);
  while (Clock::now() < end) Application()->ProcessMessages();
  EXPECT_EQ(fired, 3);
  EXPECT_NE(std::find(seen.begin(), seen.end(), static_cast<UINT>(WM_TIMER)), seen.end());
}

TEST_F(MessageLoop, AFreedTimerLeavesNoWaitingTick) {
  auto timer = std::make_unique<TTimer>(nullptr);
  timer->SetInterval(1);
  int fired = 0;
  timer->OnTimer = [&](TObject*) { ++fired; };
  auto end = Clock::now() + std::chrono::milliseconds(30);
  while (Clock::now() < end) test_driver::PumpWindowSystem();
  timer.reset();
  Application()->ProcessMessages();
  EXPECT_EQ(fired, 0);
}

TEST_F(MessageLoop, IdleRunsWhenTheQueueIsEmpty) {
  int idles = 0;
  Application()->OnIdle = [&](TObject*, bool& done) {
    ++idles;
    done = false;  // do not sleep
  };
  // With the queue empty, HandleMessage runs OnIdle once; done = false makes it return instead of
  // waiting for input.
  Application()->HandleMessage();
  EXPECT_EQ(idles, 1);
}

}  // namespace
}  // namespace lark

namespace lark {
namespace {

TEST_F(MessageLoop, AFailingHandlerIsReportedAndTheLoopGoesOn) {
  RecordingForm form(nullptr);
  form.answers[WM_USER + 1] = [](TMessage&) { throw EInvalidOperation("broken handler"); };
  std::string reported;
  Application()->OnException = [&](TObject*, const std::exception& error) { reported = error.what(); };
  PostMessage(&form, WM_USER + 1);
  PostMessage(&form, WM_USER + 2);
  Application()->ProcessMessages();
  // Cleared before the test ends, so the handler's reference to the local string does not outlive
  // it.
  Application()->OnException = nullptr;
  EXPECT_EQ(reported, "broken handler");
  // The throwing handler is reported through OnException and +2 is still delivered.
  EXPECT_EQ(form.received, (std::vector<UINT>{WM_USER + 1, WM_USER + 2}));
}

}  // namespace
}  // namespace lark
