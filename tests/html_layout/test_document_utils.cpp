/*
 * Tests helpers of the html layer in three groups. Image-map areas are built from attribute lists
 * and hit-tested through GetURL. Text collectors count selected text, copy it into a fixed buffer,
 * or hand it to a clipboard writer. Drawing routines cover raised boxes, wrapped text, regions
 * taken from bitmaps and masked printing. Each test builds its input with the Add helper or with
 * fresh bitmaps, then checks public members or reads pixels masked to their low 24 bits. The
 * clipboard writer is a global hook, so the test that sets it clears it again with nullptr.
 */
#include "html/document_utils.h"

#include <gtest/gtest.h>

#include "html/attribute_list.h"
#include "html/image_map.h"
#include "html/text_collector.h"
#include "html/url_target.h"
#include "platform/core/code_page.h"
#include "platform/core/exception.h"
#include "platform/graphics/gdi.h"

namespace lark {
namespace {

// Builds an attribute with symbol sy, a second constructor argument of 0 and value text, and
// passes ownership to the list.
void Add(TAttributeList& list, Symb sy, const std::string& text) {
  list.Add(std::make_unique<TAttribute>(sy, 0, text));
}

TEST(TMapItem, ShapesAndTheirEdges) {
  TMapItem map;
  TAttributeList rect, circle, shortPoly, noHref;
  Add(rect, ShapeSy, "RECT");
  // The blanks and mixed separators must still parse as 0,0,10,10, which the hit at (10,10) below
  // depends on.
  Add(rect, CoordsSy, " 0, 0 ,10  10 ");
  Add(rect, HrefSy, "r.html");
  Add(rect, TargetSy, "main");
  Add(circle, ShapeSy, "circle");
  Add(circle, CoordsSy, "30,5,5");
  Add(circle, HrefSy, "c.html");
  Add(shortPoly, ShapeSy, "polygon");
  Add(shortPoly, CoordsSy, "0,0,50,0,50");  // five numbers: ignored
  Add(shortPoly, HrefSy, "p.html");
  Add(noHref, CoordsSy, "100,100,120,120");
  Add(noHref, HrefSy, "n.html");
  Add(noHref, NoHrefSy, "");
  // Four lists go in but only three areas come out: the five-number polygon is dropped, and the
  // NOHREF area stays.
  for (auto* list : {&rect, &circle, &shortPoly, &noHref}) map.AddArea(*list);
  ASSERT_EQ(map.Areas.size(), 3u);

  std::unique_ptr<TUrlTarget> target;
  // At y 5, x 10 is the rectangle's right edge and still hits it, while x 11 is one pixel past it
  // and misses.
  ASSERT_TRUE(map.GetURL(10, 10, target));  // right and bottom edges belong to the rectangle
  EXPECT_EQ(target->URL, "r.html");
  EXPECT_EQ(target->Target, "main");
  EXPECT_FALSE(map.GetURL(11, 5, target));
  // The circle has centre (30,5) and radius 5, so both 25 and 35 lie on its rim and count as
  // inside.
  EXPECT_TRUE(map.GetURL(25, 5, target));  // the circle spans 25..35
  EXPECT_EQ(target->URL, "c.html");
  EXPECT_TRUE(map.GetURL(35, 5, target));
  EXPECT_FALSE(map.GetURL(110, 110, target));  // NOHREF
}

TEST(TMapItem, PolygonAndBadNumbers) {
  TMapItem map;
  TAttributeList poly;
  Add(poly, ShapeSy, "poly");
  // With x read as 0 the points are (0,0), (40,0), (40,20), so inside means y <= x/2. At (30,10),
  // 10 <= 15 hits; at (10,15), 15 > 5 misses.
  Add(poly, CoordsSy, "0,0,40,x,40,20");  // "x" reads as 0
  Add(poly, HrefSy, "p");
  map.AddArea(poly);
  std::unique_ptr<TUrlTarget> target;
  EXPECT_TRUE(map.GetURL(30, 10, target));
  EXPECT_FALSE(map.GetURL(10, 15, target));
}

TEST(TextCollectors, CountSkipsPlaceholdersAndBufferKeepsCharactersWhole) {
  SelTextCount count;
  // The two control bytes must add nothing. AddTextCR appends a line end after "c", and Terminate
  // reports the total.
  count.AddText("a\x04" "b\x02", CP_UTF8);
  AddTextCR(count, "c", CP_UTF8);
  EXPECT_EQ(count.Terminate(), 5);

  char buffer[6];
  SelTextBuf buf(buffer, sizeof buffer);
  // "abc" and one two-byte character make five bytes, plus the terminating zero fill all six. The
  // second character would not fit whole, so it is left out rather than split.
  buf.AddText("ab\x08" "c\xC3\xA9\xC3\xA9", CP_UTF8);  // room for "abc" and one "é"
  EXPECT_EQ(buf.Terminate(), 6);
  EXPECT_STREQ(buffer, "abc\xC3\xA9");
}

TEST(TextCollectors, RunsAreDecodedInTheirOwnCodePage) {
  char buffer[32];
  SelTextBuf buf(buffer, sizeof buffer);
  buf.AddText("\xE9", CP_UTF8);  // a lone byte reads as Windows-1252
  buf.AddText("\xC1", 1251);     // Cyrillic capital be
  buf.AddText("\x82\xA0", 932);  // Shift-JIS hiragana a
  buf.Terminate();
  // The UTF-8 forms of the three runs, in order: two, two and three bytes.
  EXPECT_STREQ(buffer, "\xC3\xA9\xD0\x91\xE3\x81\x82");
}

TEST(TextCollectors, ClipBufferKeepsAtMost32499Bytes) {
  std::string clipboard;
  SetClipboardWriter([&](const std::string& text) { clipboard = text; });
  {
    // The block ends this collector's life before the clipboard is checked and before a second
    // collector is made.
    ClipBuffer clip;
    clip.AddText(std::string(40000, 'x'), CP_UTF8);
    // Terminate reports one more than the 32499 bytes the writer receives.
    EXPECT_EQ(clip.Terminate(), 32500);
  }
  EXPECT_EQ(clipboard.size(), 32499u);
  SetClipboardWriter(nullptr);
  ClipBuffer clip;
  clip.AddText("x", CP_UTF8);
  // With no writer installed, Terminate throws instead of dropping the text.
  EXPECT_THROW(clip.Terminate(), EInvalidOperation);
}

TEST(Drawing, RaisedBoxPutsLightTopLeftAndDarkBottomRight) {
  TBitmap bitmap(40, 40);
  TCanvas& canvas = bitmap.Canvas();
  // With raised true, the first colour goes on the left and top edges and the second on the right
  // and bottom edges at 30. With false, the two swap.
  DrawRaisedBoxColors(canvas, 5, 5, 30, 30, clRed, clBlue, true);
  EXPECT_EQ(bitmap.Pixel(5, 15) & 0xFFFFFF, clRed);
  EXPECT_EQ(bitmap.Pixel(15, 5) & 0xFFFFFF, clRed);
  EXPECT_EQ(bitmap.Pixel(30, 15) & 0xFFFFFF, clBlue);
  EXPECT_EQ(bitmap.Pixel(15, 30) & 0xFFFFFF, clBlue);
  DrawRaisedBoxColors(canvas, 5, 5, 30, 30, clRed, clBlue, false);
  EXPECT_EQ(bitmap.Pixel(5, 15) & 0xFFFFFF, clBlue);
  EXPECT_EQ(bitmap.Pixel(30, 15) & 0xFFFFFF, clRed);
  // On a white page the light edge is silver so that it shows.
  DrawRaisedBox(TPageLook{false, clWhite}, canvas, 5, 5, 30, 30, true);
  EXPECT_EQ(bitmap.Pixel(5, 15) & 0xFFFFFF, clSilver);
}

TEST(Drawing, WrapTextRectStaysInsideItsBox) {
  TBitmap bitmap(200, 100);
  TCanvas& canvas = bitmap.Canvas();
  canvas.Font().SetName("Arial");
  canvas.Font().SetSize(8);
  canvas.Font().SetColor(clBlack);
  const int lineHeight = canvas.TextHeight("A");
  // The bottom limit allows two lines and the right limit is x 60. Every non-white pixel must fall
  // in x 10..59 and y 10 to below 10 + 2 * lineHeight.
  WrapTextRect(canvas, 10, 10, "alpha beta gamma delta epsilon zeta eta theta", 10 + 2 * lineHeight, 60);
  bool inked = false;
  for (int y = 0; y < 100; ++y)
    for (int x = 0; x < 200; ++x) {
      if ((bitmap.Pixel(x, y) & 0xFFFFFF) == clWhite) continue;
      inked = true;
      EXPECT_TRUE(x >= 10 && x < 60 && y >= 10 && y < 10 + 2 * lineHeight) << x << "," << y;
    }
  // Guards against passing because nothing was drawn at all.
  EXPECT_TRUE(inked);
}

TEST(Drawing, BitmapToRegionAndMaskedPrinting) {
  TBitmap mask(4, 2);  // white is see-through
  mask.Canvas().Brush().Color = clBlack;
  // Rect(1,0,3,1) blacks only pixels (1,0) and (2,0). The region must hold exactly the non-white
  // pixels.
  mask.Canvas().FillRect(Rect(1, 0, 3, 1));
  const TRegion region = BitmapToRegion(mask, clWhite);
  EXPECT_TRUE(region.Contains(1, 0));
  EXPECT_TRUE(region.Contains(2, 0));
  EXPECT_FALSE(region.Contains(0, 0));
  EXPECT_FALSE(region.Contains(1, 1));

  TBitmap picture(4, 2);
  picture.Canvas().Brush().Color = clRed;
  picture.Canvas().FillRect(Rect(0, 0, 4, 2));
  TBitmap page(20, 20);
  // The 4x2 picture is stretched to 8x4 at (4,4), so each mask pixel covers 2x2. Mask (1,0) maps
  // to x 6..7, y 4..5, and mask (2,0) maps to x 8..9. Mask (0,0) and the second mask row stay
  // white.
  PrintTransparentBitmap(page.Canvas(), 4, 4, 8, 4, picture, mask);  // scaled twice
  EXPECT_EQ(page.Pixel(6, 4) & 0xFFFFFF, clRed);
  EXPECT_EQ(page.Pixel(9, 5) & 0xFFFFFF, clRed);
  EXPECT_EQ(page.Pixel(4, 4) & 0xFFFFFF, clWhite);
  EXPECT_EQ(page.Pixel(6, 6) & 0xFFFFFF, clWhite);
  TRegion after;
  // PrintTransparentBitmap must leave the canvas with no clip region.
  EXPECT_EQ(GetClipRgn(page.Canvas(), after), NO_CLIP_REGION);  // the clip is restored
}

}  // namespace
}  // namespace lark
