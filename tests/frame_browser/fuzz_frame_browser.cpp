// A browser whose application answers from memory with fuzzed documents:
// the input is up to eight documents separated by NUL bytes, the first the
// page and "fN.html" (in any folder) the N-th, any other address the page
// again. Frameset documents frame each other and themselves, with BASE,
// NOFRAMES and META refresh. The due refreshes run on every input; then, in
// this order, the steps whose bits the input's last byte sets: the frames
// that hold framesets load their own address again, the page is reloaded,
// history steps back and forward. Half the steps an input, on average, keeps
// an input's cost nearer what loading its documents costs, and the fuzzer
// still reaches every step and every sequence of them.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "html/style_memos.h"
#include "platform/core/exception.h"
#include "platform/windows/application.h"
#include "platform/windows/form.h"
#include "platform/windows/timer.h"
#include "tests/support/fuzz_options.h"
#include "viewer/frame_browser.h"

namespace {

using namespace lark;

constexpr std::size_t kMaxDocuments = 8;
// Refreshes run per input; each may load a whole nested frameset.
constexpr int kRefreshRounds = 6;

std::vector<std::string> g_documents;
TMemoryStream g_answer;

// The document an address names: "f3.html" anywhere is the third.
const std::string& DocumentFor(const std::string& url) {
  const std::size_t slash = url.find_last_of('/');
  const std::string_view name = std::string_view(url).substr(slash == std::string::npos ? 0 : slash + 1);
  if (name.size() == 7 && name[0] == 'f' && name.substr(2) == ".html" && name[1] >= '1' && name[1] <= '9') {
    const std::size_t index = static_cast<std::size_t>(name[1] - '0');
    if (index < g_documents.size()) return g_documents[index];
  }
  return g_documents.front();
}

TFrameBrowser& Browser() {
  static TForm* form = [] {
    auto* made = new TForm(nullptr);
    made->SetClientSize(700, 400);
    made->Show();
    return made;
  }();
  static TFrameBrowser* browser = [] {
    auto* made = new TFrameBrowser(form);
    made->SetParent(form);
    made->SetBounds(0, 0, 700, 400);
    made->SetHistoryMaxCount(3);
    made->SetfvOptions(made->fvOptions() | fvMetaRefresh);
    made->OnGetPostRequest = [](TObject*, bool, const std::string& url, const std::string&, bool, std::string&,
                                ThtmlFileType&, TMemoryStream*& stream) {
      const std::string& document = DocumentFor(url);
      g_answer.Clear();
      g_answer.Write(document.data(), static_cast<std::int64_t>(document.size()));
      g_answer.SetPosition(0);
      stream = &g_answer;
    };
    return made;
  }();
  return *browser;
}

void SplitDocuments(std::string_view input) {
  g_documents.clear();
  while (g_documents.size() + 1 < kMaxDocuments) {
    const std::size_t nul = input.find('\0');
    if (nul == std::string_view::npos) break;
    g_documents.emplace_back(input.substr(0, nul));
    input.remove_prefix(nul + 1);
  }
  g_documents.emplace_back(input);
}

void CheckFrameCount(TFrameBrowser& browser) {
  if (browser.CurFrameSet()->CountFrames() > kMaxFramesPerPage) std::abort();
}

// Fires the first due refresh of the page, a frame's or a frameset's; false
// when none is due. The page's frames are looked up again each time: a
// refresh replaces frames.
bool FireOneRefresh(TFrameBrowser& browser) {
  const auto due = [](TTimer* timer) { return timer && timer->Enabled(); };
  TbrFrameSet& page = *browser.CurFrameSet();
  if (due(page.RefreshTimer())) {
    page.RefreshTimer()->Fire();
    return true;
  }
  for (TbrFrame* frame : page.Frames) {
    if (due(frame->RefreshTimer())) {
      frame->RefreshTimer()->Fire();
      return true;
    }
    if (frame->FrameSet() && due(frame->FrameSet()->RefreshTimer())) {
      frame->FrameSet()->RefreshTimer()->Fire();
      return true;
    }
  }
  return false;
}

// Every frame that holds a frameset loads its own address again, which
// brings the frames inside it back to their own documents.
void RestoreFramesets(TFrameBrowser& browser) {
  std::vector<TbrFrame*> holders;
  for (TbrFrame* frame : browser.CurFrameSet()->Frames)
    if (frame->FrameSet()) holders.push_back(frame);
  for (TbrFrame* frame : holders) {
    const auto& frames = browser.CurFrameSet()->Frames;
    if (std::find(frames.begin(), frames.end(), frame) == frames.end()) continue;
    TFrameBrowser::BusyScope busy(browser);
    frame->LoadFrameURL(frame->Source, "", "", "", "", true, true, false);
  }
}

void ReloadsThePage(TFrameBrowser& browser) { browser.Reload(); }

void StepsBackAndForward(TFrameBrowser& browser) {
  browser.GoBack();
  browser.GoFwd();
}

using Step = void (*)(TFrameBrowser&);
constexpr Step kSteps[] = {RestoreFramesets, ReloadsThePage, StepsBackAndForward};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  test::UsePlainSchedule(argc, argv);
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  Application();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  TFrameBrowser& browser = Browser();
  SplitDocuments(std::string_view(reinterpret_cast<const char*>(data), size));
  try {
    browser.LoadURL("http://fuzz/page.html");
    CheckFrameCount(browser);
    for (int round = 0; round < kRefreshRounds && FireOneRefresh(browser); ++round) CheckFrameCount(browser);
    const unsigned chosen = size > 0 ? data[size - 1] : 0;
    for (std::size_t step = 0; step < std::size(kSteps); ++step) {
      if ((chosen & (1u << step)) == 0) continue;
      kSteps[step](browser);
      CheckFrameCount(browser);
    }
  } catch (const Exception&) {
    // A page that cannot be shown is reported to the caller.
  }
  Application()->ProcessMessages();
  // The next input starts from an empty browser, and the styles of this one
  // leave the shared tables: an input frees what it allocated, so libFuzzer's
  // leak check runs only where something leaked. The frames the browser let
  // go of are freed once their messages are done, so here, not in the next
  // input.
  browser.Clear();
  Application()->ProcessMessages();
  ForgetStyleMemos();
  return 0;
}
