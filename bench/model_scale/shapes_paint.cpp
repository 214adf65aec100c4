// Paint shapes: one unbroken word of n bytes, laid out once, then painted
// with the window in its middle. Timed over the paint alone; its peak is the
// memory the paint takes above the laid-out document.
#include <string>

#include "bench/model_scale/scale_harness.h"
#include "platform/graphics/bitmap.h"
#include "tests/html_layout/scale_document.h"

namespace lark::bench {
namespace {

// Letters of several widths, two- and three-byte characters among them.
std::string Word(int bytes) {
  static const std::string kLetters = "Lorem\xC3\xADpsumd\xE2\x82\xAColorsit";
  std::string word;
  word.reserve(static_cast<std::size_t>(bytes) + kLetters.size());
  while (word.size() < static_cast<std::size_t>(bytes)) word += kLetters;
  return word;
}

double PaintLongWord(int n) {
  testing::ScaleDocument doc;
  doc.Paragraph(Word(n));
  static TBitmap surface(800, 600);
  int scrollWidth = 0, curs = 0;
  doc.List.DoLogic(surface.Canvas(), 0, 800, 600, scrollWidth, curs);
  return SecondsAndPeakOf([&] { doc.List.Draw(surface.Canvas(), Rect(0, 0, 800, 600), 800, -scrollWidth / 2, 0, 0, 0); });
}

const int kRegistered[] = {
    RegisterScaleShape("paint: one long word (bytes)", 1 << 20, PaintLongWord),
};

}  // namespace
}  // namespace lark::bench
