/*
 * Drives the viewer's scroll bars and saved positions through the ViewerTest fixture, whose paint
 * panel is the 400 by 300 viewer less 2 pixels each way and less a bar's thickness. Messages
 * posted to the bars and synthetic mouse events run through Drain, and results are checked against
 * ScrollHeight, the paint panel size, the bar ranges and the section list. GetPosition returns a
 * TViewerPosition whose upper 32 bits hold the section index plus one, and it must survive resizes
 * that rewrap text, offsets past 16 bits and lists past 32,767 entries. Extreme document heights
 * and window sizes check that the bars stay in range throughout.
 */
#include <climits>

#include "html/document_coordinates.h"
#include "html/id_name_list.h"
#include "html/id_object.h"
#include "platform/windows/message_queue.h"
#include "platform/graphics/resources.h"
#include "platform/windows/application.h"
#include "platform/windows/system_metrics.h"
#include "tests/html_viewer/viewer_fixture.h"

namespace lark {
namespace {

using Scrolling = ViewerTest;

// Each paragraph is long enough to wrap, so narrowing the view makes the page taller and moves
// every section below the change.
std::string WrappingText(int paragraphs) {
  std::string html;
  for (int i = 0; i < paragraphs; ++i)
    html += "<p>Words that wrap into more lines when the view is narrower, paragraph " + std::to_string(i);
  return html;
}

// The bars against what ScrollBars, the page and the option ask for.
TEST_F(Scrolling, TheBarsFollowTheStyleThePageAndTheOption) {
  const std::string shortPage = "<p>Short";
  const std::string longPage = LongPage(200);
  const std::string widePage = "<img src=none width=2000 height=10>";
  // Each row gives the style, the page, whether htShowVScroll is set, and the expected vertical
  // visibility, vertical enabled state and horizontal visibility; vEnabled is checked only when
  // the bar is shown.
  struct Case {
    TScrollStyle style;
    const std::string* page;
    bool showVOption;
    bool vVisible, vEnabled, hVisible;
  };
  using enum TScrollStyle;
  // A short page with the option shows a disabled vertical bar, while ssHorizontal and ssNone hide
  // it even with the option, so the style overrides htShowVScroll; the 2000-pixel-wide image
  // brings the horizontal bar only under ssBoth and ssHorizontal.
  const Case cases[] = {
      {ssBoth, &shortPage, false, false, true, false},  {ssBoth, &shortPage, true, true, false, false},
      {ssBoth, &longPage, false, true, true, false},    {ssBoth, &widePage, false, false, true, true},
      {ssVertical, &shortPage, true, true, false, false}, {ssVertical, &longPage, false, true, true, false},
      {ssVertical, &widePage, false, false, true, false}, {ssHorizontal, &longPage, true, false, true, false},
      {ssHorizontal, &widePage, false, false, true, true}, {ssNone, &longPage, false, false, true, false},
      {ssNone, &widePage, true, false, true, false},
  };
  // The system's vertical bar width, used below as the thickness of both bars.
  const int sw = GetSystemMetrics(SM_CXVSCROLL);
  for (const Case& c : cases) {
    const std::string label = "style " + std::to_string(static_cast<int>(c.style)) + " page " +
                              std::to_string(c.page->size()) + " option " + std::to_string(c.showVOption);
    viewer->SethtOptions(c.showVOption ? htShowVScroll : 0u);
    viewer->SetScrollBarsStyle(c.style);
    // Options and style are set before Load so that the layout already sees them.
    Load(*c.page);
    Drain();
    const T32ScrollBar& v = viewer->VScrollBar();
    EXPECT_EQ(v.Visible(), c.vVisible) << label;
    if (c.vVisible) {
      EXPECT_EQ(v.Enabled(), c.vEnabled) << label;
    }
    EXPECT_EQ(viewer->HScrollBar().Visible(), c.hVisible) << label;
    // The bounds: the whole document in 32 bits, a page of the view.
    const int paintHeight = viewer->PaintPanel().Height();
    EXPECT_EQ(v.Max32(), viewer->ScrollHeight()) << label;
    // Page32 is one more than the paint height: with no horizontal bar that is 300 - 2 + 1 = 299.
    EXPECT_EQ(v.Page32(), paintHeight + 1) << label;
    EXPECT_EQ(paintHeight, 300 - 2 - (c.hVisible ? sw : 0)) << label;
    EXPECT_EQ(viewer->PaintPanel().Width(), 400 - 2 - (c.vVisible ? sw : 0)) << label;
    EXPECT_EQ(viewer->HScrollBar().Max(), viewer->LayoutWidth()) << label;
    if (c.hVisible) {
      // The horizontal bar's top sits one pixel below the paint panel's height, under the frame
      // line above the panel.
      EXPECT_EQ(viewer->HScrollBar().Top(), 1 + paintHeight) << label;
    }
  }
}

TEST_F(Scrolling, BarMessagesScrollAndClamp) {
  Load(LongPage(200));
  // Two line steps of 16 pixels give 32, and the section list's YOff follows the bar.
  PostMessage(&viewer->VScrollBar(), WM_VSCROLL, SB_LINEDOWN);
  PostMessage(&viewer->VScrollBar(), WM_VSCROLL, SB_LINEDOWN);
  Drain();
  EXPECT_EQ(viewer->VScrollBarPosition(), 32);
  EXPECT_EQ(viewer->SectionList().YOff, 32);
  PostMessage(&viewer->VScrollBar(), WM_VSCROLL, SB_BOTTOM);
  Drain();
  // The last position that still fills the view: scroll height less the paint height.
  const int bottom = viewer->ScrollHeight() - viewer->PaintPanel().Height();
  EXPECT_EQ(viewer->VScrollBarPosition(), bottom);
  // Page-down at the bottom stays at the bottom, and a negative position set directly is clamped
  // to 0.
  PostMessage(&viewer->VScrollBar(), WM_VSCROLL, SB_PAGEDOWN);
  Drain();
  EXPECT_EQ(viewer->VScrollBarPosition(), bottom);
  viewer->SetVScrollBarPosition(-50);
  EXPECT_EQ(viewer->VScrollBarPosition(), 0);
}

TEST_F(Scrolling, ADraggedThumbReachesPastSixteenBits) {
  Load(LongPage(4000));
  ASSERT_GT(viewer->ScrollHeight(), 100000);
  T32ScrollBar& bar = viewer->VScrollBar();
  // Dragging the thumb 180 pixels down a bar over a document taller than 100,000 pixels must land
  // beyond 65535, so the track position has to be read in 32 bits.
  test_driver::MouseDown(&bar, TMouseButton::mbLeft, bar.Width() / 2, 20);
  test_driver::MouseMove(&bar, bar.Width() / 2, 200, ssLeft);
  test_driver::MouseUp(&bar, TMouseButton::mbLeft, bar.Width() / 2, 200);
  Drain();
  const int tracked = bar.TrackPosition32();
  EXPECT_GT(tracked, 65535);
  EXPECT_EQ(viewer->VScrollBarPosition(), tracked);
  EXPECT_EQ(viewer->SectionList().YOff, tracked);
  // The paragraph at the top of the view is the one that position names.
  int sectionY = 0, index = 0;
  ASSERT_TRUE(viewer->SectionList().FindSectionAtPosition(tracked, sectionY, index));
  // The section index is zero-based, while GetPosition carries it one-based in its upper 32 bits.
  EXPECT_EQ(static_cast<TViewerPosition>(index + 1), viewer->GetPosition() >> 32);
}

TEST_F(Scrolling, AResizeKeepsThePositionInsideTallSectionsAndLongLists) {
  // One section of 100,000 pixels between paragraphs that rewrap.
  Load(WrappingText(40) + "<p><img src=none width=10 height=100000>" + WrappingText(10));
  int sectionY = 0, index = 0;
  ASSERT_TRUE(viewer->SectionList().FindSectionAtPosition(viewer->ScrollHeight() / 2, sectionY, index));
  // Scrolling 80,000 pixels into the tall image puts the offset from its section's top above
  // 65535.
  viewer->ScrollTo(sectionY + 80000);
  const TViewerPosition before = viewer->GetPosition();
  ASSERT_TRUE(viewer->SectionList().FindSectionAtPosition(viewer->VScrollBarPosition(), sectionY, index));
  const int offset = viewer->VScrollBarPosition() - sectionY;
  ASSERT_GT(offset, 65535);
  // Narrowing to 250 rewraps the paragraphs above and moves the image's section; the position and
  // the offset inside that section must both stay the same.
  viewer->SetBounds(0, 0, 250, 300);
  Drain();
  EXPECT_EQ(viewer->GetPosition(), before);
  ASSERT_TRUE(viewer->SectionList().FindSectionAtPosition(viewer->VScrollBarPosition(), sectionY, index));
  EXPECT_EQ(viewer->VScrollBarPosition() - sectionY, offset);

  // More than 32,767 entries in the position list.
  Load(LongPage(40000));
  ASSERT_EQ(viewer->SectionList().PositionList.size(), 40000u);
  // Entry 39000 is saved as 39001 in the upper half, past the 32,767 a signed 16-bit count
  // reaches, and the 3-pixel offset checks the lower half.
  TSectionBase* target = viewer->SectionList().PositionList[39000];
  viewer->ScrollTo(target->GetYPosition() + 3);
  const TViewerPosition far = viewer->GetPosition();
  EXPECT_EQ(far >> 32, 39001);
  viewer->SetBounds(0, 0, 400, 200);
  Drain();
  EXPECT_EQ(viewer->GetPosition(), far);
  EXPECT_EQ(viewer->VScrollBarPosition(), target->GetYPosition() + 3);
}

// A window that changes width after a jump (a window manager placing the
// window, the user resizing it) keeps the anchor at the top, until the
// reader scrolls away from it.
TEST_F(Scrolling, AResizeKeepsTheAnchorJumpedTo) {
  // The text before the anchor wraps, so each width moves TARGET to a different Y.
  Load(WrappingText(40) + "<p>Words before the target wrap into more lines when the view is narrower, words "
       "before the target wrap into more lines <span id=t>TARGET</span> here." + WrappingText(40));
  ASSERT_TRUE(viewer->JumpToAnchor("#t"));
  auto* anchor = dynamic_cast<TIDObject*>(
      viewer->SectionList().IDNameList->GetObject(viewer->SectionList().IDNameList->IndexOf("t")));
  ASSERT_NE(anchor, nullptr);
  // After each resize the view's top must follow the anchor to its new Y rather than keep the old
  // pixel position.
  for (const int width : {250, 180, 400}) {
    viewer->SetBounds(0, 0, width, 300);
    Drain();
    EXPECT_EQ(viewer->VScrollBarPosition(), anchor->GetYPosition()) << width;
  }
  // Scrolling 40 pixels past the anchor ends the jump's hold, and the later resize keeps this
  // position instead.
  viewer->ScrollTo(anchor->GetYPosition() + 40);
  const TViewerPosition away = viewer->GetPosition();
  viewer->SetBounds(0, 0, 250, 300);
  Drain();
  EXPECT_EQ(viewer->GetPosition(), away);
}

TEST_F(Scrolling, ExtremeSizesKeepTheBarsConsistent) {
  // Taller than the engine counts: the sums saturate and the bars agree.
  std::string huge;
  // 1500 images of 1,000,000 pixels each sum to 1.5e9 before the line breaks, so the height has to
  // be held at kMaxDocumentCoordinate.
  for (int i = 0; i < 1500; ++i) huge += "<img src=none width=5 height=1000000><br>";
  Load(huge);
  EXPECT_LE(viewer->ScrollHeight(), kMaxDocumentCoordinate);
  EXPECT_GT(viewer->ScrollHeight(), 1000000);
  // INT_MAX clamps to the last full view.
  viewer->ScrollTo(INT_MAX);
  EXPECT_EQ(viewer->VScrollBarPosition(), viewer->ScrollHeight() - viewer->PaintPanel().Height());
  EXPECT_EQ(viewer->VScrollBar().Max32(), viewer->ScrollHeight());
  // Setting the position to itself and reading a pixel run the position conversion and a paint
  // near the limit; the test only needs both to complete.
  viewer->SetPosition(viewer->GetPosition());
  (void)Pixel(50, 50);

  // A 1 x 1 viewer, then a hundred resizes in a row.
  Load(LongPage(300));
  // A 1 x 1 viewer leaves less than the 2-pixel frame, and the paint width clamps to 0 rather than
  // going negative.
  viewer->SetBounds(0, 0, 1, 1);
  Drain();
  EXPECT_EQ(viewer->PaintPanel().Width(), 0);
  (void)Pixel(0, 0);
  for (int i = 0; i < 100; ++i) {
    // Sizes cycle through 50 to 399 wide and 20 to 299 high, i = 1 giving 87 x 73; the checks run
    // before Drain, so the state between posted messages is checked too.
    viewer->SetBounds(0, 0, 50 + (i * 37) % 350, 20 + (i * 53) % 280);
    EXPECT_LE(viewer->VScrollBarPosition(), std::max(0, viewer->ScrollHeight() - viewer->PaintPanel().Height()));
    EXPECT_EQ(viewer->VScrollBar().Max32(), viewer->ScrollHeight());
  }
  // Once the queue is empty, no layout may still be flagged as running.
  Drain();
  EXPECT_FALSE(viewer->Processing());
}

TEST_F(Scrolling, LayoutTurnsTheIBeamIntoTheTextCursor) {
  // Layout replaces crIBeam with kTextCursor, which the screen loads from the resource named
  // "1006"; the last check proves that resource exists.
  viewer->SetCursor(crIBeam);
  Load("<p>Text");
  EXPECT_EQ(viewer->Cursor(), kTextCursor);
  EXPECT_EQ(Screen()->CursorResource(kTextCursor), "1006");
  EXPECT_TRUE(FindResource("1006").has_value());
}

}  // namespace
}  // namespace lark
