/*
 * Checks the GIF decoder, TGIFImage and the CreateAGifFromStream factory, on a corpus that a
 * script generates and on files built byte by byte with the gif_builder helpers. Corpus frames are
 * compared pixel by pixel with giflib's decoding, and further tests cover loop counts, the
 * 256-frame cap, how disposals compose the frame and mask buffers, delays and animation speed,
 * truncated input, and copies that share one image list. Other cases feed the LZW reader and block
 * parser edge inputs, simulate a palette display through SetColorBits(8), and draw onto bitmaps to
 * see which canvas pixels survive. SetColorBits changes a setting shared by later loads, so each
 * test that lowers it puts it back to 24.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <fstream>

#include "images/color_reduction.h"
#include "images/display_palette.h"
#include "images/gif_image.h"
#include "images/image_log.h"
#include "platform/core/exception.h"
#include "platform/core/stream.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/canvas.h"
#include "tests/images/gif_builder.h"
#include "tests/images/reference_gif.h"
#include "tests/images/test_files.h"

namespace lark {
namespace {

using test::GIFHeader;
using test::GIFImage;
using test::GraphicControl;

// Returns null when the data holds no readable image; the factory writes nonAnimated, true for a
// still picture.
std::unique_ptr<TGIFImage> Load(const std::string& bytes, bool& nonAnimated) {
  return CreateAGifFromStream(nonAnimated, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}
// For callers that do not need the still-or-animated flag.
std::unique_ptr<TGIFImage> Load(const std::string& bytes) {
  bool nonAnimated = false;
  return Load(bytes, nonAnimated);
}

// A frame's decoded picture and mask, wherever the image keeps them.
const PixelImage& Picture(TGIFImage& image, int number) {
  TgfFrame& frame = image.Frame(number);
  // A nonnegative ImageIndex means the pixels live in the image list's Pictures; otherwise the
  // frame owns frBitmap.
  return frame.ImageIndex >= 0 ? image.ImageList()->Pictures[frame.ImageIndex] : *frame.frBitmap;
}
const PixelImage* Mask(TGIFImage& image, int number) {
  TgfFrame& frame = image.Frame(number);
  if (frame.ImageIndex >= 0) return &image.ImageList()->Masks[frame.ImageIndex];
  // Null when the frame holds no mask of its own.
  return frame.frMask.get();
}

// The loop count stored in the file's NETSCAPE extension, or -1.
int StoredLoopCount(const std::string& bytes) {
  const size_t at = bytes.find("NETSCAPE2.0");
  if (at == std::string::npos) return -1;
  // The 11-character identifier is followed by the sub-block size byte and the sub-block ID byte,
  // so the 16-bit little-endian count sits at offsets 13 and 14; bytes 03 00 give 3.
  return uint8_t(bytes[at + 13]) | uint8_t(bytes[at + 14]) << 8;
}

// How many times the animation shows its first frame before it stops
// (capped: 0 means it was still running).
int Plays(TGIFImage& image) {
  image.SetAnimate(true);
  // Time starts from the image's LastTime and each tick jumps far past any frame delay.
  uint32_t now = image.LastTime;
  int plays = 1;
  for (int tick = 0; tick < 5000; ++tick) {
    now += 100000;
    const int before = image.CurrentFrame;
    image.CheckTimeAt(now);
    // Animate turns false when the loop limit is reached; running out the 5000 ticks instead means
    // the animation never stopped.
    if (!image.Animate) return plays;
    // A play is counted each time the frame changes back to 1, on top of the first showing.
    if (image.CurrentFrame == 1 && before != 1) ++plays;
  }
  return 0;
}

class GIFCorpus : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // The corpus is made once for the whole suite into one directory that the tests share through
    // the static Dir, and removed after the last test.
    Dir = new test::TempDir;
    ASSERT_TRUE(test::Run(LARK_IMAGE_SCRIPTS "/make_gif_corpus.sh " + Dir->Path()));
  }
  static void TearDownTestSuite() {
    delete Dir;
    Dir = nullptr;
  }
  static std::string Bytes(const std::string& name) { return test::ReadFile(Dir->File(name)); }
  static inline test::TempDir* Dir = nullptr;
};

TEST_F(GIFCorpus, EveryFrameMatchesGiflib) {
  const auto files = test::ListFiles(Dir->Path(), ".gif");
  // Requiring at least 15 files keeps the comparison from passing on a script that produced too
  // few.
  ASSERT_GE(files.size(), 15u);
  for (const std::string& name : files) {
    SCOPED_TRACE(name);
    const std::string bytes = Bytes(name);
    test::ReferenceGIF reference;
    ASSERT_TRUE(test::DecodeWithGiflib(bytes, reference));
    auto image = Load(bytes);
    ASSERT_TRUE(image);
    // The decoder stops at 256 frames, so longer files are compared on their first 256 only.
    ASSERT_EQ(image->NumFrames, std::min<int>(256, reference.Frames.size()));
    for (int n = 1; n <= image->NumFrames; ++n) {
      SCOPED_TRACE(n);
      const test::ReferenceGIFFrame& expected = reference.Frames[n - 1];
      TgfFrame& frame = image->Frame(n);
      ASSERT_EQ(frame.frLeft, expected.Left);
      ASSERT_EQ(frame.frTop, expected.Top);
      ASSERT_EQ(frame.frWidth, expected.Width);
      ASSERT_EQ(frame.frHeight, expected.Height);
      EXPECT_EQ(frame.frDisposal, expected.Disposal);
      // The file stores delays in hundredths of a second and frDelay holds milliseconds, so 10 in
      // the file is 100.
      EXPECT_EQ(frame.frDelay, expected.Delay * 10);
      const PixelImage& picture = Picture(*image, n);
      const PixelImage* mask = Mask(*image, n);
      int differences = 0;
      for (int y = 0; y < frame.frHeight; ++y) {
        for (int x = 0; x < frame.frWidth; ++x) {
          const size_t p = size_t(y) * frame.frWidth + x;
          // A pixel counts as see-through only when the frame is transparent and its nonempty mask
          // holds 1 there.
          const bool clear = frame.frTransparent && mask && !mask->Empty() && mask->PixelIndex(x, y) == 1;
          const uint8_t* rgb = &expected.RGB[p * 3];
          // Each pixel adds one difference for a mismatched transparency and one for a mismatched
          // colour, so a single total covers both.
          differences += clear != expected.Clear[p];
          differences += picture.PixelColor(x, y) != TRGB{rgb[0], rgb[1], rgb[2]};
        }
      }
      EXPECT_EQ(differences, 0);
    }
  }
}

// The tools' loop options do not say what they write (ImageMagick writes
// -loop 3 as 2, and no extension for -loop 1): the stored count N means N
// plays, none means one, and 0 means for ever.
TEST_F(GIFCorpus, LoopCountsAreTheStoredOnes) {
  const struct {
    const char* Name;
    int Stored;
    int Plays;
  } cases[] = {{"gs_loop0.gif", 0, 0}, {"gs_loop1.gif", 1, 1}, {"gs_loop3.gif", 3, 3}, {"gs_noloop.gif", -1, 1},
               {"im_dispose_previous_loop3.gif", 2, 2}, {"im_dispose_background.gif", 0, 0},
               {"gb_disposals.gif", 2, 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    const std::string bytes = Bytes(c.Name);
    ASSERT_EQ(StoredLoopCount(bytes), c.Stored);
    auto image = Load(bytes);
    ASSERT_TRUE(image);
    // An absent extension (stored -1) gives LoopLimit 1; otherwise the stored count is used as is,
    // 0 meaning without end, which Plays reports as 0.
    EXPECT_EQ(image->LoopLimit, c.Stored < 0 ? 1 : c.Stored);
    EXPECT_EQ(Plays(*image), c.Plays);
  }
}

TEST_F(GIFCorpus, ReadsAtMost256Frames) {
  // Starting the flag at true shows that the factory actually writes false for an animation.
  bool nonAnimated = true;
  auto image = Load(Bytes("gs_300_frames.gif"), nonAnimated);
  ASSERT_TRUE(image);
  // The 300-frame file is cut to 256, still counts as animated and keeps one list picture per
  // frame.
  EXPECT_EQ(image->NumFrames, 256);
  EXPECT_FALSE(nonAnimated);
  EXPECT_EQ(int(image->ImageList()->Pictures.size()), 256);
}

TEST_F(GIFCorpus, StillImageIsNotAnimatedAndKeepsItsPicture) {
  bool nonAnimated = false;
  auto image = Load(Bytes("im_transparent.gif"), nonAnimated);
  ASSERT_TRUE(image);
  EXPECT_TRUE(nonAnimated);
  EXPECT_TRUE(image->IsTransparent);
  ASSERT_NE(image->GetBitmap(), nullptr);
  ASSERT_NE(image->GetMaskedBitmap(), nullptr);
  const PixelImage* current = image->GetCurrentBitmap();
  ASSERT_NE(current, nullptr);
  // See-through pixels are black in the picture and in their file colour in
  // the current bitmap.
  EXPECT_EQ(image->GetMaskedBitmap()->PixelIndex(20, 0), 1);
  EXPECT_EQ(image->GetBitmap()->PixelColor(20, 0), (TRGB{0, 0, 0}));
  EXPECT_EQ(current->PixelColor(20, 0), image->Frame(1).frTransColor);
  EXPECT_EQ(current->PixelColor(2, 2), (TRGB{0, 0, 255}));
}

// Each step of a file with every disposal, a transparent frame, a local
// table and a frame reaching past the screen. Letters: R G B W red, green,
// blue, white; x and y the local colours; "." see-through.
TEST_F(GIFCorpus, DisposalsComposeTheFrameBuffer) {
  auto image = Load(Bytes("gb_disposals.gif"));
  ASSERT_TRUE(image);
  ASSERT_EQ(image->Width, 6);
  ASSERT_EQ(image->Height, 3);
  // Masked pixels print '.' when black and '?' otherwise, so the string also checks that
  // see-through pixels are black in the frame buffer; colours not in the table print '#'.
  auto picture = [&] {
    std::string out;
    for (int y = 0; y < 3; ++y) {
      for (int x = 0; x < 6; ++x) {
        const TRGB c = image->FrameBuffer().PixelColor(x, y);
        if (image->MaskBuffer().PixelIndex(x, y)) {
          out += c == TRGB{} ? '.' : '?';
          continue;
        }
        const struct {
          TRGB Color;
          char Letter;
        } names[] = {{{255, 0, 0}, 'R'}, {{0, 255, 0}, 'G'}, {{0, 0, 255}, 'B'}, {{255, 255, 255}, 'W'},
                     {{10, 20, 30}, 'x'}, {{1, 2, 3}, 'y'}};
        char letter = '#';
        for (const auto& name : names)
          if (name.Color == c) letter = name.Letter;
        out += letter;
      }
      out += '|';
    }
    return out;
  };
  // Rows end in '|'; frame 1 covers a 4 x 2 corner of the 6 x 3 screen and leaves the rest
  // see-through.
  EXPECT_EQ(picture(), "RRRR..|RRRR..|......|");
  image->SetCurrentFrame(2);
  EXPECT_EQ(picture(), "RGRR..|RRGR..|......|");
  image->SetCurrentFrame(3);
  EXPECT_EQ(picture(), "RGRR..|RRBB..|......|");
  image->SetCurrentFrame(4);
  EXPECT_EQ(picture(), "WxRR..|yR....|......|");
  image->SetCurrentFrame(5);
  EXPECT_EQ(picture(), "RGRR..|RR.RGB|...BGR|");
  image->SetCurrentFrame(6);  // past the last: back to the first
  EXPECT_EQ(image->CurrentFrame, 1);
}

TEST_F(GIFCorpus, DelaysScaleWithSpeedAndZeroIsTheNextTick) {
  auto image = Load(Bytes("gs_loop0.gif"));
  ASSERT_TRUE(image);
  // A zero delay in the file becomes an interval of 1, the next tick, rather than 0.
  EXPECT_EQ(image->Frame(1).frDelay, 0);
  image->SetAnimate(true);
  EXPECT_EQ(image->CurrentInterval, 1);
  auto slow = Load(Bytes("gb_disposals.gif"));
  // 40 ms at speed 200 gives 40 * 100 / 200 = 20.
  slow->AnimateSpeed = 200;
  slow->SetAnimate(true);
  EXPECT_EQ(slow->CurrentInterval, 20);  // 40 ms at double speed
  // At speed 0 the interval still stays at least 1 once timing runs.
  slow->AnimateSpeed = 0;
  EXPECT_FALSE(slow->CheckTimeAt(slow->LastTime + 20));  // the first tick only sets the timing
  // A jump far past the interval advances the frame.
  EXPECT_TRUE(slow->CheckTimeAt(slow->LastTime + 100000));
  EXPECT_GE(slow->CurrentInterval, 1);
}

TEST_F(GIFCorpus, TruncatedFilesKeepTheFramesAlreadyRead) {
  const std::string bytes = Bytes("gs_optimized.gif");
  test::ReferenceGIF reference;
  ASSERT_TRUE(test::DecodeWithGiflib(bytes, reference));
  int lastFrames = 0;
  // Cuts every 7 bytes; the frames read must never shrink as more bytes arrive, and the last cut,
  // 1 to 7 bytes short of the file, must still give every frame giflib found.
  for (size_t cut = 0; cut < bytes.size(); cut += 7) {
    auto image = Load(bytes.substr(0, cut));
    const int frames = image ? image->NumFrames : 0;
    EXPECT_GE(frames, lastFrames) << cut;
    lastFrames = frames;
  }
  EXPECT_EQ(lastFrames, int(reference.Frames.size()));
}

// A copy shares the image list and survives its original.
TEST_F(GIFCorpus, CopyOutlivesItsOriginal) {
  auto original = Load(Bytes("im_optimized.gif"));
  ASSERT_TRUE(original);
  std::unique_ptr<TGIFImage> copy = TGIFImage::CreateCopy(*original);
  // Both point at one image list, so the pictures are not duplicated.
  EXPECT_EQ(copy->ImageList(), original->ImageList());
  EXPECT_TRUE(copy->IsCopy);
  const TRGB corner = original->FrameBuffer().PixelColor(0, 0);
  // Freeing the original must leave the copy's frame buffer and its animation working.
  original.reset();
  EXPECT_EQ(copy->FrameBuffer().PixelColor(0, 0), corner);
  EXPECT_EQ(Plays(*copy), 1);
  // This file plays once, and the copy ends on its last frame.
  EXPECT_EQ(copy->CurrentFrame, copy->NumFrames);
}

bool SamePixels(const PixelImage& a, const PixelImage& b) {
  // Palette equality is part of sameness, and rows compare only RowBytes bytes each, so padding
  // past the pixels is ignored.
  if (a.Width() != b.Width() || a.Height() != b.Height() || a.Format() != b.Format() || a.Palette != b.Palette)
    return false;
  for (int y = 0; y < a.Height(); ++y)
    if (!std::equal(a.ScanLine(y), a.ScanLine(y) + a.RowBytes(), b.ScanLine(y))) return false;
  return true;
}

// The copy that plays holds the original's composed screen until it shows
// another frame; the original keeps its first frame, and copies of a copy
// that moved on start from the first frame again.
TEST_F(GIFCorpus, CopySharesTheComposedScreenUntilItChangesIt) {
  auto original = Load(Bytes("im_optimized.gif"));
  ASSERT_TRUE(original);
  const PixelImage first = original->FrameBuffer();
  auto copy = TGIFImage::CreateCopy(*original);
  // Same address: the copy reads the original's composed screen directly.
  EXPECT_EQ(&copy->FrameBuffer(), &original->FrameBuffer());
  copy->SetCurrentFrame(2);
  // Moving to frame 2 gives the copy its own buffer and leaves the original on its first frame.
  EXPECT_NE(&copy->FrameBuffer(), &original->FrameBuffer());
  EXPECT_FALSE(SamePixels(copy->FrameBuffer(), first));
  EXPECT_TRUE(SamePixels(original->FrameBuffer(), first));
  // A copy made from the moved copy shows the first frame, not that copy's current one.
  EXPECT_TRUE(SamePixels(TGIFImage::CreateCopy(*copy)->FrameBuffer(), first));

  // A first frame to restore, under a copy whose original is gone.
  const std::string restoring = GIFHeader(2, 1, {0xFF0000, 0x00FF00}) + GraphicControl(3, 10, -1) +
                                GIFImage(0, 0, 1, 1, {0}) + GIFImage(1, 0, 1, 1, {1}) + test::kGIFTrailer;
  auto image = Load(restoring);
  ASSERT_TRUE(image);
  auto orphan = TGIFImage::CreateCopy(*image);
  image.reset();
  orphan->SetCurrentFrame(2);
  EXPECT_EQ(orphan->FrameBuffer().PixelColor(0, 0), (TRGB{0, 0, 0}));
  EXPECT_EQ(orphan->FrameBuffer().PixelColor(1, 0), (TRGB{0, 255, 0}));
}

// Frames compose in palette indices while their colours and black fit one
// byte; two local tables of 256 colours each do not, and compose in 24 bits.
TEST(GIFDecoder, ScreenKeepsIndicesWhileTheColoursFit) {
  std::vector<uint32_t> reds, blues;
  // reds[i] is (i, 0, 1) and blues[i] is (0, 1, i), so each table holds 256 distinct colours and
  // the two together cannot share one byte of indices.
  for (uint32_t i = 0; i < 256; ++i) reds.push_back(i << 16 | 1), blues.push_back(i | 0x100);
  const std::string few = GIFHeader(2, 1, {0xFF0000, 0x00FF00}) + GIFImage(0, 0, 2, 1, {0, 1}) +
                          GIFImage(1, 0, 1, 1, {0}) + test::kGIFTrailer;
  // After the pixels come the minimum code size, the sub-block length and the local colour table.
  const std::string many = GIFHeader(2, 1, {}) + GIFImage(0, 0, 2, 1, {7, 9}, 8, 255, reds) +
                           GIFImage(1, 0, 1, 1, {200}, 8, 255, blues) + test::kGIFTrailer;
  auto indexed = Load(few), deep = Load(many);
  ASSERT_TRUE(indexed && deep);
  EXPECT_EQ(indexed->FrameBuffer().Format(), PixelDepth::k8Bit);
  EXPECT_EQ(deep->FrameBuffer().Format(), PixelDepth::k24Bit);
  indexed->SetCurrentFrame(2);
  deep->SetCurrentFrame(2);
  // In the indexed screen, frame 2 writes index 0, red, at x 1.
  EXPECT_EQ(indexed->FrameBuffer().PixelColor(1, 0), (TRGB{255, 0, 0}));
  // Frame 1's pixel 7 is reds[7] = (7, 0, 1), and frame 2's pixel 200 is blues[200] = (0, 1, 200).
  EXPECT_EQ(deep->FrameBuffer().PixelColor(0, 0), (TRGB{7, 0, 1}));
  EXPECT_EQ(deep->FrameBuffer().PixelColor(1, 0), (TRGB{0, 1, 200}));
}

// Drawn scaled onto a white bitmap: see-through pixels leave it white.
TEST_F(GIFCorpus, DrawKeepsTheCanvasUnderSeeThroughPixels) {
  TBitmap target(50, 50);
  auto still = Load(Bytes("im_transparent.gif"));
  ASSERT_TRUE(still);
  EXPECT_FALSE(still->Visible);  // the factory leaves showing to the document
  still->SetVisible(true);
  // Drawn stretched to 42 x 38; the sampled points fall on blue, see-through (left white) and red
  // areas, and ScreenRect records the drawn width.
  still->Draw(target.Canvas(), 0, 0, 42, 38);
  EXPECT_EQ(target.Pixel(4, 4) & 0xFFFFFF, RGB(0, 0, 255));
  EXPECT_EQ(target.Pixel(41, 1) & 0xFFFFFF, clWhite);
  EXPECT_EQ(target.Pixel(20, 18) & 0xFFFFFF, RGB(255, 0, 0));
  EXPECT_EQ(still->ScreenRect.Width, 42);

  TBitmap page(6, 3);
  auto animation = Load(Bytes("gb_disposals.gif"));
  ASSERT_TRUE(animation);
  animation->SetVisible(true);
  animation->SetCurrentFrame(2);
  // Frame 2 puts green at x 1 over frame 1's red, and column 5, see-through in every frame so far,
  // leaves the canvas white.
  animation->Draw(page.Canvas(), 0, 0, 6, 3);
  EXPECT_EQ(page.Pixel(1, 0) & 0xFFFFFF, RGB(0, 255, 0));
  EXPECT_EQ(page.Pixel(2, 0) & 0xFFFFFF, RGB(255, 0, 0));
  EXPECT_EQ(page.Pixel(5, 0) & 0xFFFFFF, clWhite);
  animation->SetVisible(false);
  TBitmap hidden(6, 3);
  // A hidden image draws nothing, so the fresh bitmap stays white.
  animation->Draw(hidden.Canvas(), 0, 0, 6, 3);
  EXPECT_EQ(hidden.Pixel(1, 0) & 0xFFFFFF, clWhite);
}

TEST(GIFDecoder, MinimumCodeSizeOneDecodesAndAboveElevenIsAnError) {
  const std::vector<uint8_t> pixels = {1, 0, 0, 1, 1, 1};
  const std::string header = GIFHeader(3, 2, {0x000000, 0xFFFFFF});
  // Minimum code size 1 with a two-colour table; each decoded index must match its source pixel.
  auto image = Load(header + GIFImage(0, 0, 3, 2, pixels, 1) + test::kGIFTrailer);
  ASSERT_TRUE(image);
  const PixelImage& picture = *image->Frame(1).frBitmap;
  for (int i = 0; i < 6; ++i) EXPECT_EQ(picture.PixelIndex(i % 3, i / 3), pixels[i]) << i;
  // Clear code 4096 and an end code past the tables.
  const std::string descriptor(",\0\0\0\0\3\0\2\0\0", 10);
  EXPECT_FALSE(Load(header + descriptor + test::LZWData(12, {4096, 1, 4097}, 13, 255) + ";"));
  // A minimum code size of 0 fails as well.
  EXPECT_FALSE(Load(header + descriptor + test::LZWData(0, {1, 0, 2}, 1, 255) + ";"));
}

TEST(GIFDecoder, CodesSpanningOneByteSubBlocksDecode) {
  std::vector<uint8_t> pixels(50);
  // Values 0, 5, ..., 245 are all distinct, so a code misread across block edges shows up as a
  // wrong index.
  for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = uint8_t(i * 5);
  // 9-bit codes in 1-byte sub-blocks: every code spans two or three blocks.
  auto image = Load(GIFHeader(10, 5, std::vector<uint32_t>(256, 0x102030)) + GIFImage(0, 0, 10, 5, pixels, 8, 1) + ";");
  ASSERT_TRUE(image);
  const PixelImage& picture = *image->Frame(1).frBitmap;
  for (int i = 0; i < 50; ++i) EXPECT_EQ(picture.PixelIndex(i % 10, i / 10), pixels[i]) << i;
}

TEST(GIFDecoder, PixelsAndTransparentIndexBeyondTheTableAreSafe) {
  // The transparent index 200 and the pixel value 250 both lie past the two-entry table.
  const std::string file = GIFHeader(2, 1, {0xFF0000, 0x00FF00}) + GraphicControl(0, 0, 200) +
                           GIFImage(0, 0, 2, 1, {250, 1}) + ";";
  auto image = Load(file);
  ASSERT_TRUE(image);
  // Pixel 250 reads as black, the out-of-range transparent colour is black too, and (0, 0) stays
  // unmasked since 250 is not the transparent index.
  EXPECT_EQ(image->Frame(1).frBitmap->PixelColor(0, 0), (TRGB{0, 0, 0}));
  EXPECT_EQ(image->Frame(1).frBitmap->PixelColor(1, 0), (TRGB{0, 255, 0}));
  EXPECT_EQ(image->Frame(1).frTransColor, (TRGB{0, 0, 0}));
  EXPECT_EQ(image->GetMaskedBitmap()->PixelIndex(0, 0), 0);
}

TEST(GIFDecoder, GraphicControlWithAWrongSizeByteIsIgnored) {
  const std::string header = GIFHeader(1, 1, {0xFF0000, 0x00FF00});
  // A size byte of 3 makes the whole block ignored: no transparency and no delay.
  auto image = Load(header + GraphicControl(2, 50, 1, 3) + GIFImage(0, 0, 1, 1, {1}) + ";");
  ASSERT_TRUE(image);
  EXPECT_FALSE(image->Frame(1).frTransparent);
  EXPECT_EQ(image->Frame(1).frDelay, 0);
  // With a size byte of 6 the block is read, its delay of 50 becoming 500 ms.
  auto longer = Load(header + GraphicControl(5, 50, 1, 6) + GIFImage(0, 0, 1, 1, {1}) + ";");
  ASSERT_TRUE(longer);
  EXPECT_EQ(longer->Frame(1).frDisposal, 2);  // 5 acts as 2
  EXPECT_EQ(longer->Frame(1).frDelay, 500);
  EXPECT_TRUE(longer->Frame(1).frTransparent);
}

TEST(GIFDecoder, ZeroAreaFrameKeepsItsPlaceAndDelay) {
  // The middle frame has zero area at (1, 1) and a delay of 30.
  const std::string file = GIFHeader(2, 2, {0xFF0000, 0x00FF00}) + GraphicControl(0, 10, -1) +
                           GIFImage(0, 0, 2, 2, {1, 1, 1, 1}) + GraphicControl(0, 30, -1) +
                           GIFImage(1, 1, 0, 0, {}) + GraphicControl(0, 20, -1) + GIFImage(0, 0, 1, 1, {0}) + ";";
  auto image = Load(file);
  ASSERT_TRUE(image);
  ASSERT_EQ(image->NumFrames, 3);
  EXPECT_EQ(image->Frame(2).frDelay, 300);
  EXPECT_TRUE(Picture(*image, 2).Empty());
  // Stepping through the empty frame leaves the buffer intact: frame 3 makes (0, 0) red while (1,
  // 1) keeps frame 1's green.
  image->SetCurrentFrame(2);
  image->SetCurrentFrame(3);
  EXPECT_EQ(image->FrameBuffer().PixelColor(0, 0), (TRGB{255, 0, 0}));
  EXPECT_EQ(image->FrameBuffer().PixelColor(1, 1), (TRGB{0, 255, 0}));
}

TEST(GIFDecoder, UnknownExtensionEndsTheReadingAfterEarlierFrames) {
  const std::string header = GIFHeader(1, 1, {0xFF0000, 0x00FF00});
  const std::string frame = GIFImage(0, 0, 1, 1, {1});
  // Reading stops at the inserted block: the two frames before it are kept and the one after it is
  // not.
  auto image = Load(header + frame + frame + std::string("\x21\x42\x01x\0", 5) + frame + ";");
  ASSERT_TRUE(image);
  EXPECT_EQ(image->NumFrames, 2);
  // With no frame read the load fails rather than returning an empty image, whether the data is a
  // bare signature, a header with only the trailer, or a wrong signature.
  EXPECT_FALSE(Load("GIF89a"));
  EXPECT_FALSE(Load(header + ";"));  // no image at all
  EXPECT_FALSE(Load("PNG89a" + frame));
}

// Resident bytes now, from the kernel's count of pages.
int64_t ResidentBytes() {
  std::ifstream statm("/proc/self/statm");
  int64_t pages = 0, resident = 0;
  // The second field of statm is the resident page count; the first is read only to reach it.
  statm >> pages >> resident;
  return resident * sysconf(_SC_PAGESIZE);
}

// A 50 MB comment before the picture costs nothing that outlives the load.
TEST(GIFDecoder, HugeCommentIsSkippedAndThePictureShows) {
  std::string file = GIFHeader(1, 1, {0xFF0000, 0x00FF00}) + "\x21\xFE";
  const std::string block = "\xFF" + std::string(255, 'c');
  // 50,000,000 / 255 = 196,078 sub-blocks of 255 bytes, each led by its length byte.
  for (int i = 0; i < 50'000'000 / 255; ++i) file += block;
  // A zero-length sub-block ends the comment before the image.
  file += std::string("\0", 1) + GIFImage(0, 0, 1, 1, {1}) + ";";
  const int64_t before = ResidentBytes();
  auto image = Load(file);
  const int64_t grown = ResidentBytes() - before;
  ASSERT_TRUE(image);
  EXPECT_EQ(image->Frame(1).frBitmap->PixelColor(0, 0), (TRGB{0, 255, 0}));
  // Growth under 10 MB shows the comment's bytes were skipped rather than kept.
  EXPECT_LT(grown, 10'000'000);
}

TEST(GIFDecoder, PaletteScreensMapFileColoursToTheViewerPalette) {
  // An 8-bit display makes the decoder map colours onto the viewer palette; the setting is put
  // back to 24 before any ASSERT could return early and leave it set for later tests.
  SetColorBits(8);
  const std::string header = GIFHeader(2, 1, {0xFE0000, 0x0000FE, 0, 0});
  auto still = Load(header + GIFImage(0, 0, 2, 1, {0, 1}) + ";");
  auto animated = Load(header + GIFImage(0, 0, 2, 1, {0, 1}) + GIFImage(0, 0, 2, 1, {1, 0}) + ";");
  SetColorBits(24);
  ASSERT_TRUE(still);
  ASSERT_TRUE(animated);
  EXPECT_TRUE(still->Dither);  // a still image is dithered
  EXPECT_EQ(still->Frame(1).frBitmap->Palette.size(), 256u);
  // The still picture gets the 256-colour palette, and the file's 0xFE0000 appears as pure red in
  // it.
  EXPECT_EQ(still->Frame(1).frBitmap->PixelColor(0, 0), (TRGB{255, 0, 0}));
  EXPECT_FALSE(animated->Dither);  // frames of an animation are mapped
  EXPECT_EQ(Picture(*animated, 1).PixelColor(0, 0), (TRGB{255, 0, 0}));
  EXPECT_EQ(Picture(*animated, 2).PixelColor(0, 0), (TRGB{0, 0, 255}));
}

TEST(GIFDecoder, LoadsFromStreamsAndFilesWithOrWithoutPixels) {
  const std::string file = GIFHeader(2, 1, {0xFF0000, 0x00FF00}) + GIFImage(0, 0, 2, 1, {0, 1}) +
                           GIFImage(0, 0, 2, 1, {1, 0}) + ";";
  // The stream is positioned past 4 bytes of junk, so the reader must start at the current
  // position rather than at 0.
  TStringStream stream("junk" + file);
  stream.SetPosition(4);
  TGIFImage image;
  // Passing true reads the frames' structure without decoding their pixels.
  image.LoadFromStream(stream, true);
  EXPECT_EQ(image.NumFrames, 2);
  EXPECT_FALSE(image.Frame(1).frBitmap);  // the pixels were skipped

  test::TempDir dir;
  test::WriteFile(dir.File("a.gif"), file);
  TGIFImage full;
  full.LoadFromFile(dir.File("a.gif"));
  EXPECT_TRUE(full.Animated);
  EXPECT_EQ(full.FrameBuffer().PixelColor(1, 0), (TRGB{0, 255, 0}));

  // Data that holds no image, a bare signature or a header with its colours
  // and the trailer, is refused as corrupt, never as out of memory, and the
  // log says so.
  static std::vector<std::string> logged;
  // The sink lambda captures nothing, so it reaches logged only because that vector is static.
  SetImageLogSink([](const std::string& line) { logged.push_back(line); });
  for (const std::string& data : {std::string("GIF89a"), GIFHeader(2, 1, {0xFF0000, 0x00FF00}) + ";"}) {
    test::WriteFile(dir.File("b.gif"), data);
    TGIFImage broken;
    try {
      broken.LoadFromFile(dir.File("b.gif"));
      ADD_FAILURE() << "no image was read";
    } catch (const GIFException& e) {
      EXPECT_EQ(e.Message, "Corrupt GIF Image");
    }
    // Cleared before each factory call, so exactly the one line that call writes is counted.
    logged.clear();
    bool nonAnimated = false;
    EXPECT_FALSE(CreateAGifFromStream(nonAnimated, reinterpret_cast<const uint8_t*>(data.data()), data.size()));
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_NE(logged[0].find("Corrupt GIF Image"), std::string::npos) << logged[0];
  }
  // The sink is removed so later tests do not write into this test's vector.
  SetImageLogSink(nullptr);
  TGIFImage broken;
  // A file that does not exist throws an Exception.
  EXPECT_THROW(broken.LoadFromFile(dir.File("missing.gif")), Exception);
}

// Frame 2 (restore to background) is drawn and taken away again; frame 3
// keeps frames. Drawn one after the other on a page that nothing repaints,
// frame 3 shows the page where frame 2 was, not frame 2's leftovers.
TEST(GIFDecoder, KeptFramesDrawOverTheBackgroundSavedAtTheFirstFrame) {
  // Index 3, 0x123456, is transparent in all three frames, so only the coloured pixels cover the
  // page.
  const std::string file = GIFHeader(4, 1, {0xFF0000, 0x00FF00, 0xFFFFFF, 0x123456}) + GraphicControl(1, 10, 3) +
                           GIFImage(0, 0, 4, 1, {0, 3, 3, 3}) + GraphicControl(2, 10, 3) + GIFImage(1, 0, 1, 1, {1}) +
                           GraphicControl(1, 10, 3) + GIFImage(0, 0, 4, 1, {3, 3, 2, 3}) + ";";
  auto image = Load(file);
  ASSERT_TRUE(image);
  image->SetVisible(true);
  TBitmap page(8, 2);
  page.Canvas().Brush().Color = clBlue;
  page.Canvas().FillRect(Rect(0, 0, 8, 2));
  auto row = [&] {
    std::vector<TColor> pixels;
    // Every second column at row 1 is sampled, one page pixel for each of the four file pixels at
    // double size.
    for (int x = 0; x < 8; x += 2) pixels.push_back(page.Pixel(x, 1) & 0xFFFFFF);
    return pixels;
  };
  image->Draw(page.Canvas(), 0, 0, 8, 2);  // drawn at twice the size
  // Frame 1 paints red at file column 0, and its see-through pixels leave the blue page.
  EXPECT_EQ(row(), (std::vector<TColor>{clRed, clBlue, clBlue, clBlue}));
  image->SetCurrentFrame(2);
  image->Draw(page.Canvas(), 0, 0, 8, 2);
  // Frame 2 adds green at column 1.
  EXPECT_EQ(row(), (std::vector<TColor>{clRed, clLime, clBlue, clBlue}));
  image->SetCurrentFrame(3);
  image->Draw(page.Canvas(), 0, 0, 8, 2);
  // Frame 3 is see-through at column 1, so the page's blue shows there instead of frame 2's green,
  // and column 2 turns white.
  EXPECT_EQ(row(), (std::vector<TColor>{clRed, clBlue, clWhite, clBlue}));
}

TEST(GIFDecoder, CurrentBitmapOnAPaletteScreenUsesTheViewerPalette) {
  const std::string file = GIFHeader(2, 1, {0xFE0000, 0x0000FE}) + GraphicControl(0, 0, 1) +
                           GIFImage(0, 0, 2, 1, {0, 1}) + ";";
  auto deep = Load(file);
  ASSERT_TRUE(deep);
  // At the default 24 bits the current bitmap is 24-bit and keeps the file's colours unchanged.
  const PixelImage* colors = deep->GetCurrentBitmap();
  ASSERT_TRUE(colors);
  EXPECT_EQ(colors->Format(), PixelDepth::k24Bit);
  EXPECT_EQ(colors->PixelColor(1, 0), (TRGB{0, 0, 254}));  // the see-through colour as the file has it

  // At 8 bits the current bitmap becomes 8-bit on the viewer palette, which is read before the
  // setting is put back.
  SetColorBits(8);
  auto image = Load(file);
  ASSERT_TRUE(image);
  const PixelImage* current = image->GetCurrentBitmap();
  const std::vector<TRGB> viewer = PaletteColors(ThePalette());
  SetColorBits(24);
  ASSERT_TRUE(current);
  EXPECT_EQ(current->Format(), PixelDepth::k8Bit);
  EXPECT_EQ(current->Palette, viewer);
  // The file's 0xFE0000 and 0x0000FE come out as the palette's full red and full blue.
  EXPECT_EQ(current->PixelColor(0, 0), (TRGB{255, 0, 0}));
  EXPECT_EQ(current->PixelColor(1, 0), (TRGB{0, 0, 255}));
}

}  // namespace
}  // namespace lark
