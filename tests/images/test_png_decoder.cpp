/*
 * Checks the PNG reader (TPNGImage) against libpng and against hand-built files. The PNGCorpus
 * fixture generates a temporary directory of PNG files once per suite. Its tests decode each file
 * both ways and compare pixels, check which row filters the tool-made files use, compare
 * transparency masks, and check that damaged copies are refused wherever strict libpng refuses
 * them. The plain PNGDecoder tests build small files with SimplePNG and PNGChunk to check error
 * messages, palette padding, gamma, split IDAT data, kept chunks and progress. ErrorOf turns a
 * load failure into the handler's message text, and WithIDATData rewrites the first IDAT chunk of
 * a file.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <set>

#include "images/png_image.h"
#include "images/png_pixels.h"
#include "images/zlib_stream.h"
#include "platform/graphics/graphics_exceptions.h"
#include "tests/images/png_builder.h"
#include "tests/images/reference_png.h"
#include "tests/images/test_files.h"

namespace lark {
namespace {

using test::PNGChunk;
using test::SimplePNG;

// Every PNG of the generated corpus, made once per test process.
class PNGCorpus : public ::testing::Test {
 protected:
  // Runs once before the fixture's first test, and every test of the suite shares the directory.
  // ASSERT_TRUE returns from this function, so the shell script runs only if the Python script
  // succeeded.
  static void SetUpTestSuite() {
    Dir = new test::TempDir;
    ASSERT_TRUE(test::Run("/usr/bin/python3 " LARK_IMAGE_SCRIPTS "/make_png_corpus.py " + Dir->Path()));
    ASSERT_TRUE(test::Run(LARK_IMAGE_SCRIPTS "/make_png_filters.sh " + Dir->Path()));
  }
  // Resetting the pointer leaves no dangling value for a later SetUpTestSuite or Files call.
  static void TearDownTestSuite() {
    delete Dir;
    Dir = nullptr;
  }
  // Returns bare names that end in ".png", which the tests turn into paths with Dir->File. The
  // listing is taken afresh on each call.
  static std::vector<std::string> Files() { return test::ListFiles(Dir->Path(), ".png"); }
  // Declared static inline, so C++17 needs no out-of-class definition.
  static inline test::TempDir* Dir = nullptr;
};

TEST_F(PNGCorpus, EveryPixelMatchesLibpng) {
  const auto files = Files();
  // Requires more than 300 files, so a failed or partial generation cannot pass with few or no
  // comparisons.
  ASSERT_GT(files.size(), 300u);
  for (const std::string& name : files) {
    // Adds the file name to every failure reported in this iteration.
    SCOPED_TRACE(name);
    const std::string bytes = test::ReadFile(Dir->File(name));
    test::ReferencePNG reference;
    // This assertion ends the whole test at the first file libpng cannot read, not just that file.
    ASSERT_TRUE(test::DecodeWithLibpng(bytes, reference));
    TPNGImage image;
    image.LoadFromString(bytes);
    const PixelImage& bitmap = image.Bitmap();
    ASSERT_EQ(bitmap.Width(), reference.Width);
    ASSERT_EQ(bitmap.Height(), reference.Height);
    int differences = 0;
    for (int y = 0; y < bitmap.Height(); ++y) {
      for (int x = 0; x < bitmap.Width(); ++x) {
        // RGB is packed row-major with three bytes per pixel, so for width 10 the pixel (2, 1)
        // starts at (1 * 10 + 2) * 3 = 36.
        const uint8_t* expected = &reference.RGB[(size_t(y) * reference.Width + x) * 3];
        const TRGB actual = bitmap.PixelColor(x, y);
        // Each mismatch adds 1 through the bool, so each file reports one count instead of one
        // failure per pixel.
        differences += actual != TRGB{expected[0], expected[1], expected[2]};
      }
    }
    EXPECT_EQ(differences, 0);
  }
}

// ImageMagick's files must exercise every row filter, or the comparison above
// proves less than it seems.
TEST_F(PNGCorpus, ToolFilesCoverEveryFilterType) {
  // Selects files whose names start with "im_" and contain "_none". For each, the test inflates
  // the first IDAT chunk's data by hand and reads it one raw row at a time. The first byte of
  // every raw row is its filter type, which is collected into `seen`.
  std::set<int> seen;
  for (const std::string& name : Files()) {
    // rfind with position 0 only matches at the start, so this is a prefix test.
    if (name.rfind("im_", 0) != 0 || name.find("_none") == std::string::npos) continue;
    TPNGImage image;
    image.LoadFromString(test::ReadFile(Dir->File(name)));
    // Casts Item(0) to TChunkIHDR, which relies on the loaded image keeping IHDR as its first
    // chunk.
    const auto& header = static_cast<const TChunkIHDR&>(image.Chunks.Item(0));
    const TChunkIDAT& idat = *image.Chunks.Find<TChunkIDAT>();
    TZDecompressionStream z(idat.Data.data(), idat.Data.size());
    const size_t rowBytes = PNGRowBytes(header.ColorType(), header.BitDepth(), header.Width());
    // One extra byte holds the filter type that comes before the rowBytes of filtered samples.
    std::vector<uint8_t> row(rowBytes + 1);
    for (uint32_t y = 0; y < header.Height(); ++y) {
      // A short read means the stream ended before the header's row count was reached.
      ASSERT_EQ(z.Read(row.data(), row.size()), int64_t(row.size()));
      seen.insert(row[0]);
    }
  }
  // Compares against exactly 0 to 4, so a missing filter type fails, and so does any other value.
  EXPECT_EQ(seen, (std::set<int>{0, 1, 2, 3, 4}));
}

// The mask marks every palette entry whose alpha is below half, an RGB
// image's key colour, and every pixel whose alpha channel is below half (of
// 8- and 16-bit samples alike); greyscale keys are not used. Without any
// see-through pixel there is no mask.
TEST_F(PNGCorpus, TransparencyMaskFollowsTRNSAndAlpha) {
  // Counts the compared pixels, so that the final check fails if the name filters select too few
  // files.
  int checked = 0;
  for (const std::string& name : Files()) {
    // Whether a file has an alpha channel is judged only from its name.
    const bool alpha = name.find("alpha") != std::string::npos || name.find("rgba") != std::string::npos;
    if (name.find("_trns") == std::string::npos && !alpha) continue;
    SCOPED_TRACE(name);
    const std::string bytes = test::ReadFile(Dir->File(name));
    test::ReferencePNG reference;
    ASSERT_TRUE(test::DecodeWithLibpng(bytes, reference));
    TPNGImage image;
    image.LoadFromString(bytes);
    const PixelImage mask = image.TransparencyMask();
    // Files named with the prefix "py_grey_" must give an empty mask, whatever else their names
    // say.
    if (name.find("py_grey_") == 0) {
      EXPECT_TRUE(mask.Empty());
      continue;
    }
    // An empty mask is accepted only when libpng reports no alpha below 128 anywhere in the
    // picture.
    if (mask.Empty()) {
      EXPECT_TRUE(std::all_of(reference.Alpha.begin(), reference.Alpha.end(), [](uint8_t a) { return a >= 128; }));
      continue;
    }
    // Only the width is checked against libpng; the loops take their height from the mask.
    ASSERT_EQ(mask.Width(), reference.Width);
    const bool sixteen = name.find("_d16_") != std::string::npos;
    for (int y = 0; y < mask.Height(); ++y) {
      for (int x = 0; x < mask.Width(); ++x) {
        // Alpha holds one byte per pixel, row-major.
        const uint8_t alpha = reference.Alpha[size_t(y) * reference.Width + x];
        // A mask index of 1 marks a see-through pixel.
        const bool clear = mask.PixelIndex(x, y) == 1;
        if (sixteen && !alpha)  // the key is compared on the high bytes only
          EXPECT_TRUE(alpha != 0 || clear);
        else
          EXPECT_EQ(clear, alpha < 128) << x << "," << y;
        ++checked;
      }
    }
  }
  // Requires more than 1000 compared pixels.
  EXPECT_GT(checked, 1000);
}

// The specific text of the reader's error, or empty when the file loads.
std::string ErrorOf(const std::string& bytes);

// Reads four bytes as a big-endian unsigned number; for example, 00 00 00 0D gives 13. Each char
// goes through uint8_t first, so bytes of 0x80 and above do not sign-extend. The caller must make
// sure at + 3 is inside the string.
uint32_t BigEndianAt(const std::string& bytes, size_t at) {
  return uint32_t(uint8_t(bytes[at])) << 24 | uint32_t(uint8_t(bytes[at + 1])) << 16 |
         uint32_t(uint8_t(bytes[at + 2])) << 8 | uint8_t(bytes[at + 3]);
}

// The file with its first IDAT chunk's data replaced (length and CRC made
// right), so that damage reaches the zlib stream behind the chunk checks.
std::string WithIDATData(const std::string& file, const std::function<void(std::string&)>& damage) {
  // Chunks start after the 8-byte signature, and each has 12 bytes of framing: a 4-byte length, a
  // 4-byte type and a 4-byte CRC around the data. The loop condition stops before a partial chunk
  // header.
  for (size_t pos = 8; pos + 12 <= file.size();) {
    const uint32_t length = BigEndianAt(file, pos);
    if (file.compare(pos + 4, 4, "IDAT") == 0) {
      // substr clamps a length that runs past the end, so a truncated IDAT yields only the bytes
      // that are there.
      std::string data = file.substr(pos + 8, length);
      damage(data);
      // Keeps everything before and after the old chunk and puts the rebuilt chunk in its place.
      return file.substr(0, pos) + PNGChunk("IDAT", data) + file.substr(pos + 12 + length);
    }
    // Widening to size_t before adding 12 keeps a huge length from wrapping around in 32 bits.
    pos += size_t{length} + 12;
  }
  // With no IDAT chunk, the file comes back unchanged.
  return file;
}

// Truncated and bit-flipped copies of corpus files, some with their chunk
// CRCs made right again so that the damage reaches the zlib stream. libpng
// reads them strictly (every CRC, the stream's end and its Adler-32 sum);
// whatever it refuses is refused here, and where the damage is a checksum or
// the stream's end the two agree both ways.
TEST_F(PNGCorpus, DamagedFilesAreRefusedWhereLibpngRefusesThem) {
  // Counts, per kind of damage, which of the two readers refused the variant.
  struct Tally {
    int both = 0, ours = 0, libpng = 0, neither = 0;  // who refused
  };
  std::map<std::string, Tally> tallies;
  const auto files = Files();
  // Samples every seventh corpus file.
  for (size_t f = 0; f < files.size(); f += 7) {
    const std::string good = test::ReadFile(Dir->File(files[f]));
    std::vector<std::pair<std::string, std::string>> variants;
    // Makes about twelve cut points starting at offset 9, which keeps the signature plus one byte.
    // For a 1200-byte file the step is 100, giving cuts at 9, 109, …, 1109. The step is at least
    // 1, so a file shorter than 12 bytes still advances.
    for (size_t cut = 9; cut < good.size(); cut += std::max<size_t>(1, good.size() / 12))
      variants.emplace_back("truncated", good.substr(0, cut));
    // Flips start at offset 8, past the signature. The bit is chosen by at % 8, so offset 108
    // flips bit 4.
    for (size_t at = 8; at < good.size(); at += std::max<size_t>(1, good.size() / 12)) {
      std::string flipped = good;
      flipped[at] ^= char(1 << (at % 8));
      variants.emplace_back("bit flipped", flipped);
      variants.emplace_back("zlib bit flipped, CRC right", WithIDATData(good, [&](std::string& data) {
                              // Flips the same bit at a position wrapped into the IDAT data; empty
                              // data is left as it is.
                              if (!data.empty()) data[at % data.size()] ^= char(1 << (at % 8));
                            }));
    }
    // Removes 1 to 4 bytes from the end of the zlib data, which cuts into its trailing Adler-32
    // sum. Data shorter than the cut becomes empty.
    for (size_t cut = 1; cut <= 4; ++cut)
      variants.emplace_back("zlib stream end cut, CRC right", WithIDATData(good, [&](std::string& data) {
                              data.resize(data.size() > cut ? data.size() - cut : 0);
                            }));
    for (const auto& [kind, bytes] : variants) {
      test::ReferencePNG reference;
      const bool libpngRefuses = !test::DecodeWithLibpng(bytes, reference, test::LibpngChecks::Strict);
      const bool weRefuse = !ErrorOf(bytes).empty();
      Tally& tally = tallies[kind];
      (weRefuse ? (libpngRefuses ? tally.both : tally.ours) : (libpngRefuses ? tally.libpng : tally.neither))++;
      // This is the one check made on every variant: nothing libpng refuses may load here.
      EXPECT_FALSE(libpngRefuses && !weRefuse) << kind << " of " << files[f] << " is refused by libpng only";
    }
  }
  for (const auto& [kind, tally] : tallies) {
    // Prints the tallies so the cases where the two readers disagree can be seen in the test
    // output.
    std::printf("%-32s both refuse %4d, only we %3d, only libpng %3d, both accept %3d\n", kind.c_str(), tally.both,
                tally.ours, tally.libpng, tally.neither);
    if (kind.find("zlib") != std::string::npos) {
      EXPECT_EQ(tally.ours, 0) << kind;
    }
  }
}

// 2 x 2 palette image (depth 8) of the given indexes over `entries` colours.
std::string PaletteImage(int entries, const std::string& pixels, const std::string& extra = "") {
  // Entry i is (10i, 20i, 30i), so entry 1 is (10, 20, 30), which
  // PaletteIsPaddedAndSafeBeyondItsEntries expects.
  std::string plte;
  for (int i = 0; i < entries; ++i) plte += std::string{char(10 * i), char(20 * i), char(30 * i)};
  // Builds two rows, each a 0 filter byte followed by two indexes, so `pixels` must hold four
  // bytes. Colour type 3 is PNG's palette type.
  return SimplePNG(2, 2, 8, 3, std::string("\0", 1) + pixels.substr(0, 2) + std::string("\0", 1) + pixels.substr(2),
                   PNGChunk("PLTE", plte) + extra);
}

// Only Exception is caught; any other exception type propagates and fails the calling test. A
// message without the handler's heading gets the prefix "other: ", so it can never equal a
// png_text constant.
std::string ErrorOf(const std::string& bytes) {
  try {
    TPNGImage image;
    image.LoadFromString(bytes);
  } catch (const Exception& e) {
    const std::string message = e.what();
    const std::string heading = "Portable Network Graphics format handler error\r\n\r\n";
    return message.rfind(heading, 0) == 0 ? message.substr(heading.size()) : "other: " + message;
  }
  return "";
}

TEST(PNGDecoder, RefusesBrokenFilesWithTheirMessages) {
  // One raw row of a 1 x 1 8-bit RGB image: filter byte 0, then three samples.
  const std::string rgbRow = std::string("\0", 1) + "abc";
  const std::string good = SimplePNG(1, 1, 8, 2, rgbRow);
  std::string badCRC = good;
  // The IHDR CRC sits at offsets 29 to 32, after the 8-byte signature, the 4-byte length, the
  // 4-byte type and 13 bytes of data.
  badCRC[30] ^= 1;  // inside the IHDR CRC
  // A 4 x 4 RGB image needs 4 * (1 + 12) = 52 raw bytes, but only 13 are given.
  std::string shortData = SimplePNG(4, 4, 8, 2, std::string(13, '\0'));
  std::string overlong = good;
  // Offset 11 is the low byte of the big-endian IHDR length.
  overlong[8 + 3] = 100;  // IHDR length beyond the data
  const std::string noHeader = test::kPNGSignature + PNGChunk("IDAT", test::Deflate(rgbRow)) + PNGChunk("IEND", "");
  const std::string noData = test::kPNGSignature + PNGChunk("IHDR", test::IHDRData(1, 1, 8, 2)) + PNGChunk("IEND", "");
  const std::string twoByFilter = [] {
    // Filter byte 5 lies outside PNG's filter types 0 to 4.
    std::string rows = std::string("\5", 1) + "abc";
    return SimplePNG(1, 1, 8, 2, rows);
  }();
  // Uses interlace method 2; PNG defines only 0 and 1.
  const std::string interlace2 = test::kPNGSignature + PNGChunk("IHDR", test::IHDRData(1, 1, 8, 2, 2)) +
                                 PNGChunk("IDAT", test::Deflate(rgbRow)) + PNGChunk("IEND", "");
  // Patches one byte of the IHDR data: offset 10 is the compression method, 11 the filter method
  // and 12 the interlace method.
  auto withHeader = [&](std::string header, int at, char value, const std::string& idat) {
    header[at] = value;
    return test::kPNGSignature + PNGChunk("IHDR", header) + PNGChunk("IDAT", idat) + PNGChunk("IEND", "");
  };
  const std::string header = test::IHDRData(1, 1, 8, 2);
  const std::string packed = test::Deflate(rgbRow);
  std::string badAdler = packed;
  // The last four bytes of a zlib stream are its Adler-32 sum, so this flip breaks only the
  // checksum.
  badAdler.back() ^= 1;
  // Each case pairs a file with the message ErrorOf must return. The size cases are refused from
  // the header alone. For example, 6000 x 6000 8-bit greyscale is within the limits, so it fails
  // later, on its missing data, with kTruncated.
  const struct {
    std::string Bytes;
    const char* Message;
  } cases[] = {
      {"GIF89a" + good.substr(6), png_text::kInvalidHeader},
      {good.substr(0, 7), png_text::kInvalidHeader},
      {badCRC, png_text::kCorrupted},
      {overlong, png_text::kCorrupted},
      {good.substr(0, good.size() - 5), png_text::kCorrupted},
      {good.substr(0, good.size() - 12), png_text::kCorrupted},  // no IEND
      {SimplePNG(1, 1, 8, 2, rgbRow, PNGChunk("ABCD", "x")), png_text::kUnknownCritical},
      {noHeader, png_text::kNoIHDR},
      {noData, png_text::kNoData},
      {SimplePNG(1, 1, 8, 5, rgbRow), png_text::kUnknownColorType},
      {SimplePNG(1, 1, 4, 2, rgbRow), png_text::kInvalidBitDepth},
      {SimplePNG(1, 1, 16, 3, rgbRow), png_text::kInvalidBitDepth},
      {SimplePNG(1, 1, 8, 3, std::string(2, '\0')), png_text::kNoPalette},
      {SimplePNG(1, 1, 8, 3, std::string(2, '\0'), PNGChunk("PLTE", "1234567")), png_text::kInvalidPalette},
      {SimplePNG(1, 1, 8, 3, std::string(2, '\0'), PNGChunk("PLTE", std::string(257 * 3, 'x'))),
       png_text::kInvalidPalette},
      {twoByFilter, png_text::kUnknownFilter},
      {interlace2, png_text::kUnknownInterlace},
      {shortData, png_text::kTruncated},
      {SimplePNG(100000, 100000, 8, 2, rgbRow), png_text::kTooLarge},
      {SimplePNG(39000000, 1, 16, 6, rgbRow), png_text::kTooLarge},  // a bomb: tiny data, 300 MB rows
      {SimplePNG(0x80000000u, 1, 8, 2, rgbRow), png_text::kTooLarge},
      {SimplePNG(32768, 1, 8, 0, rgbRow), png_text::kTooLarge},
      {SimplePNG(6000, 6000, 16, 6, rgbRow), png_text::kTooLarge},  // 288 MB of rows
      {SimplePNG(6000, 6000, 8, 0, rgbRow), png_text::kTruncated},  // within the limits, but no data
      {SimplePNG(0, 1, 8, 2, ""), png_text::kCorrupted},
      {SimplePNG(1, 0, 8, 2, ""), png_text::kCorrupted},
      {withHeader(header, 10, 1, packed), png_text::kCorrupted},  // compression method
      {withHeader(header, 11, 1, packed), png_text::kCorrupted},  // filter method
      {withHeader(header, 12, 0, badAdler), png_text::kCorrupted},
      {withHeader(header, 12, 0, packed.substr(0, packed.size() - 4)), png_text::kCorrupted},  // no stream end
      {withHeader(header, 12, 0, packed.substr(0, 3) + "\xff" + packed.substr(4)), png_text::kCorrupted},
  };
  // Streams the expected message into the failure output, which identifies the case that failed.
  for (const auto& c : cases) EXPECT_EQ(ErrorOf(c.Bytes), c.Message) << c.Message;
  EXPECT_EQ(ErrorOf(good), "");
  // Bytes after IEND are ignored.
  EXPECT_EQ(ErrorOf(good + "data after IEND"), "");
  EXPECT_EQ(ErrorOf(SimplePNG(1, 1, 8, 2, rgbRow + rgbRow)), "");  // more rows than the picture: dropped
}

// A 16 x 16 picture whose stream goes on with more zeros than the decoded
// bytes limit: the rows are complete, so the picture shows at once, as
// libpng shows it, instead of being refused after inflating it all.
TEST(PNGDecoder, SurplusDataAfterCompleteRowsStopsTheDecodeAndKeepsThePicture) {
  std::string rows;
  // Writes 16 rows, each a 0 filter byte followed by 48 samples of value y * 8.
  for (int y = 0; y < 16; ++y) rows += std::string("\0", 1) + std::string(16 * 3, char(y * 8));
  // Appends kMaxGraphicBytes plus 1,000,000 zero bytes, so inflating the whole stream would go
  // past the decoded bytes limit.
  const std::string bytes = SimplePNG(16, 16, 8, 2, rows + std::string(kMaxGraphicBytes + 1'000'000, '\0'));
  test::ReferencePNG reference;
  ASSERT_TRUE(test::DecodeWithLibpng(bytes, reference));
  TPNGImage image;
  image.LoadFromString(bytes);
  // Pixel (5, 15) is in row 15, whose samples are 15 * 8 = 120.
  EXPECT_EQ(image.Bitmap().PixelColor(5, 15), (TRGB{120, 120, 120}));
}

TEST(PNGDecoder, PaletteIsPaddedAndSafeBeyondItsEntries) {
  TPNGImage image;
  // Indexes 0, 1, 2 and 255 over two palette entries. Index 1 gives (10, 20, 30), while 2 and 255
  // fall past the two entries and are expected to be black.
  image.LoadFromString(PaletteImage(2, std::string("\0\1\2\xff", 4)));
  const PixelImage& bitmap = image.Bitmap();
  EXPECT_EQ(bitmap.Palette.size(), 256u);
  EXPECT_EQ(bitmap.PixelColor(1, 0), (TRGB{10, 20, 30}));
  EXPECT_EQ(bitmap.PixelColor(0, 1), (TRGB{0, 0, 0}));
  EXPECT_EQ(bitmap.PixelColor(1, 1), (TRGB{0, 0, 0}));
}

TEST(PNGDecoder, TwoBitPaletteOfFourColoursGetsSixteenEntries) {
  const std::string plte("\1\1\1\2\2\2\3\3\3\4\4\4", 12);
  TPNGImage image;
  // Byte 0x1b is 00 01 10 11 in 2-bit fields, giving the indexes 0, 1, 2 and 3.
  image.LoadFromString(SimplePNG(4, 1, 2, 3, std::string("\0\x1b", 2), PNGChunk("PLTE", plte)));
  const PixelImage& bitmap = image.Bitmap();
  ASSERT_EQ(bitmap.Format(), PixelDepth::k4Bit);
  ASSERT_EQ(bitmap.Palette.size(), 16u);
  EXPECT_EQ(bitmap.Palette[13], (TRGB{2, 2, 2}));
  EXPECT_EQ(bitmap.PixelIndex(0, 0), 0);
  EXPECT_EQ(bitmap.PixelIndex(1, 0), 1);
  EXPECT_EQ(bitmap.PixelIndex(2, 0), 2);
  EXPECT_EQ(bitmap.PixelIndex(3, 0), 3);
}

TEST(PNGDecoder, ImageDataSplitOverManyIDATChunksDecodesAsOne) {
  // Row 0 uses filter 0 with "abcdef". Row 1 uses filter 2 (Up), which adds the byte above it, so
  // pixel (1, 1) is ('d' + 1, 'e' + 1, 'f' + 1).
  const std::string raw = std::string("\0", 1) + "abcdef" + std::string("\2", 1) + "\1\1\1\1\1\1";
  const std::string z = test::Deflate(raw);
  std::string idats;
  // Each deflated byte goes into its own IDAT chunk.
  for (char byte : z) idats += PNGChunk("IDAT", std::string(1, byte));
  TPNGImage image;
  image.LoadFromString(test::kPNGSignature + PNGChunk("IHDR", test::IHDRData(2, 2, 8, 2)) + idats +
                       PNGChunk("IEND", ""));
  EXPECT_EQ(image.Bitmap().PixelColor(1, 1), (TRGB{'d' + 1, 'e' + 1, 'f' + 1}));
  int idatCount = 0;
  // The loader is expected to merge all the IDAT chunks into a single one in Chunks.
  for (int i = 0; i < image.Chunks.Count(); ++i) idatCount += image.Chunks.Item(i).ChunkType == "IDAT";
  EXPECT_EQ(idatCount, 1);
}

TEST(PNGDecoder, KeepsUnknownAncillaryChunksAndTime) {
  TPNGImage image;
  image.LoadFromString(SimplePNG(1, 1, 8, 0, std::string("\0\x80", 2),
                                 PNGChunk("tIME", std::string(7, '\1')) + PNGChunk("prVt", "hello")));
  // Expects five chunks, with the extra chunks placed straight after IHDR.
  ASSERT_EQ(image.Chunks.Count(), 5);
  EXPECT_EQ(image.Chunks.Item(1).ChunkType, "tIME");
  EXPECT_EQ(image.Chunks.Item(2).ChunkType, "prVt");
  EXPECT_EQ(std::string(image.Chunks.Item(2).Data.begin(), image.Chunks.Item(2).Data.end()), "hello");
}

// Gamma is where this decoder deliberately differs from libpng without gamma
// handling: a usable gAMA before the data maps RGB samples and palettes.
TEST(PNGDecoder, GammaTablesApplyOnlyWhenUsableAndBeforeTheData) {
  const std::string raw = std::string("\0", 1) + "\x40\x80\xc0";
  auto load = [&](const std::string& before, const std::string& after) {
    const std::string file = test::kPNGSignature + PNGChunk("IHDR", test::IHDRData(1, 1, 8, 2)) + before +
                             PNGChunk("IDAT", test::Deflate(raw)) + after + PNGChunk("IEND", "");
    TPNGImage image;
    image.LoadFromString(file);
    return image.Bitmap().PixelColor(0, 0);
  };
  const TRGB plain{0x40, 0x80, 0xc0};
  // A gAMA value is the gamma times 100000.
  EXPECT_EQ(load(PNGChunk("gAMA", test::BigEndian32(45455)), ""), plain);  // 1/2.2 is the identity
  // A gamma of zero or of the largest value is expected to leave the samples unchanged.
  EXPECT_EQ(load(PNGChunk("gAMA", test::BigEndian32(0)), ""), plain);
  EXPECT_EQ(load(PNGChunk("gAMA", test::BigEndian32(0xFFFFFFFF)), ""), plain);
  // A gAMA chunk after the IDAT data has no effect.
  EXPECT_EQ(load("", PNGChunk("gAMA", test::BigEndian32(100000))), plain);
  // A value of 100000 is gamma 1.0. For the red sample 0x40: (64 / 255)^(1 / 2.2) * 255 ≈ 136.1,
  // which rounds to 136.
  const TRGB brighter = load(PNGChunk("gAMA", test::BigEndian32(100000)), "");
  // f^(1/2.2) * 255, rounded
  EXPECT_EQ(brighter, (TRGB{136, 186, 224}));
}

TEST(PNGDecoder, RGBKeyColourIsThreeSixteenBitSamples) {
  const std::string raw = std::string("\0", 1) + "\x10\x20\x30\x10\x20\x31";
  TPNGImage image;
  // The RGB tRNS chunk holds three 16-bit samples. For an 8-bit image this gives the key (0x10,
  // 0x20, 0x30), and the second pixel, whose blue is 0x31, is not masked.
  image.LoadFromString(SimplePNG(2, 1, 8, 2, raw, PNGChunk("tRNS", std::string("\0\x10\0\x20\0\x30", 6))));
  EXPECT_TRUE(image.Bitmap().Transparent);
  EXPECT_EQ(image.Bitmap().TransparentColor, (TRGB{0x10, 0x20, 0x30}));
  const PixelImage mask = image.TransparencyMask();
  EXPECT_EQ(mask.PixelIndex(0, 0), 1);
  EXPECT_EQ(mask.PixelIndex(1, 0), 0);
}

TEST(PNGDecoder, OneByOneInterlacedImageDecodes) {
  TPNGImage image;
  // In a 1 x 1 Adam7 image only the first pass holds a pixel, so the data is a single one-pixel
  // row.
  image.LoadFromString(test::kPNGSignature + PNGChunk("IHDR", test::IHDRData(1, 1, 8, 2, 1)) +
                       PNGChunk("IDAT", test::Deflate(std::string("\0", 1) + "xyz")) + PNGChunk("IEND", ""));
  EXPECT_EQ(image.Bitmap().PixelColor(0, 0), (TRGB{'x', 'y', 'z'}));
}

TEST(PNGDecoder, ReportsProgressPerRow) {
  std::vector<int> percents;
  TPNGImage image;
  image.OnProgress = [&](int percent, const std::string& text) {
    EXPECT_EQ(text, "Drawing...");
    percents.push_back(percent);
  };
  image.LoadFromString(SimplePNG(1, 4, 8, 0, std::string(8, '\0')));
  // Four rows give 100 * y / 4 at the start of each row, so 100 itself is never reported here.
  EXPECT_EQ(percents, (std::vector<int>{0, 25, 50, 75}));
}

}  // namespace
}  // namespace lark
