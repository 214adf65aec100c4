/*
 * Tests how a frame browser follows links, targets, history steps, form submissions and meta
 * refreshes against a fake host. The host serves pages from `host.Pages` and records every request
 * it receives in `host.Requests`, so each test loads pages, acts through a viewer's click or
 * submit handler or the browser's history calls, then inspects the recorded requests and the
 * frames' sources. The fixture fills in a shared set of pages before each test, and each test may
 * add pages of its own before loading.
 */
#include <gtest/gtest.h>

#include "html/form_controls_simple.h"
#include "html/section_list.h"
#include "platform/windows/button.h"
#include "platform/windows/test_driver.h"
#include "platform/windows/timer.h"
#include "tests/frame_browser/browser_fixture.h"
#include "viewer/paint_panel.h"

namespace lark {
namespace {

// Fixture whose pages form a two-frame set. The frames are named "One" and "two", and every child
// page links plainly to three.html and to four.html with target ONE.
class NavigationTest : public BrowserTest {
 protected:
  void SetUp() override {
    BrowserTest::SetUp();
    // A cap of 10 leaves room for every step these tests take, so none is dropped while a test
    // walks back and forward.
    browser->SetHistoryMaxCount(10);
    host.Pages["http://h/top.html"] = {
        "<frameset cols=\"*,*\"><frame src=one.html name=One><frame src=two.html name=two></frameset>"};
    // The four child pages differ only in their leading word, so a frame's `Source` is the only
    // sign of which one it shows.
    for (const char* name : {"one", "two", "three", "four"})
      host.Pages[std::string("http://h/") + name + ".html"] = {
          std::string("<body>") + name + " <a href=three.html>3</a> <a href=four.html target=ONE>4</a>"};
    // a.html holds one link to another document and one to an anchor in itself, which lets a test
    // check that only the first of them makes a request.
    host.Pages["http://h/a.html"] = {"<title>A</title><a href=b.html>b</a> <a href=#end>end</a>"};
    host.Pages["http://h/b.html"] = {"<title>B</title>b"};
  }
  // The viewer's own link click, as its mouse-up makes it.
  bool ClickLink(THTMLViewer* viewer, const std::string& link) {
    // The handler reports in `handled` whether it dealt with the link. Callers that ignore the
    // result only need the click's side effects.
    bool handled = false;
    viewer->OnHotSpotClick(viewer, link, handled);
    return handled;
  }
  // `at` throws when the current set has fewer frames than `index`, so a test fails at once
  // instead of reading past the end.
  [[nodiscard]] TbrFrame* Frame(int index) const { return browser->CurFrameSet()->Frames.at(index); }
  [[nodiscard]] const TRecordedRequest& Last() const { return host.Requests.back(); }
};

// History is kept per frame, but back and forward walk one combined timeline across all the
// frames.
TEST_F(NavigationTest, FrameLinksAndTheirHistory) {
  browser->LoadURL("http://h/top.html");
  EXPECT_FALSE(browser->BackButtonEnabled());
  THTMLViewer* one = Frame(0)->Viewer();
  EXPECT_TRUE(ClickLink(one, "three.html"));
  EXPECT_EQ(Last().URL, "http://h/three.html");
  EXPECT_EQ(Last().Sender, Frame(0));
  EXPECT_EQ(Last().Referer, "http://h/one.html");
  // The link loads into the clicking frame itself, and that is the second step in the timeline.
  ClickLink(Frame(1)->Viewer(), "four.html");
  EXPECT_EQ(Frame(1)->Source, "http://h/four.html");
  EXPECT_TRUE(browser->BackButtonEnabled());
  // Back undoes the latest step first, so frame 1 returns to two.html while frame 0 still shows
  // three.html.
  browser->GoBack();  // frame 2 first
  EXPECT_EQ(Frame(1)->Source, "http://h/two.html");
  EXPECT_EQ(Frame(0)->Source, "http://h/three.html");
  browser->GoBack();
  EXPECT_EQ(Frame(0)->Source, "http://h/one.html");
  EXPECT_TRUE(browser->FwdButtonEnabled());
  // Both steps are undone here, and forward replays the earlier of them, frame 0's three.html.
  browser->GoFwd();  // the oldest undone step
  EXPECT_EQ(Frame(0)->Source, "http://h/three.html");
  // A new link drops what every frame had undone.
  ClickLink(Frame(1)->Viewer(), "three.html");
  EXPECT_FALSE(browser->FwdButtonEnabled());
}

// A page's `<base target>` decides where its links load: a frame name matched regardless of case,
// `_blank` (handled only by a callback) or `_top` (the whole window).
TEST_F(NavigationTest, BaseTargetsNamesTopAndBlank) {
  host.Pages["http://h/named.html"] = {"<base target=oNe><a href=x>x</a>"};
  host.Pages["http://h/top2.html"] = {"<base target=_top><a href=x>x</a>"};
  host.Pages["http://h/blank.html"] = {"<base target=_blank><a href=x>x</a>"};
  host.Pages["http://h/x.html"] = {"x"};
  browser->LoadURL("http://h/top.html");
  const TbrFrameSet* page = browser->CurFrameSet();
  Frame(1)->LoadFrameURL("http://h/named.html", "", "", "", "", true, true, false);
  ClickLink(Frame(1)->Viewer(), "x.html");
  EXPECT_EQ(Frame(0)->Source, "http://h/x.html");
  EXPECT_EQ(Last().Sender, Frame(0));

  Frame(1)->LoadFrameURL("http://h/blank.html", "", "", "", "", true, true, false);
  // The clear makes sure that any request seen after it comes from the click alone.
  host.Requests.clear();
  ClickLink(Frame(1)->Viewer(), "x.html");  // no handler: nothing
  EXPECT_TRUE(host.Requests.empty());
  std::string blankURL;
  browser->OnBlankWindowRequest = [&](TObject*, const std::string&, const std::string& url) { blankURL = url; };
  ClickLink(Frame(1)->Viewer(), "x.html#p");
  EXPECT_EQ(blankURL, "http://h/x.html#p");
  // A blank-window link is still recorded as visited, fragment included, at the front of the list.
  EXPECT_EQ(browser->Visited().Strings(0), "http://h/x.html#p");
  EXPECT_TRUE(host.Requests.empty());

  Frame(1)->LoadFrameURL("http://h/top2.html", "", "", "", "", true, true, false);
  ClickLink(Frame(1)->Viewer(), "x.html");
  EXPECT_EQ(Last().Sender, browser);
  // `_top` throws away the frame set and puts a single-viewer page in its place.
  EXPECT_NE(browser->CurFrameSet(), page);
  EXPECT_EQ(browser->ViewerCount(), 1);

  std::string clicked;
  // A handler that sets `handled` takes the click over entirely, so the browser makes no request
  // of its own.
  browser->OnHotSpotTargetClick = [&](TObject*, const std::string&, const std::string& url, bool& handled) {
    clicked = url;
    handled = true;
  };
  host.Requests.clear();
  ClickLink(browser->Viewers(0), "b.html#x");
  EXPECT_EQ(clicked, "http://h/b.html#x");
  EXPECT_TRUE(host.Requests.empty());
}

// "_parent" from a frame of a nested frameset is the frame holding that
// set; an unknown name is a new window, asked only of a handler.
TEST_F(NavigationTest, ParentAndUnknownTargets) {
  host.Pages["http://h/nest.html"] = {
      "<frameset cols=\"*,*\"><frame src=nest2.html name=Left><frame src=two.html></frameset>"};
  host.Pages["http://h/nest2.html"] = {"<frameset rows=\"*,*\"><frame src=up.html><frame src=away.html></frameset>"};
  host.Pages["http://h/up.html"] = {"<base target=_parent>up"};
  host.Pages["http://h/away.html"] = {"<base target=Elsewhere>away"};
  host.Pages["http://h/x.html"] = {"x"};
  browser->LoadURL("http://h/nest.html");
  // Returns nullptr when no viewer shows `url`, so the ASSERTs below stop the test before that
  // pointer is used.
  auto viewerOf = [&](const std::string& url) -> THTMLViewer* {
    for (THTMLViewer* viewer : browser->CurFrameSet()->Viewers)
      if (viewer->CurrentFile() == url) return viewer;
    return nullptr;
  };
  ASSERT_NE(viewerOf("http://h/away.html"), nullptr);
  host.Requests.clear();
  ClickLink(viewerOf("http://h/away.html"), "x.html");  // no handler: nothing
  EXPECT_TRUE(host.Requests.empty());
  std::string blankTarget, blankURL;
  browser->OnBlankWindowRequest = [&](TObject*, const std::string& target, const std::string& url) {
    blankTarget = target;
    blankURL = url;
  };
  ClickLink(viewerOf("http://h/away.html"), "x.html");
  EXPECT_EQ(blankTarget, "Elsewhere");
  EXPECT_EQ(blankURL, "http://h/x.html");
  EXPECT_TRUE(host.Requests.empty());

  ASSERT_NE(viewerOf("http://h/up.html"), nullptr);
  const TbrFrameSet* page = browser->CurFrameSet();
  // up.html lives in the nested set loaded in frame 0, so `_parent` replaces frame 0's content
  // rather than the outer page.
  ClickLink(viewerOf("http://h/up.html"), "x.html");
  EXPECT_EQ(browser->CurFrameSet(), page);  // not the whole page
  EXPECT_EQ(Frame(0)->Source, "http://h/x.html");
  EXPECT_EQ(Last().Sender, Frame(0));
  EXPECT_NE(Frame(0)->Viewer(), nullptr);  // the nested set gave way to a viewer
}

TEST_F(NavigationTest, OneFramePageIsReplacedButAnchorsStay) {
  browser->LoadURL("http://h/a.html");
  const TbrFrameSet* first = browser->CurFrameSet();
  host.Requests.clear();
  // A fragment-only link scrolls within the page and keeps the same frame set, with no request.
  ClickLink(browser->Viewers(0), "#end");
  EXPECT_TRUE(host.Requests.empty());
  EXPECT_EQ(browser->CurFrameSet(), first);
  ClickLink(browser->Viewers(0), "b.html");
  ASSERT_EQ(host.Requests.size(), 1u);
  EXPECT_EQ(Last().Sender, browser);
  EXPECT_EQ(Last().Referer, "http://h/a.html");
  EXPECT_NE(browser->CurFrameSet(), first);
  EXPECT_EQ(browser->DocumentTitle(), "B");
  browser->GoBack();
  EXPECT_EQ(browser->DocumentTitle(), "A");
  EXPECT_EQ(Last().URL, "http://h/a.html");
  // Going back fetches a.html again as a plain load, not as a reload.
  EXPECT_FALSE(Last().Reload);
  browser->GoFwd();
  EXPECT_EQ(browser->DocumentTitle(), "B");
}

// A fragment goes out percent-encoded, as browsers send it, and still finds
// its anchor however the page wrote the name: vim's help pages name anchors
// "<F1>", and an 8-bit page names them in its own bytes.
TEST_F(NavigationTest, EncodedFragmentsStillFindTheirAnchors) {
  // Each anchor is placed after 300 filler paragraphs, so the second one lies further down than
  // the first. Both link hrefs and anchor names are written in raw bytes: "<F1>" and a single \xE9
  // byte.
  std::string page = "<title>K</title><a href=\"#<F1>\">f1</a> <a href=\"k.html#caf\xE9\">cafe</a>";
  for (const char* name : {"<F1>", "caf\xE9"}) {
    for (int i = 0; i < 300; ++i) page += "<p>filler</p>";
    page += std::string("<a name=\"") + name + "\">" + name + "</a>";
  }
  for (int i = 0; i < 300; ++i) page += "<p>filler</p>";
  host.Pages["http://h/k.html"] = {page};
  std::vector<std::string> covered;
  browser->OnHotSpotTargetCovered = [&](TObject*, const std::string&, const std::string& url) {
    covered.push_back(url);
  };
  browser->LoadURL("http://h/k.html");
  THTMLViewer* viewer = browser->Viewers(0);
  viewer->OnHotSpotCovered(viewer, "#<F1>");
  viewer->OnHotSpotCovered(viewer, "k.html#caf\xE9");
  // "<" and ">" become %3C and %3E, and the single \xE9 byte goes out as the UTF-8 escape %C3%A9.
  EXPECT_EQ(covered, (std::vector<std::string>{"http://h/k.html#%3CF1%3E", "http://h/k.html#caf%C3%A9"}));
  // Each click must land lower on the page than the previous scroll position, which proves the
  // anchor was found despite the encoding.
  int last = viewer->VScrollBarPosition();
  for (const char* link : {"#<F1>", "k.html#caf\xE9"}) {
    ClickLink(browser->Viewers(0), link);  // the page's own name loads it again, in a new viewer
    EXPECT_GT(browser->Viewers(0)->VScrollBarPosition(), last) << link;
    last = browser->Viewers(0)->VScrollBarPosition();
  }
}

// A query-only link keeps the page's name; a link in a scheme no document
// comes in is followed nowhere and leaves the page as it was.
TEST_F(NavigationTest, QueryLinksKeepThePageAndOtherSchemesLeadNowhere) {
  host.Pages["http://h/a.html?q=1"] = {"<title>Q</title>q"};
  browser->LoadURL("http://h/a.html");
  const TbrFrameSet* page = browser->CurFrameSet();
  host.Requests.clear();
  // These links count as handled but fetch nothing and leave the frame set unchanged.
  for (const char* link : {"javascript:void(0)", "news:comp.lang.c", "about:blank"}) {
    EXPECT_TRUE(ClickLink(browser->Viewers(0), link)) << link;
    EXPECT_TRUE(host.Requests.empty()) << link;
    EXPECT_EQ(browser->CurFrameSet(), page) << link;
  }
  // A query-only link keeps the page name a.html and replaces only its query.
  ClickLink(browser->Viewers(0), "?q=1");
  ASSERT_EQ(host.Requests.size(), 1u);
  EXPECT_EQ(Last().URL, "http://h/a.html?q=1");
  EXPECT_EQ(browser->DocumentTitle(), "Q");
}

TEST_F(NavigationTest, HistoryCountsAndChanges) {
  int changes = 0;
  browser->OnHistoryChange = [&](TObject*) { ++changes; };
  browser->LoadURL("http://h/a.html");
  // The first load fires the change callback twice.
  EXPECT_EQ(changes, 2);  // the frame's first entry and the page's
  browser->SetHistoryMaxCount(15);
  for (int i = 0; i < 20; ++i) {
    host.Pages["http://h/p" + std::to_string(i)] = {"p"};
    browser->LoadURL("http://h/p" + std::to_string(i));
  }
  // After 20 loads under a cap of 15, only the newest 15 entries remain.
  EXPECT_EQ(browser->HistoryCount(), 15);
  // A cap of 0 keeps no history at all, so Back stays disabled even after a new load.
  browser->SetHistoryMaxCount(0);
  browser->LoadURL("http://h/a.html");
  EXPECT_EQ(browser->HistoryCount(), 0);
  EXPECT_FALSE(browser->BackButtonEnabled());
}

TEST_F(NavigationTest, ForwardPastSequenceTenThousand) {
  // The shared step counter starts just below 10000, so the steps made in this test are numbered
  // across that mark. Forward must still replay them oldest first.
  FrameHistorySequence() = 9998;
  browser->LoadURL("http://h/top.html");
  ClickLink(Frame(0)->Viewer(), "three.html");
  ClickLink(Frame(1)->Viewer(), "three.html");
  browser->GoBack();
  browser->GoBack();
  browser->GoFwd();
  EXPECT_EQ(Frame(0)->Source, "http://h/three.html");
  browser->GoFwd();
  EXPECT_EQ(Frame(1)->Source, "http://h/three.html");
}

// Every kind of request, each with exactly its row's arguments.
TEST_F(NavigationTest, EachRequestCarriesItsRow) {
  host.Pages["http://h/one.html"] = {"<link rel=stylesheet href=s.css>one"};
  host.Pages["http://h/s.css"] = {"p { color: red }"};
  host.Pages["http://h/two.html"] = {"<base target=_top>two"};
  host.Pages["http://h/f.html"] = {"f"};
  // Formats a request as one comparable line: the sender, method, URL, query, encoding type and
  // referer in brackets, and "reload" when set.
  auto row = [&](const TRecordedRequest& r) {
    const std::string sender = r.Sender == browser                              ? "browser"
                               : r.Sender == Frame(0)                           ? "frame0"
                               : r.Sender == Frame(1)                           ? "frame1"
                               : dynamic_cast<THTMLViewer*>(r.Sender) != nullptr ? "viewer"
                                                                                : "?";
    return sender + (r.IsGet ? " GET " : " POST ") + r.URL + " [" + r.Query + "] [" + r.EncType + "] [" +
           r.Referer + "]" + (r.Reload ? " reload" : "");
  };
  // Returns every request recorded since the last call and clears the record, so each expectation
  // covers one action only.
  auto rows = [&] {
    std::vector<std::string> all;
    for (const TRecordedRequest& r : host.Requests) all.push_back(row(r));
    host.Requests.clear();
    return all;
  };
  browser->LoadURL("http://h/top.html#x");
  // The fragment is never sent. The stylesheet is fetched by frame 0's viewer before frame 1's
  // page is requested.
  EXPECT_EQ(rows(), (std::vector<std::string>{"browser GET http://h/top.html [] [] []",
                                              "frame0 GET http://h/one.html [] [] []",
                                              "viewer GET http://h/s.css [] [] []",
                                              "frame1 GET http://h/two.html [] [] []"}));
  ClickLink(Frame(0)->Viewer(), "f.html#p");
  // The referer is the frame's current page.
  EXPECT_EQ(rows(), std::vector<std::string>{"frame0 GET http://h/f.html [] [] [http://h/one.html]"});
  browser->GoBack();  // a history step in a frame
  // A history step sends no referer.
  EXPECT_EQ(rows(), (std::vector<std::string>{"frame0 GET http://h/one.html [] [] []",
                                              "viewer GET http://h/s.css [] [] []"}));
  THTMLViewer* first = Frame(0)->Viewer();
  first->OnFormSubmit()(first, "f.html#p", "", "text/plain", "POST", {"a=1"});
  // The submission drops its fragment, keeps its query and encoding type, and is marked as a
  // reload.
  EXPECT_EQ(rows(), std::vector<std::string>{"frame0 POST http://h/f.html [a=1] [text/plain] [http://h/one.html] reload"});
  browser->Reload();
  // Reload fetches each frame's current page. f.html has no stylesheet, so there is no viewer row
  // this time.
  EXPECT_EQ(rows(), (std::vector<std::string>{"frame0 GET http://h/f.html [] [] []",
                                              "frame1 GET http://h/two.html [] [] []"}));
  THTMLViewer* second = Frame(1)->Viewer();
  second->OnFormSubmit()(second, "f.html", "_top", "", "get", {"b=2"});
  // The method "get" is accepted in lower case, and a `_top` target makes the browser the sender.
  EXPECT_EQ(rows(), std::vector<std::string>{"browser GET http://h/f.html [b=2] [] [http://h/two.html] reload"});
  browser->GoBack();
  // This discards the requests made by the GoBack, so only the click's request is checked next.
  rows();
  ClickLink(Frame(1)->Viewer(), "f.html#p");  // BASE TARGET _top
  EXPECT_EQ(rows(), std::vector<std::string>{"browser GET http://h/f.html [] [] [http://h/two.html]"});
}

TEST_F(NavigationTest, GetFormsAreEncoded) {
  browser->LoadURL("http://h/a.html");
  THTMLViewer* viewer = browser->Viewers(0);
  // The fragment is dropped and the space becomes "+". The \xE9 byte stays a single %E9, not a
  // UTF-8 escape.
  viewer->OnFormSubmit()(viewer, "b.html#x", "", "", "GET", {"q=a b", std::string("e=\xE9")});
  EXPECT_EQ(Last().URL, "http://h/b.html");
  EXPECT_EQ(Last().Query, "q=a+b&e=%E9");
  EXPECT_TRUE(Last().IsGet);
  EXPECT_TRUE(Last().Reload);
}

// A windows-1250 page's form, sent by a click on its button: the values go
// out in the page's code page ("\xE9" there is "é").
TEST_F(NavigationTest, AClickedFormSendsThePagesBytes) {
  host.Pages["http://h/cz.html"] = {
      "<meta http-equiv=content-type content=\"text/html; charset=windows-1250\">"
      "<form action=b.html><input name=q value=\"caf\xE9 au lait\"><input type=submit></form>"};
  browser->LoadURL("http://h/cz.html");
  Drain();
  const TSectionList& list = browser->Viewers(0)->SectionList();
  // The text input and its submit button are the two controls. Index 1 is the button.
  ASSERT_EQ(list.FormControlList.size(), 2u);
  test_driver::Click(&static_cast<TButtonFormControlObj*>(list.FormControlList[1])->Button(), 5, 5);
  Drain();
  EXPECT_EQ(Last().URL, "http://h/b.html");
  // The query keeps the page's single windows-1250 byte, while the space becomes "+".
  EXPECT_EQ(Last().Query, "q=caf%E9+au+lait");
  EXPECT_TRUE(Last().IsGet);
}

TEST_F(NavigationTest, FrameSetRefreshWaitsForIdleAndAsksForAReload) {
  // Meta refresh is acted on only when `fvMetaRefresh` is set in the options.
  browser->SetfvOptions(browser->fvOptions() | fvMetaRefresh);
  host.Pages["http://h/r.html"] = {"<meta http-equiv=refresh content=\"1; url=http://h/top.html\">"
                                   "<frameset cols=\"*\"><frame src=one.html></frameset>"};
  host.Pages["http://h/zip.html"] = {"<meta http-equiv=refresh content=\"1; url=x.zip\">"
                                     "<frameset cols=\"*\"><frame src=one.html></frameset>"};
  browser->LoadURL("http://h/zip.html");
  // A refresh that points to x.zip arms no timer.
  EXPECT_TRUE(!browser->CurFrameSet()->RefreshTimer() || !browser->CurFrameSet()->RefreshTimer()->Enabled());
  browser->LoadURL("http://h/r.html");
  TTimer* timer = browser->CurFrameSet()->RefreshTimer();
  ASSERT_NE(timer, nullptr);
  // The "1" in the content is seconds, so the interval is 1000 ms.
  EXPECT_EQ(timer->Interval(), 1000u);
  timer->Fire();
  ASSERT_GE(host.Requests.size(), 3u);
  // The page request comes before the two requests for its frames, which makes it third from last.
  const TRecordedRequest& page = host.Requests[host.Requests.size() - 3];
  EXPECT_EQ(page.URL, "http://h/top.html");
  EXPECT_EQ(page.Sender, browser);
  EXPECT_TRUE(page.Reload);
}

}  // namespace
}  // namespace lark
