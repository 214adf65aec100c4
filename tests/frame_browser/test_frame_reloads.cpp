// Frames that load again and again: nested framesets refreshing, frames
// restored to their FRAME tag's address, refresh timers across history.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/windows/timer.h"
#include "tests/frame_browser/browser_fixture.h"

namespace lark {
namespace {

// A page of two frames, the first holding a nested frameset of two.
class ReloadTest : public BrowserTest {
 protected:
  void SetUp() override {
    BrowserTest::SetUp();
    browser->SetHistoryMaxCount(10);
    browser->SetfvOptions(browser->fvOptions() | fvMetaRefresh);
    Page("http://h/top.html",
         "<frameset cols=\"*,*\"><frame name=outer src=sub/nest.html><frame src=side.html></frameset>");
    Page("http://h/side.html", "side");
    NestedPage("1; url=http://h/sub/nest.html");
    for (const char* name : {"a", "b", "x", "y"}) Page(std::string("http://h/sub/") + name + ".html", name);
  }
  void Page(const std::string& url, const std::string& html) { host.Pages[url] = {html}; }
  void NestedPage(const std::string& refresh) {
    Page("http://h/sub/nest.html", "<meta http-equiv=refresh content=\"" + refresh +
                                       "\"><frameset rows=\"*,*\"><frame name=a src=a.html>"
                                       "<frame name=b src=b.html></frameset>");
  }
  [[nodiscard]] TbrFrame* Named(const std::string& name) const { return browser->CurFrameSet()->FindFrame(name); }
  [[nodiscard]] std::vector<std::string> RequestedURLs() const {
    std::vector<std::string> urls;
    for (const auto& r : host.Requests) urls.push_back(r.URL);
    return urls;
  }
  // The nested frameset's refresh, as its timer runs it.
  void RefreshNested() {
    TbrSubFrameSet* nested = Named("outer")->FrameSet();
    ASSERT_NE(nested, nullptr);
    ASSERT_NE(nested->RefreshTimer(), nullptr);
    ASSERT_TRUE(nested->RefreshTimer()->Enabled());
    host.Requests.clear();
    nested->RefreshTimer()->Fire();
  }
  static std::string FramesOf(int count) {
    std::string rows, frames;
    for (int i = 0; i < count; ++i) {
      rows += i ? ",*" : "*";
      frames += "<frame src=x.html>";
    }
    return "<frameset rows=\"" + rows + "\">" + frames + "</frameset>";
  }
};

// Frames that only history entries hold leave their room to the page: a
// refreshing nested frameset loads all its frames however often it comes.
TEST_F(ReloadTest, NestedFramesetRefreshedTwoHundredTimesLoadsEveryFrameEachTime) {
  browser->LoadURL("http://h/top.html");
  const std::vector<std::string> each{"http://h/sub/nest.html", "http://h/sub/a.html", "http://h/sub/b.html"};
  for (int i = 0; i < 200; ++i) {
    RefreshNested();
    ASSERT_EQ(RequestedURLs(), each) << "refresh " << i;
    ASSERT_EQ(host.Requests[0].Sender, Named("outer"));
    ASSERT_TRUE(host.Requests[0].Reload);
    if (i % 50 == 0) Drain();
  }
  EXPECT_EQ(browser->CurFrameSet()->CountFrames(), 4);
  EXPECT_EQ(browser->ViewerCount(), 3);
}

// Loading a frame's own address again brings every frame inside it back to
// its FRAME tag's document, also when one of them changes the page's list
// of frames while the others wait their turn.
TEST_F(ReloadTest, FramesInsideAFrameComeBackToTheirOwnDocuments) {
  Page("http://h/sub/a.html", FramesOf(3));
  browser->LoadURL("http://h/top.html");
  ASSERT_EQ(browser->CurFrameSet()->CountFrames(), 7);
  for (int round = 0; round < 2; ++round) {
    Named("a")->LoadFrameURL("http://h/sub/x.html", "", "", "", "", true, true, false);
    Named("b")->LoadFrameURL("http://h/sub/y.html", "", "", "", "", true, true, false);
    ASSERT_EQ(browser->CurFrameSet()->CountFrames(), 4);
    host.Requests.clear();
    Named("outer")->LoadFrameURL("http://h/sub/nest.html", "", "", "", "", true, true, false);
    EXPECT_EQ(Named("a")->Source, "http://h/sub/a.html") << round;
    EXPECT_EQ(Named("b")->Source, "http://h/sub/b.html") << round;
    EXPECT_EQ(std::ranges::count(RequestedURLs(), "http://h/sub/b.html"), 1) << round;
    // The second round grows the page past every list of frames it had.
    Page("http://h/sub/a.html", FramesOf(12));
  }
  EXPECT_EQ(browser->CurFrameSet()->CountFrames(), 16);
}

// A nested frameset's address is its frame's: a relative refresh resolves
// there, an empty one reloads the frame's own document, and both load into
// that frame.
TEST_F(ReloadTest, NestedRefreshResolvesAgainstItsFrame) {
  NestedPage("1; url=nest.html#top");
  browser->LoadURL("http://h/top.html");
  NestedPage("1");
  RefreshNested();
  ASSERT_FALSE(host.Requests.empty());
  EXPECT_EQ(host.Requests[0].URL, "http://h/sub/nest.html");
  EXPECT_EQ(host.Requests[0].Sender, Named("outer"));
  EXPECT_EQ(Named("outer")->Destination, "#top");
  RefreshNested();
  ASSERT_FALSE(host.Requests.empty());
  EXPECT_EQ(host.Requests[0].URL, "http://h/sub/nest.html");
  EXPECT_EQ(host.Requests[0].Sender, Named("outer"));
  EXPECT_EQ(browser->CurrentFile(), "http://h/top.html");
}

// A step back in a frame leaves the document whose refresh was due: the
// refresh must not load over the frameset the frame shows again.
TEST_F(ReloadTest, FrameStepBackStopsTheRefreshOfTheDocumentLeft) {
  Page("http://h/sub/x.html", "<meta http-equiv=refresh content=\"1; url=y.html\">x");
  browser->LoadURL("http://h/top.html");
  TbrFrame* outer = Named("outer");
  outer->LoadFrameURL("http://h/sub/x.html", "", "", "", "", true, true, false);
  ASSERT_NE(outer->Viewer(), nullptr);
  ASSERT_NE(outer->RefreshTimer(), nullptr);
  ASSERT_TRUE(outer->RefreshTimer()->Enabled());
  browser->GoBack();
  ASSERT_NE(outer->FrameSet(), nullptr);
  EXPECT_FALSE(outer->RefreshTimer()->Enabled());
  EXPECT_EQ(outer->Source, "http://h/sub/nest.html");
}

}  // namespace
}  // namespace lark
