/*
 * Tests text measurement and drawing on a bitmap canvas: byte extents from GetTextExtentExPoint
 * and MeasureTextExtents across multi-byte charsets, fallback glyphs, zero-width characters,
 * metrics, the bounded cache of realized fonts, justification, alignment and DrawText. Most
 * drawing tests render the same text two ways and require identical pixels, either in one call
 * against piece by piece or with a feature against without it. They also require some ink, so that
 * two blank bitmaps can't pass. CharStarts gives each sample's character boundaries independently
 * of the code under test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/graphics/bitmap.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/font.h"
#include "platform/graphics/gdi.h"

namespace lark {
namespace {

// A charset to select on the font and the raw bytes to measure in it.
struct Sample {
  int charset;
  std::string text;
};

// Text in each multi-byte code page: letters mixed with two-byte characters.
const std::vector<Sample> kSamples = {
    {DEFAULT_CHARSET, "a\xC3\xA9z \xE4\xB8\xAD\xE6\x96\x87 \xF0\x9F\x98\x80!\x92x"},  // UTF-8, a lone 0x92
    {SHIFTJIS_CHARSET, "a\x82\xA0\x82\xA2 b\x93\xFA\x96\x7B"},
    {GB2312_CHARSET, "a\xC4\xE3\xBA\xC3 b"},
    {HANGEUL_CHARSET, "a\xC7\xD1\xB1\xDB b"},
    {CHINESEBIG5_CHARSET, "a\xA4\xA4\xA4\xE5 b"},
};

// Byte offsets at which a character starts in the sample, by construction.
std::vector<bool> CharStarts(const Sample& s) {
  // Every byte starts as a character start; each lead byte then clears the flags of its trail
  // bytes.
  std::vector<bool> starts(s.text.size(), true);
  auto mark_trail = [&](size_t from, size_t count) {
    for (size_t i = from + 1; i < from + count; ++i) starts[i] = false;
  };
  const std::string& t = s.text;
  for (size_t i = 0; i < t.size(); ++i) {
    const auto b = static_cast<unsigned char>(t[i]);
    if (s.charset == DEFAULT_CHARSET) {
      // The UTF-8 length comes from the lead byte; any byte below 0xC2, including a stray
      // continuation byte, counts alone.
      const size_t n = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : (b >= 0xC2 && b < 0xE0) ? 2 : 1;
      mark_trail(i, n);
      // Together with the loop's ++i, this skips the trail bytes just marked.
      i += n - 1;
    } else if (b >= 0x81) {
      mark_trail(i, 2);
      ++i;
    }
  }
  return starts;
}

TEST(Text, ExtentsPerByteNeverDecreaseAndGrowOnlyAtCharacterEnds) {
  TBitmap bitmap(10, 10);
  TCanvas& c = bitmap.Canvas();
  for (const Sample& s : kSamples) {
    SCOPED_TRACE(s.charset);
    c.Font().SetCharset(s.charset);
    const int n = int(s.text.size());
    // The array is filled with -1, so any entry the call leaves unwritten fails the checks.
    std::vector<int> dx(size_t(n), -1);
    TSize size;
    // A limit of 1 << 30 lets the whole text fit, so every extent is filled.
    ASSERT_TRUE(GetTextExtentExPoint(c, s.text.data(), n, 1 << 30, nullptr, dx.data(), &size));
    const std::vector<bool> starts = CharStarts(s);
    int sum_of_characters = 0;
    for (int i = 0; i < n; ++i) {
      if (i > 0) {
        EXPECT_GE(dx[size_t(i)], dx[size_t(i - 1)]) << i;
      }
      // A byte is the last of its character when the text ends or the next byte starts a new
      // character.
      const bool last_byte = i + 1 == n || starts[size_t(i + 1)];
      if (!last_byte) {
        // A byte inside a character must repeat the previous extent, or 0 at the start, so width
        // is added only at the character's last byte.
        EXPECT_EQ(dx[size_t(i)], i > 0 ? dx[size_t(i - 1)] : 0) << "inside a character at " << i;
      }
      if (starts[size_t(i)]) {
        int end = i + 1;
        while (end < n && !starts[size_t(end)]) ++end;
        TSize one;
        // Each character is measured on its own; the whole text must be as wide as these widths
        // added up.
        GetTextExtentPoint32(c, s.text.data() + i, end - i, &one);
        sum_of_characters += one.cx;
      }
    }
    EXPECT_EQ(size.cx, dx.back());
    EXPECT_EQ(size.cx, sum_of_characters);
    // Measured again with every glyph known, ASCII runs take the font's table.
    std::vector<int> again(size_t(n), -1);
    GetTextExtentExPoint(c, s.text.data(), n, 0, nullptr, again.data(), nullptr);
    EXPECT_EQ(again, dx);
    std::vector<std::int64_t> kept(size_t(n), -1);
    // MeasureTextExtents adds the starting value 1000 to each extent but returns the plain width.
    EXPECT_EQ(MeasureTextExtents(c, s.text.data(), n, 1000, kept.data()), size.cx);
    for (int i = 0; i < n; ++i) EXPECT_EQ(kept[size_t(i)], dx[size_t(i)] + 1000) << i;
    EXPECT_GT(size.cx, 0);
    // Every limit gives a fit at a character boundary whose extent fits.
    for (int limit = 0; limit <= size.cx + 1; ++limit) {
      int fit = -1;
      GetTextExtentExPoint(c, s.text.data(), n, limit, &fit, nullptr, nullptr);
      // fit counts bytes and must never split a character.
      ASSERT_TRUE(fit == n || starts[size_t(fit)]) << "fit " << fit << " at limit " << limit;
      if (fit > 0) {
        // The fitting prefix ends within the limit, and the next character would pass it.
        ASSERT_LE(dx[size_t(fit - 1)], limit);
      }
      if (fit < n) {
        int next = fit + 1;
        while (next < n && !starts[size_t(next)]) ++next;
        ASSERT_GT(dx[size_t(next - 1)], limit);
      }
    }
  }
}

TEST(Text, Utf8AndLatin1FallbackDrawTheSameCharacter) {
  TBitmap a(60, 20), b(60, 20);
  for (TBitmap* bitmap : {&a, &b}) bitmap->Canvas().Font().SetName("Arial");
  a.Canvas().TextOut(2, 2, "h\xC3\xA9llo");
  b.Canvas().TextOut(2, 2, "h\xE9llo");
  // The UTF-8 text and its single-byte form measure alike as well as drawing alike.
  EXPECT_EQ(a.Canvas().TextWidth("h\xC3\xA9llo"), b.Canvas().TextWidth("h\xE9llo"));
  bool inked = false;
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 60; ++x) {
      ASSERT_EQ(a.Pixel(x, y), b.Pixel(x, y)) << x << "," << y;
      // Requiring ink keeps two blank bitmaps from passing.
      inked = inked || a.Pixel(x, y) != clWhite;
    }
  EXPECT_TRUE(inked);
}

// Characters the font lacks are drawn from a fallback font within the same
// call: one call draws what a call per font's stretch draws, ink in both.
TEST(Text, OneCallDrawsTheFontsAndTheFallbacksGlyphs) {
  const std::string latin = "ab ", fallback = "\xE2\x99\x94\xE2\x98\x83", after = " cd ef";  // a chess king, a snowman
  TBitmap whole(120, 30), parts(120, 30);
  for (TBitmap* bitmap : {&whole, &parts}) bitmap->Canvas().Font().SetName("Arial");
  whole.Canvas().TextOut(2, 2, latin + fallback + after);
  TCanvas& c = parts.Canvas();
  // The pieces are placed by TextWidth, so pixels match only if the widths add up across fonts.
  const int fallbackX = 2 + c.TextWidth(latin), afterX = fallbackX + c.TextWidth(fallback);
  c.TextOut(2, 2, latin);
  c.TextOut(fallbackX, 2, fallback);
  c.TextOut(afterX, 2, after);
  int inkedLatin = 0, inkedFallback = 0;
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 120; ++x) {
      ASSERT_EQ(whole.Pixel(x, y), parts.Pixel(x, y)) << x << "," << y;
      if (whole.Pixel(x, y) == clWhite) continue;
      // Ink is credited to the fallback when its column lies in the fallback's stretch.
      ++(x >= fallbackX && x < afterX ? inkedFallback : inkedLatin);
    }
  EXPECT_GT(inkedLatin, 10);
  EXPECT_GT(inkedFallback, 10);
}

// A zero-width space (a break hint in keyword tables) and its kin take no
// room and leave no ink, in a monospace font too, where the font gives them
// a full cell.
TEST(Text, ZeroWidthCharactersTakeNoRoomAndDrawNothing) {
  const std::string zwsp = "\xE2\x80\x8B", joiners = "\xE2\x80\x8C\xE2\x80\x8D\xE2\x81\xA0\xEF\xBB\xBF";
  for (const char* name : {"Courier New", "Arial"}) {
    SCOPED_TRACE(name);
    TBitmap with(200, 20), without(200, 20);
    for (TBitmap* bitmap : {&with, &without}) bitmap->Canvas().Font().SetName(name);
    const std::string text = "ARRAY_" + zwsp + "MAX_" + joiners + "CARDINALITY";
    // Both texts must measure the same as well as draw the same.
    EXPECT_EQ(with.Canvas().TextWidth(text), without.Canvas().TextWidth("ARRAY_MAX_CARDINALITY"));
    with.Canvas().TextOut(2, 2, text);
    without.Canvas().TextOut(2, 2, "ARRAY_MAX_CARDINALITY");
    for (int y = 0; y < 20; ++y)
      for (int x = 0; x < 200; ++x) ASSERT_EQ(with.Pixel(x, y), without.Pixel(x, y)) << x << "," << y;
  }
}

TEST(Text, MetricsFollowTheFontAndEchoTheCharset) {
  TBitmap bitmap(10, 10);
  TCanvas& c = bitmap.Canvas();
  c.Font().SetName("Times New Roman");
  c.Font().SetSize(12);
  // A size in points is stored as a negative height, which excludes internal leading.
  EXPECT_EQ(c.Font().Height(), -16);
  c.Font().SetCharset(SHIFTJIS_CHARSET);
  TEXTMETRIC tm;
  ASSERT_TRUE(GetTextMetrics(c, tm));
  EXPECT_EQ(tm.tmCharSet, SHIFTJIS_CHARSET);
  EXPECT_EQ(tm.tmHeight, tm.tmAscent + tm.tmDescent);
  // Internal leading is the cell height beyond the 16 pixels asked for.
  EXPECT_EQ(tm.tmInternalLeading, tm.tmHeight - 16);
  EXPECT_GT(tm.tmAveCharWidth, 0);
  EXPECT_GE(tm.tmMaxCharWidth, tm.tmAveCharWidth);
  EXPECT_EQ(c.TextHeight("x"), tm.tmHeight);
  c.Font().SetStyle(fsBold);
  GetTextMetrics(c, tm);
  // Bold reports weight 700.
  EXPECT_EQ(tm.tmWeight, 700);
  // A positive height is the whole cell.
  c.Font().SetHeight(20);
  GetTextMetrics(c, tm);
  // Rounding in the font may leave the cell one pixel off.
  EXPECT_NEAR(tm.tmHeight, 20, 1);
}

TEST(Text, LikeFontsShareOneRealizationWithinABound) {
  TBitmap bitmap(10, 10);
  TCanvas& c = bitmap.Canvas();
  c.Font().SetName("Arial");
  c.Font().SetHeight(-37);
  const int width = c.TextWidth("wide");
  // The number of realized fonts is recorded before a font with the same name and height is
  // selected.
  const std::size_t realized = RealizedFontCount();
  TFont same;
  same.SetName("Arial");
  same.SetHeight(-37);
  same.SetColor(clRed);  // the colour is not part of the font made
  c.SetFont(same);
  EXPECT_EQ(c.TextWidth("wide"), width);
  // Two fonts that differ only in colour reuse one realization.
  EXPECT_EQ(RealizedFontCount(), realized);
  // More heights are tried than the cache holds, yet the count must never pass kMaxRealizedFonts.
  for (int height = 1; height <= static_cast<int>(kMaxRealizedFonts) + 10; ++height) {
    c.Font().SetHeight(-height);
    (void)c.TextWidth("x");
    ASSERT_LE(RealizedFontCount(), kMaxRealizedFonts);
  }
  c.SetFont(same);  // still measures as before the table started again
  EXPECT_EQ(c.TextWidth("wide"), width);
}

TEST(Text, ClassicFontNamesAreListedAndMetricCompatible) {
  const std::vector<std::string> names = InstalledFontNames();
  for (const char* name : {"Arial", "Times New Roman", "Courier New"})
    EXPECT_NE(std::find(names.begin(), names.end(), name), names.end()) << name;
  TBitmap bitmap(10, 10);
  TCanvas& c = bitmap.Canvas();
  c.Font().SetName("Courier New");
  c.Font().SetSize(10);
  EXPECT_EQ(c.TextWidth("iiii"), c.TextWidth("WWWW"));  // fixed pitch
}

// Draws each non-blank character on its own at the given positions.
void DrawCharacters(TCanvas& c, const std::string& text, const std::vector<int>& xs, int y) {
  for (size_t i = 0; i < text.size(); ++i)
    if (text[i] != ' ') c.TextOut(xs[i], y, std::string(1, text[i]));
}

TEST(Text, JustificationSpreadsExtraPixelsOverBlanksAcrossCalls) {
  const std::string first = "ab c ", second = "d e";
  const std::string line = first + second;
  TBitmap justified(200, 30), reference(200, 30);
  for (TBitmap* b : {&justified, &reference}) {
    b->Canvas().Font().SetName("Arial");
    b->Canvas().Brush().Style = bsClear;
  }
  // 3 blanks share 7 pixels: 3, 2, 2.
  TCanvas& c = justified.Canvas();
  // With TA_UPDATECP, TextOut ignores its x and y, draws at the pen and moves it, so the second
  // call goes on where the first ended.
  SetTextAlign(c, TA_LEFT | TA_BASELINE | TA_UPDATECP);
  SetTextJustification(c, 7, 3);
  c.MoveTo(5, 20);
  c.TextOut(0, 0, first);
  c.TextOut(0, 0, second);
  const int natural = c.TextWidth(line);
  // The pen ends past the natural width by all 7 extra pixels, shared by blanks in both calls.
  EXPECT_EQ(c.PenPos().X, 5 + natural + 7);

  TCanvas& r = reference.Canvas();
  SetTextAlign(r, TA_LEFT | TA_BASELINE);
  std::vector<int> xs;
  int x = 5, blank = 0;
  const int extras[] = {3, 2, 2};
  // Each character is placed after the previous one's width, and each blank adds its share of the
  // extra pixels.
  for (char ch : line) {
    xs.push_back(x);
    x += r.TextWidth(std::string(1, ch));
    if (ch == ' ') x += extras[blank++];
  }
  DrawCharacters(r, line, xs, 20);
  for (int py = 0; py < 30; ++py)
    for (int px = 0; px < 200; ++px) ASSERT_EQ(justified.Pixel(px, py), reference.Pixel(px, py)) << px << "," << py;

  // With no extra pixels the pen moves by the natural width only.
  SetTextJustification(c, 0, 0);
  c.MoveTo(0, 20);
  c.TextOut(0, 0, line);
  EXPECT_EQ(c.PenPos().X, natural);
}

TEST(Text, AlignmentAndOpaqueBackground) {
  TBitmap bitmap(100, 30);
  TCanvas& c = bitmap.Canvas();
  const int width = c.TextWidth("Hi");
  // With TA_RIGHT, x 50 is the right edge, so the text covers 50-width..49 and x 50 stays clear.
  SetTextAlign(c, TA_RIGHT | TA_TOP);
  c.Brush().Color = clRed;  // the brush gives an opaque background
  c.TextOut(50, 5, "Hi");
  EXPECT_EQ(bitmap.Pixel(50 - width, 5), clRed);
  // The opaque background fills the whole cell, down to the last row of the text's height.
  EXPECT_EQ(bitmap.Pixel(49, 5 + c.TextHeight("Hi") - 1), clRed);
  EXPECT_EQ(bitmap.Pixel(50, 5), clWhite);
  EXPECT_EQ(bitmap.Pixel(50 - width - 1, 5), clWhite);
}

TEST(Text, DrawTextWrapsCentresAndCalculates) {
  TBitmap bitmap(200, 100);
  TCanvas& c = bitmap.Canvas();
  const int line = c.TextHeight("A");
  // With DT_CALCRECT nothing is drawn; DrawText returns the height and sets the rectangle to the
  // text's extent.
  TRect calc = Rect(0, 0, 60, 0);
  const int height = DrawText(c, "one two three four", calc, DT_WORDBREAK | DT_CALCRECT);
  EXPECT_GT(height, line);
  // Wrapping at width 60 yields whole lines.
  EXPECT_EQ(height % line, 0);
  EXPECT_LE(calc.Width(), 60);
  EXPECT_EQ(calc.Bottom, height);
  TRect single = Rect(0, 0, 0, 0);
  DrawText(c, "&Open", single, DT_CALCRECT | DT_SINGLELINE);
  // The & marks a prefix and isn't measured; DT_NOPREFIX below keeps it as text.
  EXPECT_EQ(single.Width(), c.TextWidth("Open"));
  TRect noprefix = Rect(0, 0, 0, 0);
  DrawText(c, "&Open", noprefix, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
  EXPECT_EQ(noprefix.Width(), c.TextWidth("&Open"));

  TBitmap plain(60, 20), marked(60, 20);
  TRect area = Rect(0, 0, 60, 20);
  DrawText(plain.Canvas(), "Open", area, DT_SINGLELINE);
  DrawText(marked.Canvas(), "&Open", area, DT_SINGLELINE);
  int underlined = 0;
  const int below = plain.Canvas().TextHeight("O") - 4;  // under the baseline only
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 60; ++x)
      if (plain.Pixel(x, y) != marked.Pixel(x, y)) {
        EXPECT_GE(y, below) << x << "," << y;
        // The underline runs only under the first letter, the one after the &.
        EXPECT_LT(x, plain.Canvas().TextWidth("O") + 1);
        ++underlined;
      }
  EXPECT_GT(underlined, 0);

  // Centred at (100,20) in the box; the tolerances allow for side bearings and ascent.
  SetBkMode(c, TRANSPARENT);
  TRect box = Rect(0, 0, 200, 40);
  DrawText(c, "X", box, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  int left = 200, right = -1, top = 40, bottom = -1;
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 200; ++x)
      if (bitmap.Pixel(x, y) != clWhite) {
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
      }
  ASSERT_GE(right, 0);
  EXPECT_NEAR((left + right) / 2.0, 100, 3);
  EXPECT_NEAR((top + bottom) / 2.0, 20, 4);
}

}  // namespace
}  // namespace lark
