/*
 * Tests of how controls paint: drawing on a canvas outside Paint, answering the erase message,
 * growing a window, windowless controls drawn by their parent, WM_SETREDRAW, areas a child
 * uncovers, ProcessMessages inside a paint, and ScrollWindow. Panel counts its paints and can
 * refuse erasing, so the colours seen come from SetColor's erase or from drawing straight on the
 * canvas. Each test draws or invalidates and then reads pixels through the test driver, comparing
 * them with the constants below. A first pixel read after Show lets the initial paint finish
 * before the test changes anything.
 */
#include "platform/windows/custom_control.h"
#include "tests/platform_windows/window_fixture.h"

namespace lark {
namespace {

class Painting : public WindowTest {};

// The 0xRRGGBB values the driver reads back for clRed, clBlue and clLime.
constexpr std::uint32_t kRed = 0xFF0000, kBlue = 0x0000FF, kGreen = 0x00FF00;

// Paint draws nothing, so a Panel shows its colour through the erase and keeps whatever is drawn
// on its canvas until the next erase.
class Panel : public TCustomControl {
 public:
  using TCustomControl::TCustomControl;
  // Counts Paint calls, so a test can tell a repaint from merely showing pixels.
  int paints = 0;
  // When true, WndProc answers WM_ERASEBKGND itself and skips the base class, leaving the old
  // pixels under newly invalid areas.
  bool keepBackground = false;

 protected:
  void WndProc(TMessage& m) override {
    if (m.Msg == WM_ERASEBKGND && keepBackground) {
      m.Result = 1;  // the background is never erased
      return;
    }
    TCustomControl::WndProc(m);
  }
  void Paint() override { ++paints; }
};

// A windowless control that fills far beyond its 20x20 bounds; the test below checks that the fill
// stops at its edges.
class Swatch : public TGraphicControl {
 public:
  using TGraphicControl::TGraphicControl;

 protected:
  void Paint() override {
    Canvas().Brush().Color = clRed;
    Canvas().FillRect(Rect(0, 0, 1000, 1000));  // clipped to the control
  }
};

TEST_F(Painting, DrawingOutsideAPaintShowsAtTheNextPaint) {
  TForm form(nullptr);
  form.SetClientSize(100, 80);
  auto* panel = new Panel(&form);
  panel->SetParent(&form);
  panel->SetAlign(TAlign::alClient);
  panel->SetColor(clBlue);
  form.Show();
  EXPECT_EQ(test_driver::PixelAt(panel, 10, 10), kBlue);
  int paintsBefore = panel->paints;
  panel->Canvas().Brush().Color = clLime;
  panel->Canvas().FillRect(Rect(5, 5, 20, 20));
  // The square covers 5..19, so (10,10) is green and (30,30) stays blue.
  EXPECT_EQ(test_driver::PixelAt(panel, 10, 10), kGreen);
  EXPECT_EQ(test_driver::PixelAt(panel, 30, 30), kBlue);
  // Showing what was drawn is not a repaint: Paint did not run again.
  EXPECT_EQ(panel->paints, paintsBefore);
  panel->Invalidate();
  // Invalidate erases with the panel's blue, and Paint draws nothing, so the square is gone.
  EXPECT_EQ(test_driver::PixelAt(panel, 10, 10), kBlue);
  EXPECT_GT(panel->paints, paintsBefore);
}

TEST_F(Painting, AnEraseAnswerKeepsWhatWasThere) {
  TForm form(nullptr);
  form.SetClientSize(100, 80);
  auto* panel = new Panel(&form);
  panel->SetParent(&form);
  panel->SetAlign(TAlign::alClient);
  panel->SetColor(clBlue);
  form.Show();
  // Lets the first paint, with its blue erase, finish before erasing is turned off.
  test_driver::PixelAt(panel, 0, 0);
  panel->keepBackground = true;
  panel->Canvas().Brush().Color = clLime;
  panel->Canvas().FillRect(Rect(0, 0, 100, 80));
  // Erasing is requested, but the panel answers the erase itself, so the green drawn over the
  // whole panel stays.
  panel->InvalidateRect(Rect(0, 0, 50, 50), true);
  EXPECT_EQ(test_driver::PixelAt(panel, 10, 10), kGreen);
}

TEST_F(Painting, AGrownWindowKeepsWhatWasDrawnOnIt) {
  TForm form(nullptr);
  form.SetClientSize(100, 80);
  auto* panel = new Panel(&form);
  panel->SetParent(&form);
  panel->SetBounds(0, 0, 50, 40);
  panel->SetColor(clBlue);
  form.Show();
  test_driver::PixelAt(panel, 0, 0);
  panel->keepBackground = true;
  panel->Canvas().Brush().Color = clLime;
  panel->Canvas().FillRect(Rect(5, 5, 20, 20));
  panel->SetBounds(0, 0, 90, 70);
  // Both points lie inside the old 50x40 area, so the grown panel keeps the square and the blue
  // around it.
  EXPECT_EQ(test_driver::PixelAt(panel, 10, 10), kGreen);
  EXPECT_EQ(test_driver::PixelAt(panel, 30, 30), kBlue);
}

TEST_F(Painting, WindowlessControlsArePaintedByTheirParentClippedToThemselves) {
  TForm form(nullptr);
  form.SetClientSize(100, 80);
  form.SetColor(clBlue);
  auto* swatch = new Swatch(&form);
  swatch->SetParent(&form);
  swatch->SetBounds(10, 10, 20, 20);
  form.Show();
  // The swatch covers 10..29, so (15,15) is red and (35,15) is the form's blue.
  EXPECT_EQ(test_driver::PixelAt(&form, 15, 15), kRed);
  EXPECT_EQ(test_driver::PixelAt(&form, 35, 15), kBlue);
  swatch->Hide();
  // Hiding the swatch makes the form repaint its area in blue.
  EXPECT_EQ(test_driver::PixelAt(&form, 15, 15), kBlue);
}

// A frame set swaps its frames with redrawing off on the browser: the
// browser and the windows inside it wait, and catch up when it is on again.
TEST_F(Painting, SetRedrawOffHoldsBackTheWindowAndThoseInsideIt) {
  TForm form(nullptr);
  form.SetClientSize(100, 80);
  auto* outer = new Panel(&form);
  outer->SetParent(&form);
  outer->SetAlign(TAlign::alClient);
  auto* inner = new Panel(&form);
  inner->SetParent(outer);
  inner->SetBounds(10, 10, 40, 30);
  form.Show();
  // Settles the first paint so the counts taken next start from a painted state.
  test_driver::PixelAt(inner, 0, 0);
  int outerBefore = outer->paints, innerBefore = inner->paints;
  // WParam 0 turns redrawing off for outer; both invalidations and pixel reads then leave both
  // paint counts unchanged.
  outer->Perform(WM_SETREDRAW, 0);
  outer->Invalidate();
  inner->Invalidate();
  test_driver::PixelAt(outer, 0, 0);
  test_driver::PixelAt(inner, 0, 0);
  EXPECT_EQ(outer->paints, outerBefore);
  EXPECT_EQ(inner->paints, innerBefore);
  // WParam 1 turns redrawing back on, and both panels catch up.
  outer->Perform(WM_SETREDRAW, 1);
  test_driver::PixelAt(outer, 0, 0);
  test_driver::PixelAt(inner, 0, 0);
  EXPECT_GT(outer->paints, outerBefore);
  EXPECT_GT(inner->paints, innerBefore);
}

TEST_F(Painting, WhatAChildWindowUncoversIsPaintedByItsParent) {
  TForm form(nullptr);
  form.SetClientSize(100, 80);
  auto* outer = new Panel(&form);
  outer->SetParent(&form);
  outer->SetAlign(TAlign::alClient);
  outer->SetColor(clBlue);
  auto* inner = new Panel(&form);
  inner->SetParent(outer);
  inner->SetBounds(0, 0, 50, 80);
  inner->SetColor(clRed);
  form.Show();
  // The red child covers x 0..49, so (10,10) shows the child.
  EXPECT_EQ(test_driver::PixelAt(outer, 10, 10), kRed);
  // Invalid under the child while the rest is painted; shown once uncovered.
  outer->SetColor(clLime);
  // The recoloured panel is repainted where it shows; (60,10) is outside the child.
  EXPECT_EQ(test_driver::PixelAt(outer, 60, 10), kGreen);
  inner->SetLeft(50);
  // Moving the child to x 50 uncovers 0..49, which outer paints green, and covers (60,10) with
  // red.
  EXPECT_EQ(test_driver::PixelAt(outer, 10, 10), kGreen);
  EXPECT_EQ(test_driver::PixelAt(outer, 60, 10), kRed);
  inner->SetVisible(false);
  EXPECT_EQ(test_driver::PixelAt(outer, 60, 10), kGreen);
}

TEST_F(Painting, ProcessMessagesDoesNothingInsideAPaint) {
  class Busy : public Panel {
   public:
    using Panel::Panel;
    // The form that Paint posts to; set before the panel is shown.
    RecordingForm* target = nullptr;

   protected:
    void Paint() override {
      PostMessage(target, WM_USER + 1);
      Application()->ProcessMessages();
      delivered_inside = !target->received.empty();
    }

   public:
    // Starts true, so the check fails if Paint never ran.
    bool delivered_inside = true;
  };
  RecordingForm form(nullptr);
  form.SetClientSize(100, 80);
  auto* busy = new Busy(&form);
  busy->target = &form;
  busy->SetParent(&form);
  busy->SetAlign(TAlign::alClient);
  form.Show();
  test_driver::PixelAt(busy, 0, 0);
  // The nested ProcessMessages inside Paint delivered nothing; the message arrives at the next
  // loop outside the paint.
  EXPECT_FALSE(busy->delivered_inside);
  Application()->ProcessMessages();
  EXPECT_FALSE(form.received.empty());
}

}  // namespace
}  // namespace lark

namespace lark {
namespace {

TEST_F(Painting, ScrollWindowMovesWhatIsShownAndRepaintsTheUncoveredPart) {
  class Striped : public TCustomControl {
   public:
    using TCustomControl::TCustomControl;
    std::vector<TRect> painted;

   protected:
    void Paint() override {
      // Records each paint's clip rectangle, so the test can see which strip was repainted.
      painted.push_back(Canvas().ClipRect());
      Canvas().Brush().Color = clBlue;
      Canvas().FillRect(ClientRect());
    }
  };
  TForm form(nullptr);
  form.SetClientSize(100, 100);
  auto* view = new Striped(&form);
  view->SetParent(&form);
  view->SetAlign(TAlign::alClient);
  auto* child = new TCustomControl(&form);
  child->SetParent(view);
  child->SetBounds(0, 50, 10, 10);
  form.Show();
  test_driver::PixelAt(view, 0, 0);
  view->Canvas().Brush().Color = clRed;
  view->Canvas().FillRect(Rect(0, 20, 100, 30));  // a red band at 20..29
  view->painted.clear();
  view->ScrollWindow(0, -10);
  // Scrolling up 10 moves the band from 20..29 to 10..19; (50,25) now shows what was at (50,35),
  // which was blue.
  EXPECT_EQ(test_driver::PixelAt(view, 50, 15), kRed);
  EXPECT_EQ(test_driver::PixelAt(view, 50, 25), kBlue);
  ASSERT_FALSE(view->painted.empty());
  // The bottom 10 rows uncovered by the scroll are the last area painted.
  EXPECT_EQ(view->painted.back(), Rect(0, 90, 100, 100));
  // The scroll moves child windows too: 50 - 10 = 40.
  EXPECT_EQ(child->Top(), 40);
  // Down and to the side, the pixels move in place the other way round.
  view->Canvas().Brush().Color = clRed;
  view->Canvas().FillRect(Rect(0, 10, 100, 20));
  view->ScrollWindow(5, 10);
  EXPECT_EQ(test_driver::PixelAt(view, 50, 25), kRed);
  EXPECT_EQ(test_driver::PixelAt(view, 50, 15), kBlue);
  // (7,25) shows what was at (2,15), inside the band; x 0..4 is the uncovered strip.
  EXPECT_EQ(test_driver::PixelAt(view, 7, 25), kRed);
  EXPECT_EQ(test_driver::PixelAt(view, 2, 25), kBlue);  // the uncovered strip, painted again
}

}  // namespace
}  // namespace lark
