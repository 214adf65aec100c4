/*
 * Lays out and paints HTML through the ViewerTest fixture, then checks the result as surface
 * pixels, scroll heights and viewer positions. Pages come either from Load with inline markup or
 * from files written into a test::TempDir and opened with LoadFromFile, so relative tiles, sheets
 * and pictures resolve against that directory. Request hooks set on the viewer replace file reads
 * for sheets and images, and Drain runs posted messages before pixels are read. TPageBackground is
 * also driven directly on a bare bitmap, and a section subclass whose layout throws checks how
 * layout errors reach the user.
 */
#include <map>

#include "html/image_loader.h"
#include "html/section_base.h"
#include "platform/graphics/bitmap.h"
#include "tests/html_viewer/viewer_fixture.h"
#include "viewer/page_background.h"

namespace lark {
namespace {

using Painting = ViewerTest;

constexpr std::uint32_t kRed = 0xFF0000, kBlue = 0x0000FF, kGreen = 0x00FF00;

// A 10 x 10 tile, red above and blue below, written by python3-png.
std::string StripedTile(const test::TempDir& dir) {
  // The tile is written by running the python3 png module through std::system; a nonzero exit
  // status gives an empty string, which every caller asserts against.
  const std::string path = dir.File("tile.png");
  // Five rows of red and five of blue, 10 pixels wide, so a point's colour depends only on its row
  // modulo 10.
  const std::string script = "import png; w=png.Writer(10,10,greyscale=False); f=open('" + path +
                             "','wb'); w.write(f,[[255,0,0]*10]*5+[[0,0,255]*10]*5); f.close()";
  return std::system(("/usr/bin/python3 -c \"" + script + "\"").c_str()) == 0 ? path : std::string();
}

TEST_F(Painting, TheBackgroundColourAndTheFrameShow) {
  Load("<body bgcolor=#00ff00><p>x");
  EXPECT_EQ(Pixel(300, 200), kGreen);
  EXPECT_EQ(viewer->Color() & 0x02000000, 0x02000000);
  viewer->SetBorderStyle(THTMLBorderStyle::htSingle);
  viewer->SetScrollBars();
  EXPECT_NE(Pixel(0, 150), kGreen);  // the single line
  // Once the single border is drawn, the surface starts one pixel in from the edge.
  EXPECT_EQ(Pixel(1, 150), kGreen);
  viewer->SetBorderStyle(THTMLBorderStyle::htNone);
  viewer->DoLogic();
  EXPECT_EQ(Pixel(0, 150), kGreen);  // no frame: the surface reaches the edge
}

TEST_F(Painting, LinkedSheetsComeFromTheStreamHookElseFromTheFile) {
  test::TempDir dir;
  dir.Write("sheet.css", "p { margin-top: 900px }");
  const std::string page = dir.Write("page.html", "<link rel=stylesheet href=sheet.css><p>x");
  viewer->LoadFromFile(page);
  // The file load reads sheet.css beside page.html, so its 900-pixel top margin lengthens the
  // page.
  EXPECT_GT(viewer->ScrollHeight(), 900);
  std::string asked;
  auto sheet = StreamOf("p { margin-top: 2000px }");
  // With the hook set, the sheet is asked for by its URL resolved against BASE, and the returned
  // stream supplies the CSS; its 2000-pixel margin proves that stream, not the file, was used.
  viewer->OnhtStreamRequest = [&](TObject*, const std::string& src, TMemoryStream*& stream) {
    asked = src;
    stream = sheet.get();
  };
  Load("<base href=\"http://example.org/dir/\"><link rel=stylesheet href=sheet.css><p>x");
  EXPECT_EQ(asked, "http://example.org/dir/sheet.css");
  EXPECT_GT(viewer->ScrollHeight(), 2000);
}

TEST_F(Painting, BackgroundTilesScrollWithTheDocument) {
  test::TempDir dir;
  ASSERT_FALSE(StripedTile(dir).empty());
  // LongPage's text is reused after its first 21 characters, behind a BODY tag of this test's own.
  const std::string page = dir.Write("page.html", "<body background=tile.png>" + LongPage(100).substr(21));
  viewer->LoadFromFile(page);
  // Surface (x, y) shows document row y + scroll; the tile starts at row 0.
  auto expected = [&](int y) { return (y + viewer->VScrollBarPosition()) % 10 < 5 ? kRed : kBlue; };
  // Worked case: after ScrollTo(3), surface row 2 shows document row 5, and 5 % 10 = 5 gives blue,
  // while row 1 shows row 4, which is red.
  for (int y : {0, 4, 5, 9, 123, 287}) EXPECT_EQ(Pixel(1 + 350, 1 + y), expected(y)) << y;
  viewer->ScrollTo(3);
  for (int y : {0, 1, 2, 6, 7, 123, 287}) EXPECT_EQ(Pixel(1 + 350, 1 + y), expected(y)) << y;
  // A line-down step scrolls what is shown and paints only what it uncovers.
  PostMessage(&viewer->VScrollBar(), WM_VSCROLL, SB_LINEDOWN);
  Drain();
  // The line step moves 16 pixels, from 3 to 19; rows near the bottom such as 280 to 296 are the
  // newly uncovered ones, the others are moved content.
  ASSERT_EQ(viewer->VScrollBarPosition(), 19);
  for (int y : {0, 1, 2, 6, 7, 280, 290, 296}) EXPECT_EQ(Pixel(1 + 350, 1 + y), expected(y)) << y;
}

TEST_F(Painting, ATransparentTileShowsTheColourThrough) {
  if (!test::HaveTool("convert")) GTEST_SKIP() << "ImageMagick is not installed";
  test::TempDir dir;
  const std::string gif = dir.File("half.gif");
  // ImageMagick appends a 4 x 4 transparent block and a 4 x 4 red block side by side, giving an 8
  // x 4 tile whose left half is see-through.
  ASSERT_EQ(std::system(("convert -size 4x4 xc:none -size 4x4 xc:red +append " + gif).c_str()), 0);
  viewer->LoadFromFile(dir.Write("page.html", "<body bgcolor=#00ff00 background=half.gif><br>"));
  // Document column x falls in tile column x % 8: 200 % 8 = 0 and 203 % 8 = 3 are see-through and
  // show green, 205 % 8 = 5 and 204 % 8 = 4 are red.
  EXPECT_EQ(Pixel(1 + 200, 1 + 100), kGreen);
  EXPECT_EQ(Pixel(1 + 205, 1 + 100), kRed);
  EXPECT_EQ(Pixel(1 + 203, 1 + 150), kGreen);
  EXPECT_EQ(Pixel(1 + 204, 1 + 150), kRed);
}

// A bitmap with zero width or zero height makes Draw fill the rectangle with the colour alone, as
// if no picture were passed; both the far corner and the origin get the colour.
TEST(PageBackground, APictureWithoutPixelsCountsAsNone) {
  TBitmap surface(40, 30);
  TPageBackground background;
  TBitmap empty(0, 7);
  background.Draw(surface.Canvas(), Rect(0, 0, 40, 30), &empty, nullptr, clLime, 0, 0);
  EXPECT_EQ(surface.Canvas().Pixel(39, 29), clLime);
  TBitmap flat(7, 0);
  background.Draw(surface.Canvas(), Rect(0, 0, 40, 30), &flat, nullptr, clRed, 5, 5);
  EXPECT_EQ(surface.Canvas().Pixel(0, 0), clRed);
}

TEST_F(Painting, ALatePictureRelayoutsKeepingThePlaceAndImagesCanBeTurnedOff) {
  test::TempDir dir;
  const std::string png = SolidPng(dir, "late.png", 30, 400, kRed);
  ASSERT_FALSE(png.empty());
  // The hook hands back WaitStream(), so late.png stays pending while the page is laid out, until
  // InsertImage supplies the PNG bytes.
  viewer->SetOnImageRequest([](TObject*, const std::string&, TMemoryStream*& stream) { stream = &WaitStream(); });
  Load("<img src=late.png>" + LongPage(200).substr(21));
  // The view is scrolled well below the image, so the image's growth happens above it and
  // GetPosition must still name the same spot afterward.
  viewer->ScrollTo(900);
  const TViewerPosition before = viewer->GetPosition();
  const int heightBefore = viewer->ScrollHeight();
  auto stream = StreamOf(test::ReadFile(png));
  EXPECT_TRUE(viewer->InsertImage("late.png", *stream));
  EXPECT_GT(viewer->ScrollHeight(), heightBefore);
  EXPECT_EQ(viewer->GetPosition(), before);

  // With the hook cleared, the picture is read from late.png in the directory.
  viewer->SetOnImageRequest(nullptr);
  viewer->LoadFromFile(dir.Write("page.html", "<body bgcolor=white><img src=late.png>"));
  EXPECT_EQ(Pixel(11 + 15, 6 + 15), kRed);
  // Turning images off repaints the spot without the picture, and turning them on brings it back
  // without a reload.
  viewer->SetViewImages(false);
  EXPECT_NE(Pixel(11 + 15, 6 + 15), kRed);
  viewer->SetViewImages(true);
  EXPECT_EQ(Pixel(11 + 15, 6 + 15), kRed);
}

// A picture that gives nothing, refused at once or delivered late as a GIF
// without an image, is asked for once per page: not again for a second IMG
// of the same source, nor by the images that waited for it, nor by later
// layouts.
TEST_F(Painting, APictureThatGivesNothingIsAskedForOncePerPage) {
  // Counts requests per source, so any repeat shows up as a count above 1.
  std::map<std::string, int> asked;
  viewer->SetOnImageRequest([&](TObject*, const std::string& src, TMemoryStream*& stream) {
    ++asked[src];
    // refused.png leaves the stream unset and is refused at once, while late.gif waits for
    // InsertImage.
    if (src == "late.gif") stream = &WaitStream();
  });
  Load("<img src=refused.png><img src=late.gif><p><img src=refused.png> <img src=late.gif>");
  const auto noImage = StreamOf(std::string("GIF89a\x02\0\x01\0\x80\0\0\xff\0\0\0\xff\0;", 20));
  viewer->InsertImage("late.gif", *noImage);
  // The further layout must not ask for either source again.
  viewer->DoLogic();
  EXPECT_EQ(asked, (std::map<std::string, int>{{"refused.png", 1}, {"late.gif", 1}}));
  // Load starts a new page whose counts begin anew, so refused.png is asked for a second time.
  Load("<img src=refused.png>");  // a new page asks again
  EXPECT_EQ(asked["refused.png"], 2);
}

// A section whose layout fails as an over-wide table's does.
class FailingSection : public TSectionBase {
 public:
  using TSectionBase::TSectionBase;
  int DrawLogic(TCanvas&, int, int, int, int, int, int, IndentManager&, int&, int&) override {
    throw EProcessError("Table has too many Columns");
  }
};

TEST_F(Painting, TheErrorsOfOneLayoutShowInOneBoxAfterIt) {
  std::vector<std::string> boxes;
  // Records each message box text and answers 1, so the layout never waits on a dialog.
  test_driver::AnswerMessageBoxes([&](const std::string& text, TMsgDlgType, TMsgDlgButtons) {
    boxes.push_back(text);
    return 1;
  });
  Load("<p>Shown");
  TSectionList& list = viewer->SectionList();
  // 500 failing sections after the paragraph produce one box in all, and they are dropped, leaving
  // only the paragraph's section.
  for (int i = 0; i < 500; ++i) list.Add(std::make_unique<FailingSection>(&list));
  viewer->Layout();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0], "Table has too many Columns");
  EXPECT_EQ(list.Count(), 1u);  // the rest shows
  EXPECT_GT(viewer->ScrollHeight(), 0);
}

}  // namespace
}  // namespace lark
