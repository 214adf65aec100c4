/*
 * Builds and lays out a page of frames. A frameset document is parsed into a tree of sets
 * (TbrSubFrameSet) and frames (TbrFrame) under one master set (TbrFrameSet), which keeps the
 * page-wide lists of frames, viewers and frame names. ReadFrameDimensions and DivideFrameLength
 * turn a ROWS or COLS value into sizes along one axis. A page loads in a fixed order: parse, place
 * the children, load each frame's document, lock the borders, start the refresh. Each frame shows
 * either a viewer or a nested set; LoadFrameURL switches between the two while pushing frame
 * history, and nested sets are shared with history entries.
 */
#include "viewer/frame_set.h"

#include <algorithm>
#include <cctype>

#include "html/attribute_list.h"
#include "html/url_helpers.h"
#include "platform/core/string_routines.h"
#include "platform/windows/application.h"
#include "viewer/frame_browser.h"

namespace lark {
namespace {

// Caps on one dimension: the digits read, and the largest percent, pixel count and star weight.
constexpr int kMaxDimensionDigits = 20;
constexpr int kMaxPercent = 900, kMaxPixels = 5000, kMaxWeight = 99;

// MulDiv in 64 bits, never negative for the sizes here.
int ScaleSize(std::int64_t value, std::int64_t num, std::int64_t den) {
  // Example: ScaleSize(30, 600, 100) is 180. A zero or negative den gives 0.
  if (den <= 0) return 0;
  return static_cast<int>(std::clamp<std::int64_t>(value * num / den, 0, INT32_MAX));
}

// The text of a name shown inside a page.
std::string HtmlEscape(std::string_view text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '&': out += "&amp;"; break;
      case '"': out += "&quot;"; break;
      default: out += c;
    }
  }
  return out;
}

}  // namespace

// Each entry is packed into one number: pixels as 1..5000, a weight n* as -n (-1..-99), a bare '*'
// or empty entry as -1, and n% as -(n+100) (-101..-1000). Example: "100,20%,*,2*" gives [100,
// -120, -1, -2].
std::vector<TFrameDimension> ReadFrameDimensions(std::string_view value) {
  std::vector<TFrameDimension> dims;
  std::size_t i = 0;
  const auto at = [&](std::size_t k) { return k < value.size() ? value[k] : '\0'; };
  // At most kMaxFrameDimensions entries are read. Text before an entry that is not a digit, '*' or
  // ',' is skipped.
  while (i < value.size() && dims.size() < static_cast<std::size_t>(kMaxFrameDimensions)) {
    while (i < value.size() && !std::isdigit(static_cast<unsigned char>(at(i))) && at(i) != '*' && at(i) != ',') ++i;
    if (i >= value.size()) break;
    if (!std::isdigit(static_cast<unsigned char>(at(i)))) {
      dims.push_back(-1);
      if (at(i) == '*') ++i;
    } else {
      // Digits saturate: a value past every cap is as good as the cap.
      std::int64_t n = 0;
      int digits = 0;
      while (std::isdigit(static_cast<unsigned char>(at(i)))) {
        // Past 20 digits nothing more is added, and the value stops at 1,000,000 either way.
        if (digits++ < kMaxDimensionDigits) n = std::min<std::int64_t>(n * 10 + (at(i) - '0'), 1'000'000);
        ++i;
      }
      // A zero is read as 1, so "0" is one pixel and "0*" a weight of 1.
      n = std::max<std::int64_t>(1, n);
      while (i < value.size() && at(i) != '*' && at(i) != '%' && at(i) != ',') ++i;
      // Anything between the number and its suffix is skipped, so "33.3%" reads as 33%.
      if (at(i) == '*')
        dims.push_back(static_cast<TFrameDimension>(-std::min<std::int64_t>(n, kMaxWeight)));
      else if (at(i) == '%')
        dims.push_back(static_cast<TFrameDimension>(-std::min<std::int64_t>(n + 100, 100 + kMaxPercent)));
      else
        dims.push_back(static_cast<TFrameDimension>(std::min<std::int64_t>(n, kMaxPixels)));
    }
    while (i < value.size() && at(i) != ',') ++i;
    // Past the end, at() returns a null character, so the last entry needs no comma.
    if (at(i) == ',') ++i;
  }
  return dims;
}

// Fixed pixels are served first. The rest goes to percents, at most their share of the whole
// length, and whatever remains is split by weight. Example: [100, -120, -1, -2] over 700 leaves a
// remainder of 600; the percent part is min(600, 140) = 140, the share per weight is (600 - 140) /
// 3 = 153, and the sizes are [100, 140, 153, 306].
std::vector<int> DivideFrameLength(const std::vector<TFrameDimension>& dims, int length) {
  length = std::max(length, 0);
  std::int64_t pixels = 0, weights = 0, percents = 0;
  for (TFrameDimension d : dims) {
    if (d >= 0) pixels += d;
    else if (d >= -99) weights += -d;
    else percents += -d - 100;
  }
  std::vector<int> sizes(dims.size(), 0);
  const std::int64_t remainder = length - pixels;
  // When pixels fill or exceed the length, only pixel entries get room, scaled down in proportion:
  // [400, 400] over 600 gives [300, 300]. Weights and percents get 0.
  if (remainder > 0) {
    const std::int64_t percentPart = std::min<std::int64_t>(remainder, length * percents / 100);
    // Integer division can leave a few pixels unused; PlaceChildren scales the sizes to the full
    // length.
    const std::int64_t share = weights > 0 ? (remainder - percentPart) / weights : 0;
    for (std::size_t i = 0; i < dims.size(); ++i) {
      const TFrameDimension d = dims[i];
      if (d >= 0) sizes[i] = d;
      else if (d >= -99) sizes[i] = static_cast<int>(-d * share);
      else sizes[i] = ScaleSize(-d - 100, percentPart, percents);
    }
  } else {
    for (std::size_t i = 0; i < dims.size(); ++i)
      if (dims[i] >= 0) sizes[i] = ScaleSize(dims[i], length, pixels);
  }
  return sizes;
}

std::string DosNameToURL(std::string_view name) {
  std::string url(name);
  std::replace(url.begin(), url.end(), '\\', '/');
  return url;
}

// ---- TbrFrameBase ------------------------------------------------------------------

// The panels belong to their lists and history entries, not to a
// component owner, which would free them a second time.
TbrFrameBase::TbrFrameBase(TbrFrameSet* masterSet) : TCustomPanel(nullptr), MasterSet(masterSet) {
  SetBevelOuter(TBevelCut::bvNone);
}

// ---- TbrFrame ----------------------------------------------------------------------

TbrFrame::TbrFrame(TbrSubFrameSet* owner, TbrFrameSet* masterSet, const TAttributeList* attributes)
    : TbrFrameBase(masterSet), owner_(owner) {
  // Defaults come from the enclosing set and the browser; the attributes below override them.
  TFrameBrowser& browser = *masterSet->Browser;
  CharSet = owner->CharSet;
  MarginWidth = browser.MarginWidth();
  MarginHeight = browser.MarginHeight();
  if (owner->FrameBorderWidth > 0) {
    SetBevelOuter(TBevelCut::bvLowered);
    SetBevelWidth(owner->FrameBorderWidth);
  }
  SetParentColor(true);
  if (!attributes) return;
  if (const TAttribute* a = attributes->Find(MarginWidthSy)) MarginWidth = std::clamp(a->Value, 0, kMaxFrameMargin);
  if (const TAttribute* a = attributes->Find(MarginHeightSy)) MarginHeight = std::clamp(a->Value, 0, kMaxFrameMargin);
  if (const TAttribute* a = attributes->Find(NameSy)) FrameName = a->Name;
  // Only "NO", in any case, turns scrolling off. NORESIZE counts by its presence alone.
  if (const TAttribute* a = attributes->Find(ScrollingSy)) NoScroll = SameText(a->Name, "NO");
  NoResize = attributes->Find(NoResizeSy) != nullptr;
  if (const TAttribute* a = attributes->Find(SrcSy)) {
    std::string src = Trim(a->Name);
    // The fragment is kept apart in Destination and jumped to after the load.
    if (const auto hash = src.find('#'); hash != std::string::npos) {
      Destination = src.substr(hash);
      src.erase(hash);
    }
    src = DosNameToURL(src);
    // An address containing ":/" is taken as full and becomes its own base. Anything else is
    // resolved against the set's BASE when one was read, otherwise against the set's address.
    if (src.find(":/") != std::string::npos) {
      URLBase = GetBase(src);
    } else {
      URLBase = !owner->FrameSetBase.empty() ? owner->FrameSetBase : owner->URLBase;
      src = Combine(URLBase, src);
    }
    // OrigSource keeps the SRC address for RestoreInnerFrames.
    Source = OrigSource = src;
  }
  // Names are stored uppercased, so FindFrame matches them in any case.
  if (!FrameName.empty()) masterSet->FrameNames.emplace_back(UpperCase(FrameName), this);
}

TbrFrame::~TbrFrame() {
  if (MasterSet) {
    // The frame leaves the page's name, frame and viewer lists, so none of them points to it any
    // longer.
    std::erase_if(MasterSet->FrameNames, [this](const auto& entry) { return entry.second == this; });
    std::erase(MasterSet->Frames, this);
    if (viewer_) MasterSet->RemoveViewer(viewer_);
  }
  // The nested set is shared with history entries: it leaves the window
  // tree before the tree frees its children.
  if (frameSet_) frameSet_->Detach();
}

void TbrFrame::UpdateFrameList() {
  MasterSet->Frames.push_back(this);
  // Frames are listed depth first: this frame, then the frames of the set it shows.
  if (frameSet_) frameSet_->UpdateFrameList();
}

bool TbrFrame::CheckNoResize(bool& lower, bool& upper) {
  // A no-resize frame locks the borders on both of its sides.
  lower = upper = NoResize;
  return NoResize;
}

void TbrFrame::SetBounds(int left, int top, int width, int height) {
  TbrFrameBase::SetBounds(left, top, width, height);
  if (frameSet_) frameSet_->PlaceChildren();
}

void TbrFrame::CreateFrameViewer() {
  TFrameBrowser& browser = *MasterSet->Browser;
  viewer_ = new THTMLViewer(nullptr);  // freed as a child of the frame
  viewer_->InFrame = true;
  // The viewer stays invisible while it is parented and styled, then is shown.
  viewer_->SetVisible(false);
  viewer_->SetParent(this);
  viewer_->SetAlign(TAlign::alClient);
  if (MasterSet->FrameBorderWidth == 0) viewer_->SetBorderStyle(THTMLBorderStyle::htNone);
  if (NoScroll) viewer_->SetScrollBarsStyle(TScrollStyle::ssNone);
  viewer_->SetVisible(true);
  viewer_->CharSet = CharSet;
  // Browser settings are applied first, so the frame's own margins override them.
  browser.ApplySettings(*viewer_);
  viewer_->MarginWidth = MarginWidth;
  viewer_->MarginHeight = MarginHeight;
  browser.ConnectViewer(*viewer_, *this);
  MasterSet->Viewers.push_back(viewer_);
}

void TbrFrame::LoadViewer(TMemoryStream& stream, ThtmlFileType docType) {
  if (!viewer_) CreateFrameViewer();
  viewer_->SetBase(MasterSet->FrameSetBase);
  // Relative links resolve against the page's BASE, not against the frame's own address.
  viewer_->LoadFromMemoryStream(Source, &stream, docType);
  if (!Destination.empty()) viewer_->JumpToAnchor(Destination);
}

void TbrFrame::ShowErrorPage() {
  if (!viewer_) return;
  // The name is shown as text; the picture is the error look, so nobody is
  // asked for it.
  const std::string page =
      "<p><img src=\"\" alt=\"Error\"> Can't load " + HtmlEscape(Source);
  TMemoryStream stream;
  stream.Write(page.data(), static_cast<std::int64_t>(page.size()));
  stream.SetPosition(0);
  // Image requests are cut off only for this load and reconnected after it.
  viewer_->SetOnImageRequest(nullptr);
  viewer_->LoadFromMemoryStream(Source, &stream, ThtmlFileType::ftHTML);
  MasterSet->Browser->ConnectImageRequest(*viewer_);
}

void TbrFrame::LoadFiles() {
  // NestLevel counts frames loading inside frames. At kMaxFrameLoadNesting, loads stop and the
  // frame is left empty.
  if (Source.empty() || MasterSet->NestLevel >= kMaxFrameLoadNesting) return;
  TFrameBrowser& browser = *MasterSet->Browser;
  ++MasterSet->NestLevel;
  try {
    // A document already fetched (the page's single document) is used once. Otherwise the
    // application is asked, and a redirect address replaces Source.
    std::unique_ptr<TMemoryStream> stream = std::move(FirstStream);
    ThtmlFileType docType = FirstDocType;
    if (!stream) {
      std::string newURL;
      stream = browser.RequestDocument(this, true, Source, "", "", "", false, newURL, docType);
      if (!newURL.empty()) Source = newURL;
    }
    URLBase = GetBase(Source);
    if (!stream) {
      // When no answer comes, the frame gets an empty viewer.
      CreateFrameViewer();
    } else if (docType == ThtmlFileType::ftHTML && IsFrameSetDocument(stream->Bytes())) {
      ShowNestedFrameSet(stream->Bytes());
      // The nested set is recorded with position 0 before its frames load, so it is the frame's
      // first entry.
      RecordInitialFrameHistory(Source, 0);
      frameSet_->LoadFiles();
      bool lower = false, upper = false;
      frameSet_->CheckNoResize(lower, upper);
      frameSet_->StartRefresh();
    } else {
      LoadViewer(*stream, docType);
      RecordInitialFrameHistory(Source, viewer_->GetPosition());
    }
  } catch (const std::exception&) {
    // Any failure shows the error page in a viewer, which is created when the frame has neither a
    // viewer nor a set.
    if (!viewer_ && !frameSet_) CreateFrameViewer();
    ShowErrorPage();
  }
  --MasterSet->NestLevel;
}

void TbrFrame::UnloadFiles() {
  StopRefresh();
  if (frameSet_) frameSet_->UnloadFiles();
  if (viewer_) {
    // Position and form data are saved for ReloadFiles; setting Unloaded makes pending refresh
    // timers stop.
    savedPos_ = viewer_->GetPosition();
    savedFormData_ = viewer_->GetFormData();
    if (MasterSet->Browser->OnViewerClear) MasterSet->Browser->OnViewerClear(viewer_);
    viewer_->Clear();
  }
  Unloaded = true;
}

void TbrFrame::ReloadFiles(TViewerPosition position) {
  if (!Source.empty()) {
    if (frameSet_) {
      frameSet_->ReloadFiles(position);
    } else if (viewer_) {
      std::string newURL;
      ThtmlFileType docType = ThtmlFileType::ftHTML;
      // The document is asked for again without the reload flag.
      auto stream = MasterSet->Browser->RequestDocument(this, true, Source, "", "", "", false, newURL, docType);
      if (stream) {
        viewer_->SetBase(MasterSet->FrameSetBase);
        viewer_->LoadFromMemoryStream(Source, stream.get(), docType);
        // A negative position means the frame's own saved one. Form data goes back once and is
        // then dropped, whether or not the document loaded.
        viewer_->SetPosition(position >= 0 ? position : savedPos_);
        viewer_->SetFormData(savedFormData_);
      }
      savedFormData_.clear();
    }
  }
  Unloaded = false;
}

void TbrFrame::DropViewer() {
  if (!viewer_) return;
  MasterSet->RemoveViewer(viewer_);
  viewer_->Hide();
  viewer_->SetParent(nullptr);
  // Its own click handler may be below us on the stack.
  FreeAfterDispatch(std::unique_ptr<TObject>(viewer_));
  viewer_ = nullptr;
}

void TbrFrame::ShowNestedFrameSet(std::string_view document) {
  // The nested set inherits the frame's base and charset, so its frames resolve and decode as the
  // frame would.
  frameSet_ = MakeSubFrameSet(MasterSet);
  frameSet_->OwnerFrame = this;
  frameSet_->URLBase = URLBase;
  frameSet_->CharSet = CharSet;
  frameSet_->SetParent(this);
  frameSet_->SetAlign(TAlign::alClient);
  try {
    frameSet_->ParseFrameSetDocument(document);
  } catch (...) {
    frameSet_.reset();  // a document that cannot be read leaves no half-built set behind
    throw;
  }
  frameSet_->PlaceChildren();  // the frames' sizes before their documents
  // The frame's bevel is removed while it shows a set; SetFrameBevel restores it when the frame
  // shows a viewer again.
  SetBevelOuter(TBevelCut::bvNone);
}

bool TbrFrame::Contains(const TbrFrame* frame) const {
  // Walks up the window parents, so frames in sets nested to any depth count.
  for (const TWinControl* up = frame->Parent(); up; up = up->Parent())
    if (up == this) return true;
  return false;
}

void TbrFrame::RestoreInnerFrames() {
  // Each load rebuilds the page's frame list (and may replace frames taken
  // here), so the list is copied first and each frame is looked for again
  // before it loads.
  std::vector<TbrFrame*> inner;
  for (TbrFrame* frame : MasterSet->Frames)
    if (Contains(frame)) inner.push_back(frame);
  for (TbrFrame* frame : inner) {
    if (std::ranges::find(MasterSet->Frames, frame) == MasterSet->Frames.end()) continue;
    // Only frames that moved away from their SRC load again, and each load adds a history entry.
    if (!SameText(frame->Source, frame->OrigSource))
      frame->LoadFrameURL(frame->OrigSource, "", "", "", "", true, true, false);
  }
}

void TbrFrame::LoadFrameURL(const std::string& url, const std::string& dest, const std::string& query,
                            const std::string& encType, const std::string& referer, bool bump, bool isGet,
                            bool reload) {
  StopRefresh();
  // The old values are kept so that a failed load can put them back before rethrowing.
  const std::string oldSource = Source, oldBase = URLBase, oldDestination = Destination;
  // An empty url means the frame's own current document.
  std::string target = url.empty() ? Source : url;
  if (!url.empty()) URLBase = GetBase(url);
  // The comparison ignores case.
  const bool same = SameText(target, Source);
  TFrameBrowser& browser = *MasterSet->Browser;
  try {
    // The same document without reload is not fetched again: the viewer jumps to the fragment, or
    // a frame that shows a set restores its inner frames.
    if (same && !reload) {
      Source = target;
      if (viewer_) {
        Destination = dest;
        const TViewerPosition oldPos = viewer_->GetPosition();
        const bool jumped = viewer_->JumpToAnchor(dest);
        browser.AddVisited(target + dest);
        // Another section is another entry, even when the view could not move.
        if (bump && (viewer_->GetPosition() != oldPos || (jumped && dest != oldDestination)))
          PushFrameHistory(target, viewer_->GetPosition(), oldPos, {});
      } else if (frameSet_) {
        RestoreInnerFrames();
      }
      return;
    }
    // The application is told before the viewer's document is replaced.
    if (viewer_ && browser.OnViewerClear) browser.OnViewerClear(viewer_);
    std::string newURL;
    ThtmlFileType docType = ThtmlFileType::ftHTML;
    auto stream = browser.RequestDocument(this, isGet, target, query, encType, referer, reload, newURL, docType);
    // A redirect address replaces both the target and its base.
    if (!newURL.empty()) {
      target = newURL;
      URLBase = GetBase(target);
    }
    Source = target;
    Destination = dest;
    const bool frameSetPage = stream && docType == ThtmlFileType::ftHTML && IsFrameSetDocument(stream->Bytes());
    // Either the frame has no viewer to load into, or the answer is a frameset. The old set is
    // taken out and its names removed, and the new content is built in its place.
    if (!viewer_ || frameSetPage) {
      const TViewerPosition oldPos = viewer_ ? viewer_->GetPosition() : 0;
      auto oldFormData = viewer_ ? viewer_->GetFormData() : std::vector<std::vector<std::string>>{};
      std::shared_ptr<TbrSubFrameSet> oldSet = std::move(frameSet_);
      if (oldSet) oldSet->RemoveFrameNames();
      if (frameSetPage) {
        DropViewer();
        ShowNestedFrameSet(stream->Bytes());
        browser.AddVisited(target);
        frameSet_->LoadFiles();
        bool lower = false, upper = false;
        frameSet_->CheckNoResize(lower, upper);
        frameSet_->StartRefresh();
        // The new set's entry starts at position 0; the old entry keeps the viewer's position and
        // form data.
        PushFrameHistory(target, 0, oldPos, std::move(oldFormData));
        frameSet_->PlaceChildren();
      } else {
        if (stream)
          LoadViewer(*stream, docType);
        else
          CreateFrameViewer();
        browser.AddVisited(target + dest);
        PushFrameHistory(target, viewer_->GetPosition(), oldPos, std::move(oldFormData));
        SetFrameBevel();
      }
      // The old set lives on in the history.
      if (oldSet) {
        oldSet->UnloadFiles();
        oldSet->Detach();
      }
    } else {
      const TViewerPosition oldPos = viewer_->GetPosition();
      const std::string oldTitle = viewer_->DocumentTitle();
      const std::size_t viewers = MasterSet->Viewers.size();
      // Form data is saved only when the entry will go into frame history.
      auto formData = bump && viewers > 1 ? viewer_->GetFormData() : std::vector<std::vector<std::string>>{};
      if (stream)
        LoadViewer(*stream, docType);
      else
        viewer_->Clear();
      browser.AddVisited(target + dest);
      // With several viewers, the frame records its own entry. With one, the frame is the page:
      // the page's file, title and BASE follow it, and the browser records a page entry for the
      // old address with its fragment.
      if (viewers >= 2 && bump) {
        PushFrameHistory(target, viewer_->GetPosition(), oldPos, std::move(formData));
      } else if (viewers == 1 && bump) {
        MasterSet->CurrentFile = Source;
        MasterSet->Title = viewer_->DocumentTitle();
        MasterSet->FrameSetBase = viewer_->Base();
        MasterSet->FrameSetBaseTarget = viewer_->BaseTarget();
        browser.RecordOneFramePage(oldSource + oldDestination, oldTitle, oldPos);
      }
    }
    // The frame list is rebuilt once, after whichever path loaded.
    MasterSet->RebuildFrameList();
    Invalidate();
  } catch (...) {
    Source = oldSource;
    URLBase = oldBase;
    Destination = oldDestination;
    throw;
  }
}

void TbrFrame::SetFrameBevel() {
  const int width = MasterSet->FrameBorderWidth;
  SetBevelOuter(width > 0 ? TBevelCut::bvLowered : TBevelCut::bvNone);
  if (width > 0) SetBevelWidth(width);
}

// ---- TbrSubFrameSet ------------------------------------------------------------------

TbrSubFrameSet::TbrSubFrameSet(TbrFrameSet* masterSet) : TbrFrameBase(masterSet) {}

TbrSubFrameSet::~TbrSubFrameSet() {
  CancelDrag();
  // Children first, while this set and its page still stand.
  List.clear();
}

void TbrSubFrameSet::InitializeFromAttributes(const TAttributeList& attributes) {
  // ROWS is read first; COLS replaces it when ROWS gave at most one dimension, so "rows=*
  // cols=50%,50%" splits into columns.
  if (const TAttribute* rows = attributes.Find(RowsSy)) {
    Rows = true;
    Dim = ReadFrameDimensions(rows->Name);
  }
  if (const TAttribute* cols = attributes.Find(ColsSy); cols && Dim.size() <= 1) {
    Rows = false;
    Dim = ReadFrameDimensions(cols->Name);
  }
  // Borders are read only on the top set, and not at all when the browser's NoBorder option is on.
  // BORDER takes precedence over FRAMEBORDER.
  if (this != MasterSet || MasterSet->Browser->NoBorder()) return;
  const TAttribute* border = attributes.Find(BorderSy);
  if (!border) border = attributes.Find(FrameBorderSy);
  if (!border) return;
  FrameBorderWidth = std::clamp(border->Value, 0, kMaxFrameBorderWidth);
  // The outer edge makes up for thin frame borders: width 0 gives 2, width 1 gives 1, and 2 or
  // more gives 0.
  OuterBorder = std::max(2 - FrameBorderWidth, 0);
  SetBevelOuter(OuterBorder >= 1 ? TBevelCut::bvLowered : TBevelCut::bvNone);
  SetBevelWidth(std::max(OuterBorder, 1));
}

bool TbrSubFrameSet::AddFrame(const TAttributeList& attributes) {
  // A tag is refused when this set already has kMaxFrameDimensions children or the page has used
  // up its FrameRoom.
  if (List.size() >= static_cast<std::size_t>(kMaxFrameDimensions) || MasterSet->FrameRoom <= 0) return false;
  --MasterSet->FrameRoom;
  auto frame = std::make_unique<TbrFrame>(this, MasterSet, &attributes);
  frame->SetParent(this);
  List.push_back(std::move(frame));
  return true;
}

TFrameSetBuilder* TbrSubFrameSet::CreateSubFrameSet(const TAttributeList& /*attributes*/) {
  // Returns null when the set is full. Nested sets take no FrameRoom.
  if (List.size() >= static_cast<std::size_t>(kMaxFrameDimensions)) return nullptr;
  auto set = std::make_unique<TbrSubFrameSet>(MasterSet);
  set->URLBase = URLBase;
  set->FrameSetBase = FrameSetBase;
  set->SetParent(this);
  TbrSubFrameSet* raw = set.get();
  List.push_back(std::move(set));
  return raw;
}

void TbrSubFrameSet::Finish() {
  // Room the dimensions promise but no tag fills stays an empty frame.
  while (List.size() < Dim.size() && MasterSet->FrameRoom > 0) {
    --MasterSet->FrameRoom;
    auto frame = std::make_unique<TbrFrame>(this, MasterSet, nullptr);
    frame->SetParent(this);
    List.push_back(std::move(frame));
  }
  while (Dim.size() < List.size()) Dim.push_back(-1);
  // Dim now matches List: missing dimensions became weight 1 (-1), and extra ones are cut here.
  // Example: cols="*,*,*" with one FRAME tag gets two empty frames.
  Dim.resize(List.size());
}

void TbrSubFrameSet::SetDocumentBase(const std::string& base, const std::string& baseTarget) {
  FrameSetBase = base;
  FrameSetBaseTarget = baseTarget;
}

int TbrSubFrameSet::CountFrames() const {
  int count = 0;
  for (const auto& child : List) {
    if (const auto* frame = dynamic_cast<const TbrFrame*>(child.get())) {
      ++count;
      // Counts the frames in the tree now, including those in sets shown by frames; sets held only
      // by history are not reached.
      if (frame->FrameSet()) count += frame->FrameSet()->CountFrames();
    } else if (const auto* set = dynamic_cast<const TbrSubFrameSet*>(child.get())) {
      count += set->CountFrames();
    }
  }
  return count;
}

void TbrSubFrameSet::ParseFrameSetDocument(std::string_view text) {
  // Counted once per document, so that frames in history entries and those
  // of earlier loads that went away leave their room to this one.
  MasterSet->FrameRoom = kMaxFramesPerPage - MasterSet->CountFrames();
  TFrameSetHooks hooks;
  // The set's meta tags reach FrameSetMeta, which handles charset and refresh and passes each tag
  // on.
  hooks.Sender = MasterSet->Browser;
  hooks.OnMeta = [this](TObject* sender, const std::string& httpEq, const std::string& name,
                        const std::string& content) { FrameSetMeta(sender, httpEq, name, content); };
  // A BASE reaches the set as it is read, before the frames it resolves;
  // without one the frames resolve against the set's own address.
  const THtmlDocumentInfo info = ParseFrameSet(text, *this, hooks);
  // Only the top set's title becomes the page's title.
  if (this == MasterSet) MasterSet->Title = info.Title;
}

void TbrSubFrameSet::UpdateFrameList() {
  for (auto& child : List) child->UpdateFrameList();
}

void TbrSubFrameSet::LoadFiles() {
  for (auto& child : List) child->LoadFiles();
}

void TbrSubFrameSet::ReloadFiles(TViewerPosition position) {
  for (auto& child : List) child->ReloadFiles(position);
  // After its frames reload, the set's refresh starts again with its stored delay.
  Unloaded = false;
  StartRefresh();
}

void TbrSubFrameSet::UnloadFiles() {
  StopRefresh();
  CancelDrag();
  for (auto& child : List) child->UnloadFiles();
  Unloaded = true;
}

bool TbrSubFrameSet::CheckNoResize(bool& lower, bool& upper) {
  bool any = false;
  // One flag per border line, the outer edges included, so n children give n+1 lines. Example:
  // three children with the middle one NoResize give [false, true, true, false].
  BorderLocked.assign(List.size() + 1, false);
  for (std::size_t i = 0; i < List.size(); ++i) {
    bool l = false, u = false;
    if (List[i]->CheckNoResize(l, u)) {
      any = true;
      BorderLocked[i] = BorderLocked[i + 1] = true;
    }
  }
  // The outer flags tell the enclosing set which of its own lines to lock.
  lower = !BorderLocked.empty() && BorderLocked.front();
  upper = !BorderLocked.empty() && BorderLocked.back();
  return any;
}

void TbrSubFrameSet::EmptyFrameSet() {
  StopRefresh();
  RefreshDelay = 0;
  RefreshURL.clear();
  // A handler of one of these frames' viewers may be running below us.
  for (auto& child : List) {
    child->Hide();
    child->SetParent(nullptr);
    FreeAfterDispatch(std::unique_ptr<TObject>(child.release()));
  }
  List.clear();
  // The geometry is cleared as well, so PlaceChildren divides the space anew for the next
  // document.
  Dim.clear();
  Size.clear();
  Line.clear();
  BorderLocked.clear();
  Rows = false;
  FrameSetBase.clear();
  FrameSetBaseTarget.clear();
}

void TbrSubFrameSet::PlaceChildren() {
  const TRect client = ClientRect();
  const int inset = OuterBorder;
  // The room is the client area less OuterBorder on each side, never negative.
  const int wid = std::max(client.Width() - 2 * inset, 0), ht = std::max(client.Height() - 2 * inset, 0);
  const int length = Rows ? ht : wid;
  std::int64_t total = 0;
  for (int s : Size) total += s;
  // Sizes are divided once, with room; later placings keep their proportion.
  if (Size.size() != List.size() || total == 0) {
    // Sizes are divided again when the child count changed or nothing has been divided yet; new
    // children get weight 1.
    Dim.resize(List.size(), -1);
    Size = DivideFrameLength(Dim, length);
    total = 0;
    for (int s : Size) total += s;
  }
  Line.assign(List.size() + 1, 0);
  int offset = 0;
  for (std::size_t i = 0; i < List.size(); ++i) {
    // Each child gets its stored size scaled to the current length: Size [100, 140, 153, 306]
    // (total 699) over 1398 gives [200, 280, 306, 612].
    const int size = ScaleSize(Size[i], length, total);
    if (Rows)
      List[i]->SetBounds(inset, inset + offset, wid, size);
    else
      List[i]->SetBounds(inset + offset, inset, size, ht);
    offset = std::min<std::int64_t>(static_cast<std::int64_t>(offset) + size, INT32_MAX);
    // Line[i] is the offset of the border before child i. Line[0] is 0, and the last entry is the
    // end of the last child.
    Line[i + 1] = offset;
  }
}

void TbrSubFrameSet::SetBounds(int left, int top, int width, int height) {
  TbrFrameBase::SetBounds(left, top, width, height);
  PlaceChildren();
}

void TbrSubFrameSet::AddFrameNames() {
  for (auto& child : List) {
    if (auto* frame = dynamic_cast<TbrFrame*>(child.get())) {
      // Nested names join the master set's list, so a target name finds frames at any depth.
      if (!frame->FrameName.empty()) MasterSet->FrameNames.emplace_back(UpperCase(frame->FrameName), frame);
      if (frame->FrameSet()) frame->FrameSet()->AddFrameNames();
    } else if (auto* set = dynamic_cast<TbrSubFrameSet*>(child.get())) {
      set->AddFrameNames();
    }
  }
}

void TbrSubFrameSet::RemoveFrameNames() {
  for (auto& child : List) {
    if (auto* frame = dynamic_cast<TbrFrame*>(child.get())) {
      std::erase_if(MasterSet->FrameNames, [frame](const auto& e) { return e.second == frame; });
      if (frame->FrameSet()) frame->FrameSet()->RemoveFrameNames();
    } else if (auto* set = dynamic_cast<TbrSubFrameSet*>(child.get()))
      set->RemoveFrameNames();
  }
}

void TbrSubFrameSet::Detach() {
  // The set leaves the window tree but is not freed; its owners decide when that happens.
  Hide();
  SetParent(nullptr);
}

std::shared_ptr<TbrSubFrameSet> MakeSubFrameSet(TbrFrameSet* masterSet) {
  // Freed when the last frame or history entry lets go, and never inside
  // a handler that one of its viewers is running.
  return std::shared_ptr<TbrSubFrameSet>(new TbrSubFrameSet(masterSet), [](TbrSubFrameSet* set) {
    set->Detach();
    FreeAfterDispatch(std::unique_ptr<TObject>(set));
  });
}

// ---- TbrFrameSet -------------------------------------------------------------------

TbrFrameSet::TbrFrameSet(TFrameBrowser* browser) : TbrSubFrameSet(this), Browser(browser) {
  // The master set is its own MasterSet, so frames and nested sets reach the page-wide lists
  // through it.
  SetParentColor(true);
}

TbrFrameSet::~TbrFrameSet() {
  // Children are freed first, while MasterSet still points at this set, because their destructors
  // use it.
  List.clear();
  MasterSet = nullptr;
}

void TbrFrameSet::EmptyFrameSet() {
  TbrSubFrameSet::EmptyFrameSet();
  // Besides the tree, the page-wide lists, the title and the file are emptied.
  FrameNames.clear();
  Viewers.clear();
  Frames.clear();
  Title.clear();
  CurrentFile.clear();
  ActiveViewer = nullptr;
  ForgetSize();
}

void TbrFrameSet::LoadFromStream(TMemoryStream& stream, ThtmlFileType docType, const std::string& dest,
                                 const std::string& url) {
  EmptyFrameSet();
  // NestLevel starts again at 0 for each page.
  NestLevel = 0;
  CurrentFile = url;
  URLBase = GetBase(url);
  // Frames get their sizes before their documents: a document laid out
  // for another width would be jumped to its anchor there, and the jump
  // lost when the frame's own size came.
  if (docType == ThtmlFileType::ftHTML && IsFrameSetDocument(stream.Bytes())) {
    ParseFrameSetDocument(stream.Bytes());
    PlaceChildren();
    LoadFiles();
    StartRefresh();
  } else {
    // Any other document becomes a page of one frame. Its bytes are copied into FirstStream, which
    // LoadFiles uses instead of asking the application again.
    auto frame = std::make_unique<TbrFrame>(this, this, nullptr);
    frame->Source = frame->OrigSource = url;
    frame->Destination = dest;
    frame->FirstStream = std::make_unique<TMemoryStream>();
    frame->FirstStream->Write(stream.Bytes().data(), static_cast<std::int64_t>(stream.Bytes().size()));
    frame->FirstStream->SetPosition(0);
    frame->FirstDocType = docType;
    frame->SetParent(this);
    TbrFrame* raw = frame.get();
    List.push_back(std::move(frame));
    // Finish gives the one frame its dimension.
    Finish();
    FrameSetBase = URLBase;
    PlaceChildren();
    raw->LoadFiles();
    // Title and BASE come from the one viewer, if LoadFiles made one. The viewer's BASE, when the
    // document has one, replaces the page address.
    if (THTMLViewer* viewer = raw->Viewer()) {
      Title = viewer->DocumentTitle();
      if (!viewer->Base().empty()) FrameSetBase = viewer->Base();
      FrameSetBaseTarget = viewer->BaseTarget();
    }
  }
  bool lower = false, upper = false;
  CheckNoResize(lower, upper);
  // The frame list is rebuilt after all loads, so it includes the nested sets and viewers they
  // made.
  RebuildFrameList();
  PlaceChildren();
}

void TbrFrameSet::RebuildFrameList() {
  Frames.clear();
  UpdateFrameList();
  // The page's viewers are those its frames show: the viewers of a nested
  // set that lives on in history leave the list with it.
  Viewers.clear();
  for (TbrFrame* frame : Frames)
    if (frame->Viewer()) Viewers.push_back(frame->Viewer());
  // The active viewer is dropped when no frame shows it any longer.
  if (ActiveViewer && std::ranges::find(Viewers, ActiveViewer) == Viewers.end()) ActiveViewer = nullptr;
}

void TbrFrameSet::SetBounds(int left, int top, int width, int height) {
  TbrFrameBase::SetBounds(left, top, width, height);
  // The children are placed again only when the size really changes.
  if (width == rememberedWidth_ && height == rememberedHeight_) return;
  rememberedWidth_ = width;
  rememberedHeight_ = height;
  PlaceChildren();
}

TbrFrame* TbrFrameSet::FindFrame(const std::string& name) const {
  const std::string upper = UpperCase(name);
  // When several frames share a name, the first one registered wins.
  for (const auto& [n, frame] : FrameNames)
    if (n == upper) return frame;
  return nullptr;
}

void TbrFrameSet::RemoveViewer(THTMLViewer* viewer) {
  std::erase(Viewers, viewer);
  if (ActiveViewer == viewer) ActiveViewer = nullptr;
}

}  // namespace lark
