/*
 * Tests of the frame browser against the fixture's host. The host's Pages map answers each request
 * and its Requests list records them in order. The tests cover one page load and the request it
 * makes, failures that come back as exceptions, options and drag handlers reaching every viewer,
 * and events set on the browser being reported from frame viewers. A plain test also checks how
 * frame dimension lists are read and divided.
 */
#include <gtest/gtest.h>

#include "platform/windows/test_driver.h"
#include "tests/frame_browser/browser_fixture.h"
#include "viewer/frame_set.h"
#include "viewer/paint_panel.h"

namespace lark {
namespace {

TEST_F(BrowserTest, OnePageFromTheHost) {
  host.Pages["http://h/a.html"] = {"<title>A</title><body>Hello"};
  int processing = 0;
  browser->OnProcessing = [&](TObject*, bool on) { processing += on ? 1 : -1; };
  // The fragment is kept out of the request: the host sees the address without "#top". The Visited
  // list, however, keeps the full address.
  browser->LoadURL("http://h/a.html#top");
  ASSERT_EQ(host.Requests.size(), 1u);
  const TRecordedRequest& r = host.Requests[0];
  EXPECT_EQ(r.Sender, browser);
  EXPECT_TRUE(r.IsGet);
  EXPECT_EQ(r.URL, "http://h/a.html");
  EXPECT_EQ(r.Query, "");
  EXPECT_FALSE(r.Reload);
  EXPECT_EQ(browser->DocumentTitle(), "A");
  EXPECT_EQ(browser->CurrentFile(), "http://h/a.html");
  ASSERT_EQ(browser->ViewerCount(), 1);
  EXPECT_EQ(browser->ActiveViewer(), browser->Viewers(0));
  // The counter adds one for each start and subtracts one for each end, so zero means every start
  // reported through OnProcessing was matched by an end.
  EXPECT_EQ(processing, 0);
  EXPECT_EQ(browser->Visited().Strings(0), "http://h/a.html#top");
}

TEST_F(BrowserTest, MissingAnswersAndEvents) {
  // The host has no page for this address, so the load throws EfvLoadError. The second try checks
  // the message text.
  EXPECT_THROW(browser->LoadURL("http://h/none"), EfvLoadError);
  try {
    browser->LoadURL("http://h/none");
  } catch (const EfvLoadError& e) {
    EXPECT_EQ(std::string(e.what()), "Can't load: http://h/none");
  }
  host.Pages["http://h/a"] = {"x"};
  browser->LoadURL("http://h/a");
  // Once the page is gone from the host, a load of the same address with a fragment fails with the
  // cache message. That message names the address without its fragment.
  host.Pages.erase("http://h/a");
  try {
    browser->LoadURL("http://h/a#b");
    ADD_FAILURE();
  } catch (const EfvLoadError& e) {
    EXPECT_EQ(std::string(e.what()), "Can't locate cache file: http://h/a");
  }
  // This entry's last field marks the page as failing. The load is expected to throw
  // std::runtime_error, and Busy must be false once the exception has left LoadURL.
  host.Pages["http://h/r"] = {"x", ThtmlFileType::ftHTML, "", true};
  EXPECT_THROW(browser->LoadURL("http://h/r"), std::runtime_error);
  EXPECT_FALSE(browser->Busy());
  // With the Ex handler removed and no plain OnGetPostRequest set, every load throws the message
  // below.
  browser->OnGetPostRequestEx = nullptr;
  try {
    browser->LoadURL("http://h/a");
    ADD_FAILURE();
  } catch (const Exception& e) {
    EXPECT_EQ(std::string(e.what()), "No OnGetPostRequest or OnGetPostRequestEx event defined");
  }
}

// The options and the drag handlers reach every viewer, viewers made later
// and the page's panel, also when a page comes back from history.
TEST_F(BrowserTest, OptionsAndDragsReachEveryViewerAndThePage) {
  EXPECT_EQ(browser->fvOptions(), TFrameViewerOptions{fvPrintMonochromeBlack | fvPrintTableBackground});
  browser->SetHistoryMaxCount(5);
  host.Pages["http://h/two.html"] = {"<frameset cols=\"*,*\"><frame src=a.html><frame src=a.html></frameset>"};
  host.Pages["http://h/a.html"] = {"a"};
  browser->LoadURL("http://h/two.html");
  // Each fv option set here is expected to show up on the viewers as the ht option of the same
  // name.
  const ThtmlViewerOptions wanted = htOverLinksActive | htNoLinkUnderline | htShowVScroll;
  browser->SetfvOptions(fvOverLinksActive | fvNoLinkUnderline | fvShowVScroll);
  auto allHave = [&](ThtmlViewerOptions options) {
    for (int i = 0; i < browser->ViewerCount(); ++i)
      if (browser->Viewers(i)->htOptions() != options) return false;
    return browser->ViewerCount() > 0;
  };
  EXPECT_TRUE(allHave(wanted));
  browser->LoadURL("http://h/a.html");  // viewers made later
  EXPECT_TRUE(allHave(wanted));
  // fvNoBorder does not reach the viewers; it only makes the page's frameset drop its bevel.
  // Removing it brings back a lowered bevel of width 2.
  browser->SetfvOptions(fvPrintTableBackground | fvNoBorder);
  EXPECT_TRUE(allHave(htPrintTableBackground));
  EXPECT_EQ(browser->CurFrameSet()->BevelOuter(), TBevelCut::bvNone);
  browser->SetfvOptions(fvPrintTableBackground);
  EXPECT_EQ(browser->CurFrameSet()->BevelOuter(), TBevelCut::bvLowered);
  EXPECT_EQ(browser->CurFrameSet()->BevelWidth(), 2);

  std::vector<TObject*> senders;
  browser->SetOnDragDrop([&](TObject* sender, TObject*, int, int) { senders.push_back(sender); });
  browser->SetOnDragOver([&](TObject* sender, TObject*, int, int, TDragState, bool& accept) {
    senders.push_back(sender);
    accept = true;
  });
  // This page was shown before the handlers were set, yet its viewers and panel must carry them
  // once it comes back from history.
  browser->GoBack();  // the two-frame page, left before the handlers came
  ASSERT_EQ(browser->ViewerCount(), 2);
  EXPECT_TRUE(allHave(htPrintTableBackground));
  bool accept = false;
  for (int i = 0; i < 2; ++i) {
    TPaintPanel& surface = browser->Viewers(i)->PaintPanel();
    ASSERT_TRUE(surface.OnDragDrop && surface.OnDragOver);
    surface.OnDragDrop(&surface, nullptr, 1, 1);
    surface.OnDragOver(&surface, nullptr, 1, 1, TDragState::dsDragMove, accept);
  }
  TbrFrameSet* page = browser->CurFrameSet();
  ASSERT_TRUE(page->OnDragDrop && page->OnDragOver);
  page->OnDragDrop(page, nullptr, 1, 1);
  // Five calls: a drop and a drag-over on each of the two viewers' panels, plus a drop on the
  // page. Every one is reported with the browser as sender.
  EXPECT_EQ(senders, std::vector<TObject*>(5, browser));
  EXPECT_TRUE(accept);
  browser->SetOnDragDrop(nullptr);
  browser->SetOnDragOver(nullptr);
  EXPECT_FALSE(page->OnDragDrop || page->OnDragOver);
  EXPECT_FALSE(browser->Viewers(0)->PaintPanel().OnDragDrop);
}

// What a host sets on the browser is heard from every frame's viewer, the
// viewer as Sender: the viewers' events, the document's and the browser's
// own mouse and keys; a double click tells the keys held.
TEST_F(BrowserTest, EventsSetOnTheBrowserAreHeardFromEveryFrame) {
  host.Pages["http://h/two.html"] = {"<frameset cols=\"*,*\"><frame src=a.html><frame src=b.html></frameset>"};
  host.Pages["http://h/a.html"] = {"<script language=x>go()</script>a"};
  host.Pages["http://h/b.html"] = {"<body>words words words"};
  std::vector<std::string> scripts;
  THTMLDocumentEvents documentEvents;
  documentEvents.OnScript = [&](TObject*, const std::string&, const std::string&, const std::string& script) {
    scripts.push_back(script);
  };
  browser->SetDocumentEvents(documentEvents);
  std::vector<std::pair<TObject*, TShiftState>> doubles;
  THTMLViewerEvents viewerEvents;
  viewerEvents.OnMouseDouble = [&](TObject* sender, TMouseButton, TShiftState shift, int, int) {
    doubles.emplace_back(sender, shift);
  };
  browser->LoadURL("http://h/two.html");
  // The events are set after the load, so the two viewers already shown must take them too.
  browser->SetViewerEvents(viewerEvents);  // the viewers shown take it too
  std::vector<TObject*> downs, keys;
  browser->OnMouseDown = [&](TObject* sender, TMouseButton, TShiftState, int, int) { downs.push_back(sender); };
  browser->OnKeyDown = [&](TObject* sender, unsigned short&, TShiftState) { keys.push_back(sender); };
  // Only a.html has a script, so OnScript is expected to be called exactly once.
  ASSERT_EQ(scripts.size(), 1u);
  EXPECT_NE(scripts[0].find("go()"), std::string::npos);
  THTMLViewer* b = browser->Viewers(1);
  // Double click at (20, 10) on b's panel with Shift held. The browser's OnMouseDown must also
  // report b as sender.
  test_driver::DoubleClick(&b->PaintPanel(), 20, 10, ssShift);
  Drain();
  ASSERT_EQ(doubles.size(), 1u);
  EXPECT_EQ(doubles[0].first, b);
  EXPECT_TRUE(doubles[0].second & ssShift);
  ASSERT_FALSE(downs.empty());
  EXPECT_EQ(downs[0], b);
  // The key press is expected to be reported exactly once, with b as sender.
  test_driver::PressKey(VK_DOWN);
  Drain();
  EXPECT_EQ(keys, std::vector<TObject*>{b});
}

TEST(FrameDimensions, ReadAndDivide) {
  // Worked example over 700: the 100 pixels come first, then the remaining 600 are split 1:2 into
  // 200 and 400. In the next line, 50% of 400 is 200, and the star takes the remaining 200.
  const auto dims = ReadFrameDimensions("100, 1*, 2*");
  ASSERT_EQ(dims.size(), 3u);
  EXPECT_EQ(DivideFrameLength(dims, 700), (std::vector<int>{100, 200, 400}));
  EXPECT_EQ(DivideFrameLength(ReadFrameDimensions("50%,*"), 400), (std::vector<int>{200, 200}));
  // Oversized values are clamped instead of overflowing: the percentage reads as -1000, the pixel
  // length as 5000, and the relative length as -99.
  EXPECT_EQ(ReadFrameDimensions("99999%,99999,99999*"), (std::vector<TFrameDimension>{-1000, 5000, -99}));
  // Forty digits with no unit are still clamped to 5000.
  EXPECT_EQ(ReadFrameDimensions(std::string(40, '9')), (std::vector<TFrameDimension>{5000}));
  std::string many;
  for (int i = 0; i < 30; ++i) many += "1*,";
  // Thirty entries with a trailing comma are read as only twenty dimensions.
  EXPECT_EQ(ReadFrameDimensions(many).size(), 20u);
  // No room: pixels scale down, nothing goes negative.
  for (int size : DivideFrameLength(ReadFrameDimensions("5000,5000,*,50%"), 0)) EXPECT_GE(size, 0);
  // 400 pixels asked for over 200 available scale by half, giving 150 and 50.
  EXPECT_EQ(DivideFrameLength(ReadFrameDimensions("300,100"), 200), (std::vector<int>{150, 50}));
}

}  // namespace
}  // namespace lark
