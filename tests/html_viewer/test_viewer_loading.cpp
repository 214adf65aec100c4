/*
 * Tests how THTMLViewer loads documents through the ViewerTest fixture: a fresh viewer's defaults
 * and setter limits, files with anchors, buffers, text and picture streams, body margins, failed
 * and nested loads, the picture cache's ageing, odd and non-regular files, meta refresh and link
 * name expansion. Most tests call the fixture's Load and then check the viewer's properties, its
 * section list or the colour of single pixels in the painted frame.
 */
#include <sys/stat.h>

#include "html/image_loader.h"
#include "platform/core/exception.h"
#include "platform/windows/application.h"
#include "tests/html_viewer/viewer_fixture.h"

namespace lark {
namespace {

using Loading = ViewerTest;

// The colour the solid test pictures are made in, which Pixel must read back inside a drawn
// picture.
constexpr std::uint32_t kRed = 0xFF0000;

TEST_F(Loading, AFreshViewerHasItsDefaultsAndFreesTheDocumentBeforeItsChildren) {
  auto* fresh = new THTMLViewer(form.get());
  EXPECT_EQ(fresh->Width(), 150);
  EXPECT_EQ(fresh->Height(), 150);
  EXPECT_EQ(fresh->ScrollBars(), TScrollStyle::ssBoth);
  EXPECT_EQ(fresh->BorderStyle(), THTMLBorderStyle::htFocused);
  EXPECT_EQ(fresh->htOptions(), ThtmlViewerOptions{htPrintTableBackground | htPrintMonochromeBlack});
  EXPECT_EQ(fresh->DefFontName, "Times New Roman");
  EXPECT_EQ(fresh->DefPreFontName(), "Courier New");
  EXPECT_TRUE(fresh->ViewImages());
  EXPECT_EQ(fresh->VScrollBar().SmallChange, 16);
  EXPECT_EQ(fresh->HScrollBar().SmallChange, 15);
  // A font size of 3 reads back as 6.
  fresh->SetDefFontSize(3);
  EXPECT_EQ(fresh->DefFontSize(), 6);
  // The cache count reads back within 0..20: 50 gives 20 and -1 gives 0.
  fresh->SetImageCacheCount(50);
  EXPECT_EQ(fresh->ImageCacheCount(), 20);
  fresh->SetImageCacheCount(-1);
  EXPECT_EQ(fresh->ImageCacheCount(), 0);
  // One trailing slash is dropped from the server root, but a root of just "/" stays as it is.
  fresh->SetServerRoot("/srv/www/");
  EXPECT_EQ(fresh->ServerRoot(), "/srv/www");
  fresh->SetServerRoot("/");
  EXPECT_EQ(fresh->ServerRoot(), "/");
  // A document with windows of its own on the paint surface goes first.
  fresh->SetParent(form.get());
  // Two panels give the document two windows of its own, and PanelList records both.
  const std::string page = "<panel name=a width=50 height=20><panel name=b width=50 height=20>";
  fresh->LoadFromBuffer(page.data(), page.size());
  EXPECT_EQ(fresh->SectionList().PanelList.size(), 2u);
  delete fresh;
  Drain();
}

TEST_F(Loading, AFilePositionsToItsAnchorAndTheSameFileKeepsItsPlace) {
  test::TempDir dir;
  const std::string page = dir.Write("page.html", LongPage(300) + "<a name=far>Far</a>" + LongPage(50));
  const std::string other = dir.Write("other.html", LongPage(300));
  // The part after '#' is an anchor name; the viewer scrolls to it, and CurrentFile keeps the
  // plain path without it.
  viewer->LoadFromFile(page + "#far");
  const int farY = viewer->VScrollBarPosition();
  EXPECT_GT(farY, 1000);
  EXPECT_EQ(viewer->CurrentFile(), page);
  // A different file with an unknown anchor starts at the top.
  viewer->LoadFromFile(other + "#nowhere");
  EXPECT_EQ(viewer->VScrollBarPosition(), 0);
  viewer->ScrollTo(500);
  // Loading the file that is already shown keeps the scroll position of 500.
  viewer->LoadFromFile(other);
  EXPECT_EQ(viewer->VScrollBarPosition(), 500);
  // Switching back to the first file without an anchor starts at 0, not at the anchor's place from
  // before.
  viewer->LoadFromFile(page);
  EXPECT_EQ(viewer->VScrollBarPosition(), 0);
}

TEST_F(Loading, BuffersAndStreamsLoadAsHtmlTextOrOnePicture) {
  Load("<title>T</title><base href=\"http://example.org/a/\" target=main><p>Hello");
  EXPECT_EQ(viewer->DocumentTitle(), "T");
  EXPECT_EQ(viewer->Base(), "http://example.org/a/");
  EXPECT_EQ(viewer->BaseTarget(), "main");
  // A buffer load has no current file.
  EXPECT_EQ(viewer->CurrentFile(), "");

  // Plain text with carriage returns gives one section per line, three here, and clears the base
  // left by the last document.
  auto text = StreamOf("one\rtwo\rthree");
  viewer->LoadFromMemoryStream("http://example.org/t.txt", text.get(), ThtmlFileType::ftText);
  EXPECT_EQ(viewer->CurrentFile(), "http://example.org/t.txt");
  EXPECT_EQ(viewer->SectionList().PositionList.size(), 3u);  // a section per line
  EXPECT_EQ(viewer->Base(), "");

  test::TempDir dir;
  const std::string png = SolidPng(dir, "red.png", 20, 20, kRed);
  ASSERT_FALSE(png.empty());
  auto picture = StreamOf(test::ReadFile(png));
  viewer->LoadFromMemoryStream("http://example.org/red.png", picture.get(), ThtmlFileType::ftImage);
  picture.reset();  // the caller's stream is gone: nothing may hand it out again
  // The body margins (10, 5) inside the one-pixel frame.
  EXPECT_EQ(Pixel(11, 6), kRed);
  // The 20-pixel picture starts at (11, 6), so its last pixel is at (11 + 19, 6 + 19) = (30, 25).
  EXPECT_EQ(Pixel(30, 25), kRed);
  EXPECT_NE(Pixel(10, 6), kRed);
  EXPECT_NE(Pixel(11, 5), kRed);
  // The image-request hook the picture load used is not left set afterwards.
  EXPECT_FALSE(viewer->SectionList().OnImageRequest);

  viewer->Clear();
  EXPECT_NE(Pixel(11, 6), kRed);
  viewer->LoadImageFromFile(png);
  EXPECT_EQ(Pixel(11, 6), kRed);
  EXPECT_EQ(viewer->CurrentFileType(), ThtmlFileType::ftImage);
}

// The body's margins are not inherited: with or without a BODY tag, the
// page starts at the viewer's margins unless the tag or a style gives others.
TEST_F(Loading, TheBodyStartsAtTheViewersMarginsUnlessItGivesItsOwn) {
  test::TempDir dir;
  const std::string png = SolidPng(dir, "red.png", 20, 20, kRed);
  ASSERT_FALSE(png.empty());
  const std::string image = "<img src=\"" + png + "\">";
  // The picture's top left corner is at (x, y) inside the one-pixel frame.
  auto startsAt = [&](int x, int y) {
    // The picture's corner pixel is red, while the pixels just left of it and just above it are
    // not.
    return Pixel(1 + x, 1 + y) == kRed && Pixel(x, 1 + y) != kRed && Pixel(1 + x, y) != kRed;
  };
  Load(image);
  EXPECT_TRUE(startsAt(10, 5));
  Load("<body bgcolor=white>" + image);
  EXPECT_TRUE(startsAt(10, 5));
  // marginwidth 3 is used as given, while marginheight 400 puts the picture 200 down.
  Load("<body marginwidth=3 marginheight=400>" + image);
  EXPECT_TRUE(startsAt(3, 200));
  // The style sets only the left margin, so the top margin stays at the viewer's 5.
  Load("<style>body { margin-left: 0 }</style><body>" + image);
  EXPECT_TRUE(startsAt(0, 5));
  // Viewer margins of 30 and 0 apply to a body that gives none.
  viewer->MarginWidth = 30;
  viewer->MarginHeight = 0;
  Load("<body>" + image);
  EXPECT_TRUE(startsAt(30, 0));
}

TEST_F(Loading, AFailedLoadLeavesTheViewerWorking) {
  std::vector<bool> processing;
  // Records each Processing on/off report, so the test can check that a failed load still reports
  // its end.
  viewer->OnProcessing = [&](TObject*, bool on) { processing.push_back(on); };
  const TCursor cursor = Screen()->Cursor();
  try {
    viewer->LoadFromFile("/nonexistent/page.html");
    FAIL() << "no error";
  } catch (const EInOutError& error) {
    EXPECT_EQ(error.Message, "Can't locate file: /nonexistent/page.html");
  }
  // The failed load reported start and end once each, and the screen cursor is back to what it
  // was.
  EXPECT_EQ(processing, (std::vector<bool>{true, false}));
  EXPECT_FALSE(viewer->Processing());
  EXPECT_EQ(Screen()->Cursor(), cursor);
  // A comment left open runs to the end: the page before it loads, with its title.
  processing.clear();
  Load("<title>Kept</title><p>Before<!-- never closed");
  EXPECT_EQ(processing, (std::vector<bool>{true, false}));
  EXPECT_GT(viewer->ScrollHeight(), 0);
  EXPECT_EQ(viewer->DocumentTitle(), "Kept");
  Load("<p>After");
  // The next load starts from a fresh section list with a single section.
  EXPECT_EQ(viewer->SectionList().PositionList.size(), 1u);
  auto stream = StreamOf("x");
  EXPECT_TRUE(viewer->InsertImage("late.png", *stream));
  viewer->Clear();
  EXPECT_EQ(viewer->ScrollHeight(), 0);
}

TEST_F(Loading, AOneImageLoadThatFailsPutsTheImageHandlerBack) {
  // A load started from a hook of another viewer's parse fails (one parse
  // at a time); the picture's temporary handler must not stay behind.
  int asked = 0;
  // The handler counts each request and supplies no stream.
  viewer->SetOnImageRequest([&](TObject*, const std::string&, TMemoryStream*& stream) {
    ++asked;
    stream = nullptr;
  });
  auto* outer = new THTMLViewer(form.get());
  auto picture = StreamOf("GIF89a");
  bool raised = false;
  // The outer viewer's meta hook runs during its parse and starts a picture load on the other
  // viewer there, and that load throws.
  outer->OnMeta = [&](TObject*, const std::string&, const std::string&, const std::string&) {
    try {
      viewer->LoadFromMemoryStream("pic.gif", picture.get(), ThtmlFileType::ftImage);
    } catch (const Exception&) {
      raised = true;
    }
  };
  const std::string page = "<meta name=x content=y><p>Outer";
  outer->LoadFromBuffer(page.data(), page.size());
  EXPECT_TRUE(raised);
  EXPECT_FALSE(viewer->Processing());
  picture.reset();
  // The later page's picture reaches the handler set above exactly once, so the failed load put
  // that handler back.
  Load("<img src=\"a.png\">");
  EXPECT_EQ(asked, 1);
}

TEST_F(Loading, ThePictureCacheAgesOncePerDocument) {
  test::TempDir dir;
  ASSERT_FALSE(SolidPng(dir, "red.png", 8, 8, kRed).empty());
  // A cache of one document's age lets a picture outlive one document that does not use it.
  viewer->SetImageCacheCount(1);
  const std::string withPicture = dir.Write("with.html", "<img src=red.png>");
  const std::string without = dir.Write("without.html", "<p>No picture");
  viewer->LoadFromFile(withPicture);
  TStringBitmapList& cache = *viewer->SectionList().BitmapList;
  EXPECT_EQ(cache.Count(), 1);
  viewer->LoadFromFile(without);
  // The first document without the picture leaves it in the cache.
  EXPECT_EQ(cache.Count(), 1);  // one document without it is allowed
  viewer->LoadFromFile(withPicture);
  viewer->LoadFromFile(without);
  viewer->LoadFromFile(without);
  // Two documents in a row without the picture age it out.
  EXPECT_EQ(cache.Count(), 0);
}

TEST_F(Loading, ALoadInsideALoadIsIgnored) {
  viewer->OnParseBegin = [&](TObject*, std::string& source) {
    // A Load started from inside the parse hook has no effect, while the outer parse still takes
    // the title added to its source.
    Load("<title>Inner</title>");
    source += "<title>Outer</title>";
  };
  Load("<p>Text");
  EXPECT_EQ(viewer->DocumentTitle(), "Outer");
}

TEST_F(Loading, HostileNamesAndFilesLoadOrFailClearly) {
  test::TempDir dir;
  const std::string png = SolidPng(dir, "red.png", 12, 12, kRed);
  ASSERT_FALSE(png.empty());
  // Quotes, angle brackets and ampersands stay part of the name.
  const std::string odd = dir.Write("a\"b>c&d<e.png", test::ReadFile(png));
  viewer->LoadImageFromFile(odd);
  EXPECT_EQ(Pixel(11, 6), kRed);
  EXPECT_EQ(viewer->SectionList().Count(), 1u);
  // A name of 300 characters is never cut.
  std::string deep = dir.Path();
  // Adds folders of 40 'd' characters until the path is at least 300 characters long.
  while (deep.size() < 300) {
    deep += "/" + std::string(40, 'd');
    ASSERT_EQ(mkdir(deep.c_str(), 0700), 0);
  }
  const std::string longName = deep + "/picture.png";
  test::WriteFile(longName, test::ReadFile(png));
  viewer->Clear();
  viewer->LoadImageFromFile(longName);
  EXPECT_EQ(Pixel(11, 6), kRed);

  // Folders and FIFOs are no documents; pictures and sheets that are
  // not regular files count as missing.
  const std::string fifo = dir.File("fifo");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  EXPECT_THROW(viewer->LoadFromFile(fifo), EInOutError);
  EXPECT_THROW(viewer->LoadFromFile(dir.Path()), EInOutError);
  EXPECT_THROW(viewer->LoadImageFromFile(fifo), EInOutError);
  // The page links a FIFO as its style sheet and uses /dev/zero and a folder as pictures; it still
  // loads and shows its text.
  const std::string page =
      dir.Write("page.html", "<link rel=stylesheet href=fifo><img src=\"/dev/zero\"><img src=\"" + dir.Path() +
                                 "\"><p>Shown");
  viewer->LoadFromFile(page);
  EXPECT_GT(viewer->ScrollHeight(), 0);
  EXPECT_FALSE(viewer->Processing());
  // Ten megabytes on one line, as plain text.
  viewer->LoadFile(dir.Write("line.txt", std::string(10 << 20, 'w')), ThtmlFileType::ftText);
  EXPECT_GT(viewer->LayoutWidth(), 0);
  EXPECT_FALSE(viewer->Processing());
}

TEST_F(Loading, MetaRefreshReportsItsDelayAndAddress) {
  struct Case {
    std::string content;
    int delay;
    std::string url;
  };
  // "0" reports a delay of 1 and an empty address. "x" and "-3" leave the delay at 0.
  const Case cases[] = {{"0", 1, ""}, {"5; URL=Next.html", 5, "Next.html"}, {"x", 0, ""}, {"-3", 0, ""}};
  for (const Case& c : cases) {
    int delay = 0;
    std::string url = "unset";
    viewer->OnMetaRefresh = [&](TObject*, int d, const std::string& u) {
      delay = d;
      url = u;
    };
    Load("<meta http-equiv=Refresh content=\"" + c.content + "\"><p>x");
    EXPECT_EQ(delay, c.delay) << c.content;
    // The address is checked only for cases with a positive delay.
    if (c.delay > 0) {
      EXPECT_EQ(url, c.url) << c.content;
    }
  }
}

TEST_F(Loading, LinkNamesBecomeFileNames) {
  test::TempDir dir;
  const std::string page = dir.Write("page.html", "<p>x");
  viewer->LoadFromFile(page);
  // Spaces are trimmed and a relative name resolves against the loaded page's folder.
  EXPECT_EQ(viewer->ExpandLinkName(" next.html "), dir.File("next.html"));
  EXPECT_EQ(viewer->ExpandLinkName("/etc/hosts"), "/etc/hosts");
  // A file URL becomes a plain path, with %20 decoded to a space.
  EXPECT_EQ(viewer->ExpandLinkName("file:///tmp/a%20b.html"), "/tmp/a b.html");
  viewer->SetBase("file:///srv/docs/index.html");
  // With a file base, "sub/.." cancels out, leaving the base's folder.
  EXPECT_EQ(viewer->ExpandLinkName("sub/../pic.gif"), "/srv/docs/pic.gif");
  viewer->SetServerRoot("/srv/www/");
  // A name starting with '/' resolves under the server root, whose trailing slash was dropped.
  EXPECT_EQ(viewer->ExpandLinkName("/pic.gif"), "/srv/www/pic.gif");
}

}  // namespace
}  // namespace lark
