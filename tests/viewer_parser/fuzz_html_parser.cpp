// Parses the input as an HTML page (and, from the first byte's choice, as
// plain text and as a frameset document), lays the document out at two
// widths and paints it at one of them, chosen by the last byte: painting
// costs more than laying out, and the fuzzer still reaches both.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "html/section_list.h"
#include "html/style_memos.h"
#include "platform/graphics/bitmap.h"
#include "viewer/frameset_parser.h"
#include "reader/html_parser.h"
#include "tests/support/fuzz_options.h"

namespace {

using namespace lark;

class NoFrames : public TFrameSetBuilder {
 public:
  void InitializeFromAttributes(const TAttributeList&) override {}
  bool AddFrame(const TAttributeList&) override { return true; }
  TFrameSetBuilder* CreateSubFrameSet(const TAttributeList&) override { return this; }
  void Finish() override {}
};

void LayOut(TSectionList& list, bool paintWide) {
  static TBitmap surface(640, 480);
  for (const int width : {1024, 200}) {
    int curs = 0, scrollWidth = 0;
    list.DoLogic(surface.Canvas(), 0, width, 480, scrollWidth, curs);
    if ((width > 640) == paintWide) list.Draw(surface.Canvas(), Rect(0, 0, 640, 480), width, 0, 0, 0, 0);
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  test::UsePlainSchedule(argc, argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  TSectionList list(nullptr, nullptr);
  list.OnScript = [](TObject*, const std::string&, const std::string&, const std::string&) {};
  ParseHTMLDocument(text, list);
  const bool paintWide = size > 0 && data[size - 1] % 2 == 0;
  LayOut(list, paintWide);
  if (size > 0 && data[0] == 'T') {
    TSectionList plain(nullptr, nullptr);
    ParseTextDocument(text.substr(1), plain);
    LayOut(plain, paintWide);
  }
  if (size > 0 && data[0] == 'F') {
    NoFrames frames;
    (void)IsFrameSetDocument(text);
    (void)ParseFrameSet(text, frames);
  }
  // What the styles of this input left in the shared tables goes with it, so
  // that an input frees what it allocated and libFuzzer's leak check runs
  // only where something leaked.
  ForgetStyleMemos();
  return 0;
}
