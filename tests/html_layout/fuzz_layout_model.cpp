// Builds a document from the input through the model (boxes with hostile
// styles nested without end, paragraphs of raw bytes, font changes,
// floating and inline objects), lays it out at two widths and paints it.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "html/style_memos.h"
#include "layout_fixture.h"
#include "platform/graphics/bitmap.h"
#include "scale_document.h"
#include "tests/support/fuzz_options.h"

namespace {

using namespace lark;

// The style of a new block, chosen by a byte taken modulo the count. Huge margins, paddings and
// offsets push layout arithmetic towards its limits.
const char* const kStyles[] = {
    "",
    "float:left;width:30px",
    "float:right;height:20px;margin:3px",
    "margin-top:-1000000px;margin-bottom:1000000px",
    "margin:1000000px;padding:1000000px",
    "padding:7px;border-style:solid;border-width:3px;background-color:red",
    "position:relative;left:-5px;top:1000000px",
    "position:absolute;left:10px;top:-20px;z-index:-2",
    "clear:both",
    "display:none",
    "width:50%",
    "margin-left:auto;margin-right:auto;width:100px",
    "page-break-before:always;page-break-after:always",
    "visibility:hidden;height:1000000px",
    "float:left;margin-left:-1000000px;width:1000000px",
    "text-indent:90%;line-height:1000000px",
};

// Reads the input front to back. Past the end, Byte gives 0 and Bytes gives only what is left, so
// an operation cut short by the end still runs.
class Reader {
 public:
  Reader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  [[nodiscard]] bool More() const { return pos_ < size_; }
  std::uint8_t Byte() { return pos_ < size_ ? data_[pos_++] : 0; }
  std::string Bytes(std::size_t n) {
    // Clamped to what is left: with 10 bytes left, a request for 63 gives 10.
    n = std::min(n, size_ - pos_);
    std::string text(reinterpret_cast<const char*>(data_ + pos_), n);
    pos_ += n;
    return text;
  }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t pos_ = 0;
};

// Bytes below 200 give 0 to 597 in steps of 3. Bytes from 200 to 255 give -500000 to 600000 in
// steps of 20000. For example, 200 gives -500000 and 255 gives 600000.
int Signed(std::uint8_t b) { return b < 200 ? b * 3 : (b - 200) * 20000 - 500000; }

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  test::UsePlainSchedule(argc, argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using testing::Box;
  Reader in(data, size);
  testing::ScaleDocument doc;
  // Blocks opened and not yet closed, innermost last.
  std::vector<TBlock*> open;
  std::unique_ptr<TSection> paragraph;
  auto flush = [&] {
    // A pending paragraph is added before any block opens or closes, so its text stays in the cell
    // it was written in.
    if (paragraph) doc.Cell().Add(std::move(paragraph));
  };
  auto current = [&]() -> TSection& {
    if (!paragraph) paragraph = doc.MakeParagraph();
    return *paragraph;
  };
  while (in.More()) {
    const std::uint8_t op = in.Byte();
    switch (op % 7) {
      case 0:
        flush();
        open.push_back(doc.Open(kStyles[in.Byte() % std::size(kStyles)]));
        break;
      case 1:
        flush();
        // A close with nothing open is ignored.
        if (!open.empty()) {
          doc.Close(open.back());
          open.pop_back();
        }
        break;
      case 2: current().AddText(in.Bytes(in.Byte() % 64), 0); break;
      case 3: {
        const std::uint8_t b = in.Byte();
        // Sizes run from 1 to 40. The low bit picks the face, and the charset is 204 only when the
        // byte is below 64.
        current().AddFont(testing::Font(1 + b % 40, clBlack, b & 1 ? "Arial" : "Courier New", b >> 6 ? 0 : 204), "");
        break;
      }
      case 4:
      case 5: {
        const std::uint8_t kind = in.Byte();
        // Case 4 makes a left or right float. Case 5 makes an inline object aligned by kind modulo
        // 4.
        const TAlignmentKind align = op % 7 == 4 ? (kind & 1 ? aLeft : aRight)
                                                 : static_cast<TAlignmentKind>(kind % 4 == 0 ? aTop
                                                                               : kind % 4 == 1 ? aMiddle
                                                                               : kind % 4 == 2 ? aBottom
                                                                                               : aBaseline);
        current().AddObject(std::make_unique<Box>(Signed(in.Byte()), Signed(in.Byte()), align), 0);
        break;
      }
      default: flush(); break;
    }
  }
  flush();

  TBitmap surface(200, 150);
  TCanvas& canvas = surface.Canvas();
  // Each input is laid out at a wide width and a narrow one. Each layout is painted from the top
  // and from half its height, and then hit-tested at (10, 10).
  for (const int width : {400, 37}) {
    int scrollWidth = 0, curs = 0;
    const int height = doc.List.DoLogic(canvas, 0, width, 150, scrollWidth, curs);
    for (const int yOff : {0, height / 2}) {
      doc.List.YOff = yOff;
      doc.List.Draw(canvas, Rect(0, 0, 200, 150), width, 0, 0, 0, 0);
    }
    std::unique_ptr<TUrlTarget> target;
    TFormControlObj* control = nullptr;
    std::string title;
    doc.List.GetURL(canvas, 10, 10, target, control, title);
  }
  // The styles of this input leave the shared tables with it: an input frees
  // what it allocated, so libFuzzer's leak check runs only where something
  // leaked.
  ForgetStyleMemos();
  return 0;
}
