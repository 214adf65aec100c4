/*
 * Tests the region API: rectangles, ellipses and polygons are built with CreateRectRgn,
 * CreateEllipticRgn and CreatePolygonRgn, probed with PtInRegion, combined with CombineRgn,
 * compared with EqualRgn, and finally used as a canvas clip and filled. InPolygon and InEllipse
 * are floating-point references that say which pixels a shape should hold. ExpectPixels checks a
 * region against one of them over the shape's box plus a two-pixel margin. It also rebuilds the
 * expected pixels as one-pixel rectangles, so that EqualRgn is tested against a region split quite
 * differently.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "platform/graphics/bitmap.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/gdi.h"
#include "platform/graphics/region.h"

namespace lark {
namespace {

// Rectangles are half-open: (10,20)-(30,40) holds x 10..29 and y 20..39, so x 30 and y 40 fall
// outside.
TEST(Region, RectanglesExcludeTheirRightAndBottomEdges) {
  const TRegion r = CreateRectRgn(10, 20, 30, 40);
  EXPECT_TRUE(PtInRegion(r, 10, 20));
  EXPECT_TRUE(PtInRegion(r, 29, 39));
  EXPECT_FALSE(PtInRegion(r, 30, 39));
  EXPECT_FALSE(PtInRegion(r, 29, 40));
  EXPECT_FALSE(PtInRegion(r, 9, 20));
  EXPECT_EQ(r.Kind(), SIMPLEREGION);
  EXPECT_EQ(r.Bounds(), Rect(10, 20, 30, 40));
  // Left equals right, so the region is empty even though it is four rows tall.
  EXPECT_TRUE(CreateRectRgn(5, 5, 5, 9).IsEmpty());
  EXPECT_EQ(CreateRectRgn(30, 40, 10, 20).Bounds(), Rect(10, 20, 30, 40));  // corners in any order
}

TEST(Region, EllipseIsSymmetricAndStaysInsideItsBox) {
  // The image-map circle at (50, 50) with radius 10: box (40, 40)-(61, 61).
  const TRegion circle = CreateEllipticRgn(40, 40, 61, 61);
  EXPECT_EQ(circle.Bounds(), Rect(40, 40, 61, 61));
  EXPECT_TRUE(PtInRegion(circle, 50, 50));
  EXPECT_TRUE(PtInRegion(circle, 60, 50));
  EXPECT_TRUE(PtInRegion(circle, 40, 50));
  EXPECT_TRUE(PtInRegion(circle, 50, 40));
  // x 61 is the box's right edge, excluded as for rectangles.
  EXPECT_FALSE(PtInRegion(circle, 61, 50));
  EXPECT_FALSE(PtInRegion(circle, 40, 40));  // corner of the box
  EXPECT_FALSE(PtInRegion(circle, 60, 60));
  // The box 40..61 has its centre at 50.5 in edge coordinates. Pixel x has its centre at x+0.5,
  // which mirrors to 101-x-0.5, the centre of pixel 100-x; rows mirror the same way.
  for (int y = 40; y < 61; ++y)
    for (int x = 40; x < 61; ++x) {
      // ASSERT ends the test at the first asymmetric pixel instead of reporting every mirrored
      // pair.
      ASSERT_EQ(PtInRegion(circle, x, y), PtInRegion(circle, 100 - x, y)) << x << "," << y;
      ASSERT_EQ(PtInRegion(circle, x, y), PtInRegion(circle, x, 100 - y)) << x << "," << y;
    }
}

TEST(Region, PolygonFillModesDifferOnlyWhereEdgesWindTwice) {
  // A pentagram: its centre is wound twice.
  const TPoint star[] = {{50, 0}, {79, 90}, {2, 34}, {98, 34}, {21, 90}};
  // WINDING counts signed crossings, so the twice-wound centre is in; ALTERNATE counts parity, so
  // two crossings leave it out.
  const TRegion winding = CreatePolygonRgn(star, 5, WINDING);
  const TRegion alternate = CreatePolygonRgn(star, 5, ALTERNATE);
  EXPECT_TRUE(PtInRegion(winding, 50, 50));
  EXPECT_FALSE(PtInRegion(alternate, 50, 50));
  EXPECT_TRUE(PtInRegion(winding, 50, 10));  // a point of the star
  EXPECT_TRUE(PtInRegion(alternate, 50, 10));
  // (5,80) lies left of the edge from (2,34) to (21,90), outside every arm.
  EXPECT_FALSE(PtInRegion(winding, 5, 80));
}

TEST(Region, PolygonEdgesFollowPixelCentres) {
  // A right triangle (0,0)-(10,0)-(0,10): a pixel is in when its centre is.
  const TPoint triangle[] = {{0, 0}, {10, 0}, {0, 10}};
  const TRegion r = CreatePolygonRgn(triangle, 3, WINDING);
  EXPECT_TRUE(PtInRegion(r, 0, 0));
  // Centre (8.5,0.5) gives 8.5+0.5 = 9, below the hypotenuse x+y = 10.
  EXPECT_TRUE(PtInRegion(r, 8, 0));
  // Centre (10.5,0.5) is past the vertex at x 10.
  EXPECT_FALSE(PtInRegion(r, 10, 0));
  EXPECT_FALSE(PtInRegion(r, 5, 5));   // centre (5.5, 5.5) is beyond the diagonal
  EXPECT_TRUE(PtInRegion(r, 4, 4));    // centre (4.5, 4.5) is inside
  // Only two of the points are passed, which encloses no area.
  EXPECT_TRUE(CreatePolygonRgn(triangle, 2, WINDING).IsEmpty());
}

TEST(Region, HugeShapesFromDocumentsAreCutToSixteenBitCoordinates) {
  const TRegion circle = CreateEllipticRgn(-1000000000, -1000000000, 1000000000, 1000000000);
  EXPECT_TRUE(PtInRegion(circle, 0, 0));
  // Every pixel of the signed 16-bit square is deep inside an ellipse this large; x 40000 is past
  // 32767 and is cut away.
  EXPECT_TRUE(PtInRegion(circle, 32766, -32768));
  EXPECT_FALSE(PtInRegion(circle, 40000, 0));
  std::vector<TPoint> zigzag;
  // Point i has y = i/8, and x alternates between 0 and 1000, so 20000 points would reach y 2499.
  for (int i = 0; i < 20000; ++i) zigzag.push_back({i % 2 ? 1000 : 0, i / 8});
  const TRegion cut = CreatePolygonRgn(zigzag.data(), int(zigzag.size()), ALTERNATE);
  // The last kept point is index 16383, and 16383/8 = 2047.
  EXPECT_EQ(cut.Bounds().Bottom, 2047);  // only the first 16384 points count
}

// Per-pixel references: a pixel belongs to a shape when its centre lies
// inside it (left edges in, right edges out).
bool InPolygon(const std::vector<TPoint>& points, int fill_mode, int x, int y) {
  // Each pixel is sampled at its centre, so py is always a half-integer.
  const double px = x + 0.5, py = y + 0.5;
  int winding = 0, crossings = 0;
  for (size_t i = 0; i < points.size(); ++i) {
    TPoint a = points[i], b = points[(i + 1) % points.size()];
    // A horizontal edge can't cross a half-integer scanline, and skipping it avoids dividing by
    // zero below.
    if (a.Y == b.Y) continue;
    const int direction = a.Y < b.Y ? 1 : -1;
    // After the swap, a is the upper end; direction still records which way the edge ran.
    if (direction < 0) std::swap(a, b);
    // The half-open span [a.Y, b.Y) counts a vertex shared by two edges once.
    if (py < a.Y || py >= b.Y) continue;
    // Computes the edge's x at height py and counts the edges crossed at or left of the centre, as
    // if casting a ray to the left.
    if (a.X + (py - a.Y) * (double(b.X) - a.X) / (double(b.Y) - a.Y) <= px) {
      winding += direction;
      ++crossings;
    }
  }
  return fill_mode == WINDING ? winding != 0 : crossings % 2 == 1;
}

// For box (40,40,61,61) and row 50: cy = 50.5, dy = 0 and half = 10.5, so centres 40.5..60.5 are
// in, which are pixels 40..60.
bool InEllipse(const TRect& box, int x, int y) {
  const double cx = (box.Left + box.Right) / 2.0, cy = (box.Top + box.Bottom) / 2.0;
  const double rx = (box.Right - box.Left) / 2.0, ry = (box.Bottom - box.Top) / 2.0;
  // The vertical distance from the centre is scaled so that 1 is the ellipse's edge.
  const double dy = (y + 0.5 - cy) / ry;
  if (y < box.Top || y >= box.Bottom || dy * dy > 1) return false;
  // Gives the ellipse's half-width on this row.
  const double half = rx * std::sqrt(1 - dy * dy);
  return cx - half <= x + 0.5 && x + 0.5 <= cx + half;
}

// Checks every pixel around the shape, and that EqualRgn sees the same
// pixels however differently the two regions split them into rectangles.
void ExpectPixels(const TRegion& region, const TRect& box, const std::function<bool(int, int)>& inside) {
  // The margin of two pixels catches region pixels that leak outside the box.
  std::vector<TRect> pixels;
  for (int y = box.Top - 2; y < box.Bottom + 2; ++y)
    for (int x = box.Left - 2; x < box.Right + 2; ++x) {
      ASSERT_EQ(PtInRegion(region, x, y), inside(x, y)) << "pixel " << x << "," << y;
      if (inside(x, y)) pixels.push_back(Rect(x, y, x + 1, y + 1));
    }
  // The one-pixel rectangles give an independent region, so equality doesn't depend on how each
  // region joins its rows.
  EXPECT_TRUE(EqualRgn(region, ExtCreateRegion(pixels)));
}

TEST(Region, ShapesHoldExactlyThePixelsWhoseCentresTheyCoverUpToTheSpanCap) {
  const std::vector<std::vector<TPoint>> polygons = {
      {{50, 0}, {79, 90}, {2, 34}, {98, 34}, {21, 90}},                    // star: centre wound twice
      {{0, 0}, {40, 30}, {40, 0}, {0, 30}},                                // bow tie: edges cross
      {{0, 0}, {10, 0}, {10, 5}, {0, 5}, {0, 8}, {10, 8}, {10, 13}, {0, 13}},  // equal boxes, a gap between
      {{0, 0}, {1, 0}, {61, 120}, {60, 120}},                              // one-pixel sliver, slanted
      {{0, 0}, {3, 0}, {7, 119}, {4, 119}},                                // steep: pixels change rarely
      {{0, 0}, {200, 3}, {0, 1}},                                          // flat sliver
      {{0, 0}, {30, 0}, {30, 20}, {0, 20}}};                               // a plain rectangle
  for (const auto& polygon : polygons)
    for (const int mode : {WINDING, ALTERNATE}) {
      // Each polygon is named by its second vertex, which differs from polygon to polygon.
      SCOPED_TRACE(testing::Message() << "polygon from " << polygon[1].X << "," << polygon[1].Y << " mode " << mode);
      // The box 200 by 120 covers every listed polygon.
      ExpectPixels(CreatePolygonRgn(polygon.data(), int(polygon.size()), mode), Rect(0, 0, 200, 120),
                   [&](int x, int y) { return InPolygon(polygon, mode, x, y); });
    }
  // The boxes cover negative corners, a single column, a single pixel and a tall, narrow ellipse.
  for (const TRect& box : {Rect(3, 5, 40, 27), Rect(-5, -7, 30, 60), Rect(0, 0, 1, 9), Rect(10, 10, 11, 11),
                         Rect(0, 0, 6, 200)}) {
    SCOPED_TRACE(testing::Message() << "ellipse " << box.Left << "," << box.Top);
    ExpectPixels(CreateEllipticRgn(box.Left, box.Top, box.Right, box.Bottom), box,
                 [&](int x, int y) { return InEllipse(box, x, y); });
  }
  const TPoint rectangle[] = {{0, 0}, {30, 0}, {30, 20}, {0, 20}};
  // An axis-aligned polygon comes out as one rectangle.
  EXPECT_EQ(CreatePolygonRgn(rectangle, 4, WINDING).Kind(), SIMPLEREGION);
  EXPECT_TRUE(EqualRgn(CreatePolygonRgn(rectangle, 4, WINDING), CreateRectRgn(0, 0, 30, 20)));

  // A comb of 48 teeth, 30000 rows deep: 2^20 spans end 16 teeth into row
  // 21845, however the rows above are stored.
  std::vector<TPoint> comb;
  std::vector<TRect> kept;
  for (int i = 0; i < 48; ++i) {
    // Each tooth is two pixels wide with a two-pixel gap, so each row has 48 spans.
    comb.insert(comb.end(), {{4 * i, 0}, {4 * i, 30000}, {4 * i + 2, 30000}, {4 * i + 2, 0}});
    // 48 spans times 21845 rows is 1048560, which is 16 short of 2^20.
    kept.push_back(Rect(4 * i, 0, 4 * i + 2, 21845));
    // The 16 remaining spans fall on row 21845.
    if (i < 16) kept.push_back(Rect(4 * i, 21845, 4 * i + 2, 21846));
  }
  const TRegion region = CreatePolygonRgn(comb.data(), int(comb.size()), ALTERNATE);
  EXPECT_TRUE(EqualRgn(region, ExtCreateRegion(kept)));
  // 48 full-height teeth plus 16 one-row stubs make 64 rectangles.
  EXPECT_EQ(region.Rects().size(), 64u);
}

TEST(Region, CombiningAndOffsetting) {
  const TRegion a = CreateRectRgn(0, 0, 10, 10), b = CreateRectRgn(5, 5, 15, 15);
  TRegion r;
  // CombineRgn returns the kind of the resulting region.
  EXPECT_EQ(CombineRgn(r, a, b, RGN_AND), SIMPLEREGION);
  EXPECT_EQ(r.Bounds(), Rect(5, 5, 10, 10));
  EXPECT_EQ(CombineRgn(r, a, b, RGN_OR), COMPLEXREGION);
  EXPECT_TRUE(PtInRegion(r, 14, 14));
  // (14,0) is inside the union's bounds but in neither square.
  EXPECT_FALSE(PtInRegion(r, 14, 0));
  EXPECT_EQ(CombineRgn(r, a, b, RGN_DIFF), COMPLEXREGION);
  EXPECT_FALSE(PtInRegion(r, 7, 7));
  EXPECT_TRUE(PtInRegion(r, 2, 7));
  EXPECT_EQ(CombineRgn(r, a, b, RGN_XOR), COMPLEXREGION);
  EXPECT_FALSE(PtInRegion(r, 7, 7));
  EXPECT_TRUE(PtInRegion(r, 12, 12));
  EXPECT_EQ(CombineRgn(r, a, b, RGN_AND), SIMPLEREGION);
  EXPECT_EQ(CombineRgn(r, r, CreateRectRgn(20, 20, 30, 30), RGN_AND), NULLREGION);  // dest aliases a
  // An unknown mode value gives REGION_ERROR.
  EXPECT_EQ(CombineRgn(r, a, a, 99), REGION_ERROR);
  TRegion moved = a;
  OffsetRgn(moved, 3, -2);
  EXPECT_EQ(moved.Bounds(), Rect(3, -2, 13, 8));
  EXPECT_EQ(a.Bounds(), Rect(0, 0, 10, 10));  // copies are independent
}

TEST(Region, ExtCreateRegionJoinsRows) {
  // Row 0 has two pieces and row 1 spans the full width; the last rectangle has zero width.
  const TRegion r = ExtCreateRegion({Rect(0, 0, 3, 1), Rect(5, 0, 6, 1), Rect(0, 1, 6, 2), Rect(4, 4, 4, 9)});
  EXPECT_TRUE(PtInRegion(r, 2, 0));
  EXPECT_FALSE(PtInRegion(r, 3, 0));
  EXPECT_TRUE(PtInRegion(r, 5, 0));
  EXPECT_TRUE(PtInRegion(r, 3, 1));
  EXPECT_FALSE(PtInRegion(r, 4, 4));  // empty rectangles add nothing
  EXPECT_TRUE(EqualRgn(ExtCreateRegion({Rect(0, 0, 2, 2)}), CreateRectRgn(0, 0, 2, 2)));
}

TEST(Region, SelectedClipIsReadBackAndFillRgnPaints) {
  TBitmap bitmap(20, 20);
  TCanvas& canvas = bitmap.Canvas();
  TRegion read;
  // A new canvas has no clip region.
  EXPECT_EQ(GetClipRgn(canvas, read), NO_CLIP_REGION);
  const TRegion clip = CreateEllipticRgn(0, 0, 20, 20);
  SelectClipRgn(canvas, &clip);
  EXPECT_EQ(GetClipRgn(canvas, read), HAS_CLIP_REGION);
  EXPECT_TRUE(EqualRgn(read, clip));
  // ClipRect reports the clip region's bounding box.
  EXPECT_EQ(canvas.ClipRect(), Rect(0, 0, 20, 20));
  // The clip is narrowed to the ellipse's left half.
  IntersectClipRect(canvas, 0, 0, 10, 20);
  EXPECT_EQ(canvas.ClipRect(), Rect(0, 0, 10, 20));
  canvas.Brush().Color = clBlack;
  canvas.FillRect(Rect(0, 0, 20, 20));
  // The bitmap starts white, so unpainted pixels read clWhite.
  EXPECT_EQ(bitmap.Pixel(0, 0), clWhite);   // outside the ellipse
  EXPECT_EQ(bitmap.Pixel(5, 10), clBlack);
  EXPECT_EQ(bitmap.Pixel(15, 10), clWhite);  // outside the rectangle
  // With nullptr the clip is removed, so FillRgn below is limited only by its own region.
  SelectClipRgn(canvas, nullptr);
  TBrush red;
  red.Color = clRed;
  // FillRgn paints with the brush it is given, not with the canvas's black brush.
  FillRgn(canvas, CreateRectRgn(18, 18, 20, 20), red);
  EXPECT_EQ(bitmap.Pixel(19, 19), clRed);
  EXPECT_EQ(bitmap.Pixel(17, 19), clWhite);
}

}  // namespace
}  // namespace lark
