#include "tests/real_pages/larkspan_reading.h"

#include <algorithm>
#include <cctype>
#include <climits>

#include "app/file_connection.h"
#include "html/block.h"
#include "html/document_coordinates.h"
#include "html/font_run.h"
#include "html/id_name_list.h"
#include "html/paragraph_section.h"
#include "html/section_list.h"
#include "html/table.h"
#include "html/table_cells.h"
#include "html/text_collector.h"
#include "platform/core/code_page.h"
#include "platform/core/stream.h"
#include "platform/windows/application.h"
#include "platform/windows/form.h"
#include "platform/windows/test_driver.h"
#include "tests/support/test_files.h"
#include "viewer/box_dump.h"
#include "viewer/frame_browser.h"
#include "viewer/html_viewer.h"

namespace lark::real_pages {
namespace {

constexpr int kLayoutWidth = 1024;

// A file: address answered from the disk as the application's file
// connection reads it (a query, as in "sheet.css?2022.1", names the same
// file), into the one stream the caller keeps.
TMemoryStream* FileAnswer(const std::string& url, TMemoryStream& stream) {
  std::string bytes;
  try {
    bytes = test::ReadFile(FileURLToLocalPath(url));
  } catch (const std::exception&) {
    return nullptr;
  }
  stream.Clear();
  stream.Write(bytes.data(), static_cast<std::int64_t>(bytes.size()));
  stream.SetPosition(0);
  return &stream;
}

void Drain() { Application()->ProcessMessages(); }

// Copy ends every laid-out line; a word wrapped after its hyphen was one
// word before layout, as Chromium's text has it (a preformatted line that
// ends in a hyphen is joined too, which is rare).
std::string JoinedAtHyphens(const std::string& text) {
  std::string joined;
  for (std::size_t at = 0; at < text.size(); ++at) {
    const bool wrappedHyphen = text.compare(at, 2, "\r\n") == 0 && at >= 2 && text[at - 1] == '-' &&
                               std::isalnum(static_cast<unsigned char>(text[at - 2]));
    if (wrappedHyphen) ++at;
    else joined += text[at];
  }
  return joined;
}

// What Select All and Copy would put on the clipboard, without its limit.
std::string CopiedText(TSectionList& list) {
  const int oldB = list.SelB, oldE = list.SelE;
  list.SelB = 0;
  list.SelE = INT_MAX;
  SelTextCount counter;
  list.ClipBuf = &counter;
  list.TCell::CopyToClipboard();
  std::string text(static_cast<std::size_t>(counter.Leng()) + 1, '\0');
  SelTextBuf buffer(text.data(), static_cast<int>(text.size()));
  list.ClipBuf = &buffer;
  list.TCell::CopyToClipboard();
  list.ClipBuf = nullptr;
  text.resize(static_cast<std::size_t>(buffer.Leng()));
  list.SelB = oldB;
  list.SelE = oldE;
  return text;
}

// Calls `visit` for every section in document order, a box before its
// content; `visit` answers whether to enter the box. The model's nesting
// limit bounds the depth.
template <typename Visit>
void VisitSections(const TCellBasic& cell, const Visit& visit) {
  for (std::size_t i = 0; i < cell.Count(); ++i) {
    TSectionBase& section = *cell[i];
    if (!visit(section)) continue;
    if (auto* block = dynamic_cast<TBlock*>(&section)) {
      VisitSections(*block->MyCell, visit);
    } else if (auto* table = dynamic_cast<ThtmlTable*>(&section)) {
      for (const auto& row : table->Rows)
        for (const auto& slot : row->Cells)
          if (slot) VisitSections(*slot->Cell, visit);
    }
  }
}

// The cells of every table in document order, an outer table before those in
// its cells.
void CollectTables(const TCellBasic& cell, std::vector<int>& tables) {
  VisitSections(cell, [&tables](const TSectionBase& section) {
    if (const auto* table = dynamic_cast<const ThtmlTable*>(&section)) {
      int cells = 0;
      for (const auto& row : table->Rows)
        for (const auto& slot : row->Cells) cells += slot ? 1 : 0;
      tables.push_back(cells);
    }
    return true;
  });
}

// One laid-out line of text, in document pixels and UTF-8.
struct LaidOutLine {
  int Top = 0, Bottom = 0;
  std::string Text;
};

// A line's text as a reader sees it, on one line: an inline object, a
// preformatted line's end and other control characters split words, a break
// opportunity and text set visibility: hidden are nothing.
std::string LineText(const TSection& paragraph, const LineRec& line) {
  const std::string& buffer = paragraph.Text();
  std::string text;
  int index = 0;
  for (int at = line.Start, end = line.Start + line.Ln; at < end;) {
    const TFontObj* run = paragraph.Fonts.GetFontObjAt(at, index);
    const int runEnd = std::min(end, at + paragraph.Fonts.GetFontCountAt(at, end));
    for (; at < runEnd; ++at) {
      const char c = buffer[static_cast<std::size_t>(at)];
      if (c != kMarkerChar && !(run && run->Hidden)) text += static_cast<unsigned char>(c) < ' ' ? ' ' : c;
    }
  }
  const TFontObj* run = paragraph.Fonts.GetFontObjAt(line.Start);
  return run ? EncodeUtf32(DecodeToUtf32(text, run->CodePage()), CP_UTF8) : text;
}

// The lines with words of a laid-out document's shown content, by their
// tops, and what a window whose top is at a given place shows first.
class LaidOutText {
 public:
  explicit LaidOutText(const TSectionList& list) {
    VisitSections(list, [this](const TSectionBase& section) {
      if (const auto* block = dynamic_cast<const TBlock*>(&section)) return !block->DisplayNone;
      if (const auto* paragraph = dynamic_cast<const TSection*>(&section))
        for (const LineRec& line : paragraph->Lines())
          if (std::string text = LineText(*paragraph, line); !WordsOf(text).empty())
            lines_.push_back({line.Y, SumCoordinates(line.Y, line.Height()), std::move(text)});
      return true;
    });
    std::stable_sort(lines_.begin(), lines_.end(),
                     [](const LaidOutLine& a, const LaidOutLine& b) { return a.Top < b.Top; });
    for (const LaidOutLine& line : lines_) tallest_ = std::max(tallest_, line.Bottom - line.Top);
  }

  // The first line with words at or below `top` with the lines beside it,
  // one a line; a blank line; then the next such row.
  [[nodiscard]] std::string At(int top) const {
    auto at = std::lower_bound(lines_.begin(), lines_.end(), top - tallest_,
                               [](const LaidOutLine& line, int y) { return line.Top < y; });
    while (at != lines_.end() && !Shows(*at, top)) ++at;
    std::string text;
    for (int row = 0; row < 2 && at != lines_.end(); ++row) {
      const int rowTop = std::max(top, at->Top);
      for (; at != lines_.end() && at->Top <= rowTop + kBesideLines; ++at)
        if (Shows(*at, top)) text += at->Text + "\n";
      text += row == 0 ? "\n" : "";
    }
    return text;
  }

 private:
  // Lines side by side (cells of a table row, a float beside text) start
  // this close to one another.
  static constexpr int kBesideLines = 8;

  // Whether a line shows at a window whose top is at `top`: wholly, or cut
  // with more than half of it below.
  static bool Shows(const LaidOutLine& line, int top) {
    return line.Top >= top || 2 * (line.Bottom - top) > line.Bottom - line.Top;
  }

  std::vector<LaidOutLine> lines_;
  int tallest_ = 0;
};

std::vector<NamedPlace> Places(TSectionList& list) {
  std::vector<NamedPlace> places;
  if (!list.IDNameList) return places;
  const LaidOutText text(list);
  TIDNameList& names = *list.IDNameList;
  for (int i = 0; i < names.Count(); ++i)
    if (auto* object = dynamic_cast<TIDObject*>(names.GetObject(i))) {
      const int top = object->GetYPosition();
      places.push_back({.Name = names.Strings(i), .Top = top, .Text = text.At(top)});
    }
  return places;
}

}  // namespace

LarkspanReader::LarkspanReader() : form_(std::make_unique<TForm>(nullptr)) {
  form_->SetClientSize(kLayoutWidth + 40, 768);
  browser_ = new TFrameBrowser(form_.get());
  browser_->SetParent(form_.get());
  browser_->SetBounds(0, 0, kLayoutWidth + 40, 768);
  browser_->OnGetPostRequestEx = [this](TObject*, bool, const std::string& url, const std::string&, const std::string&,
                                        const std::string&, bool, std::string&, ThtmlFileType& docType,
                                        TMemoryStream*& stream) {
    docType = ThtmlFileType::ftHTML;
    stream = FileAnswer(url, documentStream_);
  };
  browser_->SetOnImageRequest(
      [this](TObject*, const std::string& src, TMemoryStream*& stream) { stream = FileAnswer(src, imageStream_); });
  // A click asks the application first; answering it stops the navigation.
  browser_->OnHotSpotTargetClick = [this](TObject*, const std::string&, const std::string& url, bool& handled) {
    clickedTarget_ = url;
    handled = true;
  };
  test_driver::AnswerMessageBoxes([this](const std::string& text, TMsgDlgType, TMsgDlgButtons) {
    messageBoxes_.push_back(text);
    return mrOk;
  });
  form_->Show();
  Drain();
  LayOutAt1024();
  elsewhere_ = "file://" + elsewhereFolder_.Write("elsewhere.html", "<p>Elsewhere</p>");
}

LarkspanReader::~LarkspanReader() {
  test_driver::AnswerMessageBoxes(nullptr);
  form_.reset();
  Drain();
}

int LarkspanReader::ProbeWidth() {
  const test::TempDir probe;
  browser_->LoadURL("file://" + probe.Write("probe.html", "<body style='margin:0'><div id=page-width>x</div>"));
  Drain();
  for (const TBoxEntry& box : DumpBoxes(browser_->ActiveViewer()->SectionList()))
    if (box.ID == "page-width") return box.Box.Right - box.Box.Left;
  return 0;
}

// The viewer's frame and scroll bar take their share of the browser's width:
// the probe tells how much, and the browser grows by it.
void LarkspanReader::LayOutAt1024() {
  const int width = browser_->Width() + kLayoutWidth - ProbeWidth();
  form_->SetClientSize(width, 768);
  browser_->SetBounds(0, 0, width, 768);
  Drain();
  layoutWidth_ = ProbeWidth();
}

std::map<std::string, std::string> LarkspanReader::LinkTargets(THTMLViewer& viewer) {
  std::map<std::string, std::string> targets;
  for (TObject* object : viewer.SectionList().LinkList) {
    const auto* run = static_cast<TFontObj*>(object);
    const std::string& href = run->UrlTarget().URL;
    // Chromium gives the link as Unicode; the model keeps the page's bytes.
    const std::string key = LinkKey(EncodeUtf32(DecodeToUtf32(href, run->CodePage()), CP_UTF8));
    if (targets.contains(key)) continue;
    clickedTarget_.clear();
    bool handled = false;
    if (viewer.OnHotSpotClick) viewer.OnHotSpotClick(&viewer, href, handled);
    targets[key] = clickedTarget_;
  }
  return targets;
}

// Half the places come from another page (a typed address, a link from
// elsewhere), half from the page itself (a contents link written
// "page.html#x"): two ways through the frame browser.
void LarkspanReader::LoadPlaces(const std::string& url, std::vector<NamedPlace>& places) {
  const std::size_t count = std::min(places.size(), kLoadedPlacesPerPage);
  for (std::size_t i = 0; i < count; ++i) {
    NamedPlace& place = places[i * places.size() / count];
    if (i % 2 == 1) {
      browser_->LoadURL(elsewhere_);
      Drain();
    }
    browser_->LoadURL(url + "#" + place.Name);
    Drain();
    THTMLViewer* viewer = browser_->ActiveViewer();
    if (!viewer) continue;
    place.LoadedTop = viewer->VScrollBarPosition();
    place.LoadedText = LaidOutText(viewer->SectionList()).At(place.LoadedTop);
    viewer->JumpToAnchor(place.Name);
    place.JumpedTop = viewer->VScrollBarPosition();
  }
}

PageReading LarkspanReader::Read(const std::string& url) {
  messageBoxes_.clear();
  browser_->LoadURL(url);
  Drain();
  PageReading page;
  THTMLViewer* viewer = browser_->ActiveViewer();
  if (!viewer) return page;
  TSectionList& list = viewer->SectionList();
  page.Words = WordsOf(JoinedAtHyphens(CopiedText(list)));
  CollectTables(list, page.TableCells);
  page.Links = LinkTargets(*viewer);
  page.Places = Places(list);
  LoadPlaces(url, page.Places);
  return page;
}

}  // namespace lark::real_pages
