// Loads the input into a viewer on a shown form, lays it out and paints it
// a third of the way down; then one more step, chosen by the input's last
// byte: the scroll position kept through a width change and back, finding
// text, selecting and copying everything, or reading the words under points
// taken from the input. One step an input keeps an input's cost near what
// loading it costs, and the fuzzer still reaches every step.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <string>

#include "html/style_memos.h"
#include "html/text_collector.h"
#include "viewer/paint_panel.h"
#include "tests/support/fuzz_options.h"
#include "tests/support/fuzz_viewer.h"

using namespace lark;

namespace {

constexpr int kWidth = 700;
constexpr int kHeight = 300;

void KeepsPositionThroughWidthChange(THTMLViewer& viewer, const std::uint8_t*, std::size_t) {
  const TViewerPosition position = viewer.GetPosition();
  viewer.SetBounds(0, 0, 200, kHeight);
  viewer.PaintPanel().Update();
  viewer.SetBounds(0, 0, kWidth, kHeight);
  viewer.PaintPanel().Update();
  if (viewer.GetPosition() != position && viewer.VScrollBarPosition() < viewer.ScrollHeight() - 400) std::abort();
}

// Each match moves the caret on, so the finds end.
void FindsForward(THTMLViewer& viewer, const std::uint8_t* data, std::size_t size) {
  const std::string needle = size > 3 ? std::string(reinterpret_cast<const char*>(data) + size / 2, 2) : "a";
  for (int n = 0; n < 1000 && viewer.Find(needle, size % 2 == 0); ++n)
    if (viewer.CaretPos() <= viewer.SelStart()) std::abort();
}

// Select all, copy to a capturing writer: never past the buffer.
void CopiesWithinBuffer(THTMLViewer& viewer, const std::uint8_t*, std::size_t) {
  static std::string copied;
  SetClipboardWriter([](const std::string& text) { copied = text; });
  viewer.SelectAll();
  try {
    viewer.CopyToClipboard();
    if (copied.size() > 32499) std::abort();
  } catch (const EBufferTooSmall&) {
  }
}

void ReadsWordsUnderPoints(THTMLViewer& viewer, const std::uint8_t* data, std::size_t size) {
  for (std::size_t i = 0; i + 1 < size && i < 64; i += 2) {
    int first = 0, end = 0;
    if (viewer.WordAt(data[i] * 3, data[i + 1], first, end) && end <= first) std::abort();
  }
}

using Step = void (*)(THTMLViewer&, const std::uint8_t*, std::size_t);
constexpr Step kSteps[] = {KeepsPositionThroughWidthChange, FindsForward, CopiesWithinBuffer, ReadsWordsUnderPoints};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  test::UsePlainSchedule(argc, argv);
  test::StartFuzzApplication();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  THTMLViewer& viewer = test::FuzzViewer(kWidth, kHeight);
  test::LoadFuzzInput(viewer, data, size);
  viewer.ScrollTo(viewer.ScrollHeight() / 3);
  if (size > 0) kSteps[data[size - 1] % std::size(kSteps)](viewer, data, size);
  // Paints what the last step left, as the window system asks the program to.
  Application()->ProcessMessages();
  // The next input starts from an empty viewer, and the styles of this one
  // leave the shared tables: an input frees what it allocated, so libFuzzer's
  // leak check runs only where something leaked.
  viewer.Clear();
  ForgetStyleMemos();
  return 0;
}
