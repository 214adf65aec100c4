/*
 * Shows a page made of frames, each with an HTML viewer, and loads every document by asking the
 * host through OnGetPostRequestEx or OnGetPostRequest, one of which must be set before any load.
 * LoadURLInternal either reloads the current frame set in place when the address names the same
 * file, or builds a new frame set, detaches the old one and hands it to history. ConnectViewer
 * routes each viewer's clicks, form submits, style sheet requests and name expansion back here;
 * HotSpotClick and FormSubmit then pick a target frame and load into it or into the whole page.
 * All viewers share one picture cache and one visited list, and while BusyScope marks a load as
 * running, new loads, clicks, reloads and clears return early.
 */
#include "viewer/frame_browser.h"

#include <algorithm>
#include <cctype>
#include <unordered_set>

#include "html/font_run.h"
#include "html/form_controls_simple.h"
#include "html/image_cache.h"
#include "html/section_list.h"
#include "html/url_helpers.h"
#include "platform/core/string_routines.h"
#include "platform/windows/application.h"
#include "platform/windows/edit.h"
#include "viewer/frame_browser_registration.h"

namespace lark {
namespace {

// A blank becomes "+", a few marks and letters and digits stay, the rest
// is "%" and two upper-case hexadecimal digits.
std::string EncodeFormEntry(std::string_view entry) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  // The loop works on unsigned bytes, so bytes above 127 index kHex safely and isalnum gets a
  // valid value. For example, "a b&c" becomes "a+b%26c", since "&" is 0x26.
  for (unsigned char c : entry) {
    if (c == ' ') out += '+';
    else if (std::isalnum(c) || c == '*' || c == '-' || c == '.' || c == '=' || c == '@' || c == '_') out += static_cast<char>(c);
    else out += {'%', kHex[c >> 4], kHex[c & 15]};
  }
  return out;
}

}  // namespace

// The fragment keeps its "#": "page.htm#top" gives "page.htm" and "#top". Without a "#" the second
// part is empty, so callers can join the two back with a plain +.
std::pair<std::string, std::string> SplitDest(const std::string& url) {
  const auto hash = url.find('#');
  if (hash == std::string::npos) return {url, {}};
  return {url.substr(0, hash), url.substr(hash)};
}

TFrameBrowser::TFrameBrowser(TComponent* owner)
    : TFVBase(owner), imageCache_(std::make_unique<TStringBitmapList>()) {
  SetBounds(0, 0, 150, 150);
  // A new browser starts with an empty frame set that fills its client area.
  curFrameSet_ = NewFrameSet();
  curFrameSet_->SetBevelOuter(TBevelCut::bvLowered);
  curFrameSet_->SetBevelWidth(2);
}

namespace {

// Keeps the shared picture cache until the frames detached with it are gone.
struct TCacheKeeper : TObject {
  explicit TCacheKeeper(std::unique_ptr<TStringBitmapList> kept) : cache(std::move(kept)) {}
  // This is moved in from the browser and freed along with the keeper after dispatch.
  std::unique_ptr<TStringBitmapList> cache;
};

}  // namespace

TFrameBrowser::~TFrameBrowser() {
  // History entries hold old frame sets, so clearing history first lets their deleters detach them
  // and queue them for freeing.
  pageHistory_.clear();
  if (curFrameSet_) curFrameSet_->Detach();
  curFrameSet_.reset();
  // A detached frame set may be freed after this browser, and its viewers
  // let go of their pictures in the shared cache then.
  FreeAfterDispatch(std::make_unique<TCacheKeeper>(std::move(imageCache_)));
}

std::shared_ptr<TbrFrameSet> TFrameBrowser::NewFrameSet() {
  // Each set is a child of the browser that fills its client area.
  auto* set = new TbrFrameSet(this);
  set->SetParent(this);
  set->SetAlign(TAlign::alClient);
  // The drag handlers are copied now, so a later SetOnDragDrop reaches this set only through
  // ConnectCurrentPage.
  set->OnDragDrop = ForwardedDragDrop();
  set->OnDragOver = ForwardedDragOver();
  // Freed when neither the browser nor a history entry holds it, once the
  // handlers running have returned.
  return std::shared_ptr<TbrFrameSet>(set, [](TbrFrameSet* s) {
    s->Detach();
    FreeAfterDispatch(std::unique_ptr<TObject>(s));
  });
}

const std::string& TFrameBrowser::DocumentTitle() const { return curFrameSet_->Title; }
std::string TFrameBrowser::CurrentFile() const { return curFrameSet_->CurrentFile; }

TbrFrame* TFrameBrowser::PageFrame() const {
  const std::vector<TbrFrame*>& frames = curFrameSet_->Frames;
  // Only a single frame that has a viewer counts as a page; a frameset page gives null, and
  // CurrentAddress then leaves out the fragment.
  return frames.size() == 1 && frames.front()->Viewer() ? frames.front() : nullptr;
}

std::string TFrameBrowser::CurrentAddress() const {
  const TbrFrame* frame = PageFrame();
  // For example, file "a.htm" with the frame at "#sec" gives "a.htm#sec".
  return frame ? curFrameSet_->CurrentFile + frame->Destination : curFrameSet_->CurrentFile;
}
int TFrameBrowser::ViewerCount() const { return static_cast<int>(curFrameSet_->Viewers.size()); }
// at() throws on an index out of range.
THTMLViewer* TFrameBrowser::Viewers(int index) const { return curFrameSet_->Viewers.at(index); }

THTMLViewer* TFrameBrowser::ActiveViewer() const {
  // With one viewer, that viewer is active even if it never took focus; otherwise it is the last
  // one the OnEnter handler recorded.
  if (curFrameSet_->Viewers.size() == 1) return curFrameSet_->Viewers.front();
  return curFrameSet_->ActiveViewer;
}

std::unique_ptr<TMemoryStream> TFrameBrowser::RequestDocument(TObject* sender, bool isGet, const std::string& url,
                                                              const std::string& query, const std::string& encType,
                                                              const std::string& referer, bool reload,
                                                              std::string& newURL, ThtmlFileType& docType) {
  // The outputs are reset first, so a handler that sets nothing leaves no redirect and an HTML
  // type.
  newURL.clear();
  docType = ThtmlFileType::ftHTML;
  TMemoryStream* answer = nullptr;
  // The Ex handler wins when both are set; the plain one never sees encType or referer.
  if (OnGetPostRequestEx)
    OnGetPostRequestEx(sender, isGet, url, query, encType, referer, reload, newURL, docType, answer);
  else if (OnGetPostRequest)
    OnGetPostRequest(sender, isGet, url, query, reload, newURL, docType, answer);
  else
    throw Exception("No OnGetPostRequest or OnGetPostRequestEx event defined");
  if (!answer) return nullptr;
  // The answer is not freed here. Its bytes are copied into a new stream rewound to the start,
  // which the caller owns; a null answer gives null.
  auto copy = std::make_unique<TMemoryStream>();
  const std::string_view bytes = answer->Bytes();
  copy->Write(bytes.data(), static_cast<std::int64_t>(bytes.size()));
  copy->SetPosition(0);
  return copy;
}

void TFrameBrowser::LoadURL(const std::string& url) {
  // The call is ignored while a load runs. A user load is a GET with no query or referer that does
  // not force a reload.
  if (Busy()) return;
  LoadURLInternal(Normalize(url), "", "", "", true, false);
}

TViewerPosition TFrameBrowser::SingleViewerPosition() const {
  // A position is kept only for a single-viewer page; frame pages record 0.
  return curFrameSet_->Viewers.size() == 1 ? curFrameSet_->Viewers.front()->GetPosition() : 0;
}

void TFrameBrowser::LoadURLInternal(const std::string& url, const std::string& query, const std::string& encType,
                                    const std::string& referer, bool isGet, bool reload) {
  // The handlers are checked before anything changes, so a missing handler leaves the page as it
  // was.
  if (!OnGetPostRequestEx && !OnGetPostRequest)
    throw Exception("No OnGetPostRequest or OnGetPostRequestEx event defined");
  // The browser stays busy until this scope ends, also when a throw below leaves it.
  BusyScope busy(*this);
  // For "page.htm#top", only s is requested; dest goes to the loaded page to scroll to.
  auto [s, dest] = SplitDest(url);
  const std::string oldURL = curFrameSet_->CurrentFile, oldAddress = CurrentAddress(), oldTitle = curFrameSet_->Title;
  ForgetBusyViewers();
  if (ViewerEvents().OnSoundRequest) ViewerEvents().OnSoundRequest(this, "", 0, true);
  std::string newURL;
  ThtmlFileType docType = ThtmlFileType::ftHTML;
  // The same file, compared without case, is fetched again into the current set, and history
  // records a move within the page; loading "A.HTM#x" while on "a.htm" takes this branch.
  if (SameText(s, oldURL)) {
    const TViewerPosition oldPos = SingleViewerPosition();
    auto stream = RequestDocument(this, isGet, s, query, encType, referer, reload, newURL, docType);
    // No viewer has been cleared yet, so a failed fetch leaves the old page showing.
    if (!stream) throw EfvLoadError("Can't locate cache file: " + s);
    for (THTMLViewer* viewer : curFrameSet_->Viewers)
      if (OnViewerClear) OnViewerClear(viewer);
    curFrameSet_->LoadFromStream(*stream, docType, dest, s);
    RecordSamePage(oldAddress, oldPos);
  } else {
    for (THTMLViewer* viewer : curFrameSet_->Viewers)
      if (OnViewerClear) OnViewerClear(viewer);
    // This is read before the swap, since SingleViewerPosition looks at curFrameSet_.
    const TViewerPosition oldPos = SingleViewerPosition();
    // oldSet keeps the old page alive after curFrameSet_ moves to the new one.
    std::shared_ptr<TbrFrameSet> oldSet = curFrameSet_;
    std::shared_ptr<TbrFrameSet> newSet = NewFrameSet();
    // The new set resolves names against the same base as the old one.
    newSet->FrameSetBase = oldSet->FrameSetBase;
    curFrameSet_ = newSet;
    // A failed page leaves the new, empty set on screen; the old one leaves
    // the browser and lives on only while a history entry holds it.
    oldSet->Detach();
    auto stream = RequestDocument(this, isGet, s, query, encType, referer, reload, newURL, docType);
    if (!stream) throw EfvLoadError("Can't load: " + s);
    // A redirect name from the host replaces the requested one.
    if (!newURL.empty()) s = newURL;
    // A name with no ":" has no scheme and is joined to the old set's base.
    if (s.find(':') == std::string::npos) s = Combine(oldSet->FrameSetBase, s);
    newSet->LoadFromStream(*stream, docType, dest, s);
    // The old set's files are unloaded only after the new page has loaded.
    oldSet->UnloadFiles();
    newSet->BringToFront();
    newSet->Show();
    // The old set moves toward history; once no entry holds it, its deleter detaches it and frees
    // it after dispatch.
    RecordNewPage(std::move(oldSet), oldAddress, oldTitle, oldPos);
  }
  // This records the final name, after redirect and combining, with its fragment.
  AddVisited(s + dest);
  MarkVisitedLinks();
}

void TFrameBrowser::Reload() {
  if (Busy()) return;
  BusyScope busy(*this);
  ForgetBusyViewers();
  // The frame set stays and its files are fetched again in place.
  curFrameSet_->UnloadFiles();
  // The page has let go of its pictures: a reload asks the host for them
  // again rather than showing the shared cache's copies.
  imageCache_->FreeUnheld();
  curFrameSet_->ReloadFiles(-1);
  MarkVisitedLinks();
}

void TFrameBrowser::Clear() {
  if (Busy()) return;
  // Dropping history frees the old frame sets; the current set is emptied, not replaced.
  pageHistory_.clear();
  historyIndex_ = 0;
  curFrameSet_->EmptyFrameSet();
  curFrameSet_->SetBevelOuter(NoBorder() ? TBevelCut::bvNone : TBevelCut::bvLowered);
  curFrameSet_->SetBevelWidth(2);
  // Pictures and visited names go too, so nothing of the earlier pages remains.
  imageCache_->Clear();
  visited_.Clear();
  if (OnHistoryChange) OnHistoryChange(this);
}

// ---- viewers ---------------------------------------------------------------------

void TFrameBrowser::SetfvOptions(TFrameViewerOptions options) {
  // The XOR keeps only the bits that changed, so the border is redone only when fvNoBorder was
  // turned on or off.
  if ((options ^ options_) & fvNoBorder) {
    curFrameSet_->SetBevelOuter((options & fvNoBorder) ? TBevelCut::bvNone : TBevelCut::bvLowered);
    curFrameSet_->SetBevelWidth(2);
    curFrameSet_->OuterBorder = (options & fvNoBorder) ? 0 : 2;
  }
  options_ = options;
  // Every shown viewer is brought up to date; viewers made later get the options in ConnectViewer.
  for (THTMLViewer* viewer : curFrameSet_->Viewers) ApplyOptions(*viewer);
}

void TFrameBrowser::ApplyOptions(THTMLViewer& viewer) const {
  ThtmlViewerOptions ht = viewer.htOptions();
  // Each of the five browser flags sets or clears its viewer bit, and all other viewer bits stay
  // as they were.
  const auto set = [&ht](bool on, unsigned bit) { ht = on ? (ht | bit) : (ht & ~bit); };
  set(options_ & fvOverLinksActive, htOverLinksActive);
  set(options_ & fvNoLinkUnderline, htNoLinkUnderline);
  set(options_ & fvPrintTableBackground, htPrintTableBackground);
  set(options_ & fvPrintMonochromeBlack, htPrintMonochromeBlack);
  set(options_ & fvShowVScroll, htShowVScroll);
  viewer.SethtOptions(ht);
}

void TFrameBrowser::SetOnImageRequest(TGetImageEvent handler) {
  onImageRequest_ = std::move(handler);
  // Viewers created later get the handler in ConnectViewer.
  for (THTMLViewer* viewer : curFrameSet_->Viewers) ConnectImageRequest(*viewer);
}

void TFrameBrowser::ConnectImageRequest(THTMLViewer& viewer) {
  // An empty handler is not passed on, so the viewer keeps whatever it had.
  if (onImageRequest_) viewer.SetOnImageRequest(onImageRequest_);
}

void TFrameBrowser::ConnectViewer(THTMLViewer& viewer, TbrFrame& frame) {
  // Every viewer shares the browser's cache, which the destructor keeps alive past the browser.
  viewer.SetSharedImageCache(imageCache_.get());
  ConnectImageRequest(viewer);
  // The handlers capture the viewer and frame by reference, so both must outlive the viewer's
  // events.
  viewer.OnHotSpotClick = [this, &viewer, &frame](TObject*, const std::string& src, bool& handled) {
    HotSpotClick(&viewer, &frame, src, handled);
  };
  viewer.OnHotSpotCovered = [this, &viewer, &frame](TObject*, const std::string& src) {
    HotSpotCovered(&viewer, &frame, src);
  };
  viewer.SetOnFormSubmit([this, &viewer, &frame](TObject*, const std::string& action, const std::string& target,
                                                 const std::string& encType, const std::string& method,
                                                 const std::vector<std::string>& results) {
    FormSubmit(&viewer, &frame, action, target, encType, method, results);
  });
  viewer.OnProcessing = [this, &viewer](TObject*, bool on) { ViewerProcessing(&viewer, on); };
  viewer.OnhtStreamRequest = [this, &viewer, &frame](TObject* sender, const std::string& src,
                                                    TMemoryStream*& stream) {
    std::string newURL;
    ThtmlFileType docType = ThtmlFileType::ftHTML;
    // The viewer reads the sheet before it asks for the next one. A relative
    // name is the frame document's neighbour, as its links and pictures are:
    // the application has no base to resolve it with.
    styleSheet_ = RequestDocument(sender, true, FullURL(&viewer, &frame, src), "", "", "", false, newURL, docType);
    // The stream stays owned by styleSheet_ and is valid until the next request replaces it; a
    // null answer hands the viewer null.
    stream = styleSheet_.get();
  };
  viewer.OnEnter = [this, &viewer](TObject*) {
    // Entering the active viewer again fires nothing.
    if (curFrameSet_->ActiveViewer == &viewer) return;
    curFrameSet_->ActiveViewer = &viewer;
    if (OnActiveViewerChange) OnActiveViewerChange(this);
  };
  viewer.SetOnExpandName([&viewer, &frame](TObject*, const std::string& src, std::string& result) {
    const std::string name = DosNameToURL(src);
    // A full URL passes unchanged. Any other name joins the base the document set, or else the
    // frame's base.
    result = IsFullURL(name) ? name
                             : Combine(viewer.Base().empty() ? frame.URLBase : GetBase(DosNameToURL(viewer.Base())), name);
  });
  ConnectDrag(viewer);
  viewer.OnMetaRefresh = [&frame](TObject*, int delay, const std::string& url) { frame.MetaRefresh(delay, url); };
  ApplyOptions(viewer);  // not yet among the page's viewers
}

std::vector<std::pair<THTMLViewer*, std::string>> TFrameBrowser::ViewerEdges() const {
  // A viewer edge within 2 pixels of the browser's edge counts as touching it.
  constexpr int kEdgeSlack = 2;
  std::vector<std::pair<THTMLViewer*, std::string>> edges;
  const TPoint origin = ClientToScreen(TPoint{0, 0});
  // Both rectangles are in screen coordinates, so viewers inside nested panels compare with the
  // browser.
  const TRect mine = Rect(origin.X, origin.Y, origin.X + ClientWidth(), origin.Y + ClientHeight());
  for (THTMLViewer* viewer : curFrameSet_->Viewers) {
    // Viewers with nothing parsed are left out.
    if (viewer->SectionList().Count() == 0) continue;
    const TPoint at = viewer->ClientToScreen(TPoint{0, 0});
    const TRect r = Rect(at.X, at.Y, at.X + viewer->Width(), at.Y + viewer->Height());
    // The letters come in the order l, t, r, b: a lone full-page viewer gives "ltrb", and one in a
    // left-hand column gives "ltb".
    std::string letters;
    if (std::abs(r.Left - mine.Left) <= kEdgeSlack) letters += 'l';
    if (std::abs(r.Top - mine.Top) <= kEdgeSlack) letters += 't';
    if (std::abs(r.Right - mine.Right) <= kEdgeSlack) letters += 'r';
    if (std::abs(r.Bottom - mine.Bottom) <= kEdgeSlack) letters += 'b';
    edges.emplace_back(viewer, letters);
  }
  return edges;
}

TDragDropEvent TFrameBrowser::ForwardedDragDrop() {
  // With no handler set, an empty event is returned, so frame sets and viewers get none.
  if (!onDragDrop_) return {};
  // The host sees the browser as the sender, not the frame set or viewer the drop fell on.
  return [this](TObject*, TObject* source, int x, int y) { onDragDrop_(this, source, x, y); };
}

TDragOverEvent TFrameBrowser::ForwardedDragOver() {
  if (!onDragOver_) return {};
  return [this](TObject*, TObject* source, int x, int y, TDragState state, bool& accept) {
    onDragOver_(this, source, x, y, state, accept);
  };
}

void TFrameBrowser::ConnectDrag(THTMLViewer& viewer) {
  viewer.SetOnDragDrop(ForwardedDragDrop());
  viewer.SetOnDragOver(ForwardedDragOver());
}

void TFrameBrowser::ConnectCurrentPage() {
  // Only the page shown is updated; sets held in history keep the handlers they got when they were
  // made.
  curFrameSet_->OnDragDrop = ForwardedDragDrop();
  curFrameSet_->OnDragOver = ForwardedDragOver();
  for (THTMLViewer* viewer : curFrameSet_->Viewers) {
    ConnectDrag(*viewer);
    ApplyOptions(*viewer);
  }
}

void TFrameBrowser::SetOnDragDrop(TDragDropEvent handler) {
  onDragDrop_ = std::move(handler);
  ConnectCurrentPage();
}

void TFrameBrowser::SetOnDragOver(TDragOverEvent handler) {
  onDragOver_ = std::move(handler);
  ConnectCurrentPage();
}

std::string TFrameBrowser::FullURL(THTMLViewer* viewer, TbrFrame* frame, const std::string& link) const {
  // The link is converted and encoded first, so the empty test sees the converted form.
  const std::string s = EncodeLink(DosNameToURL(link));
  // An empty link means the frame's own document.
  if (s.empty()) return frame->Source;
  // The viewer's base is the frame's folder unless the document named
  // another; links resolve against the page itself, so "?q" keeps its name.
  const std::string base = DosNameToURL(viewer->Base());
  return ResolveURL(base.empty() || base == GetBase(frame->Source) ? frame->Source : base, s);
}

TFrameBrowser::TLinkTarget TFrameBrowser::LinkDestination(THTMLViewer* viewer, TbrFrame* frame,
                                                          const std::string& link) const {
  // The fragment is split off first, so a bare "#x" link gives the frame's own source plus the
  // encoded "#x".
  auto [s, dest] = SplitDest(link);
  return {s.empty() ? frame->Source : FullURL(viewer, frame, s), EncodeLink(dest)};
}

bool TFrameBrowser::ResolveTarget(TbrFrame* clicked, const std::string& target, TbrFrame*& frame) const {
  // The method returns false for _self with no clicked frame and for a name that is neither a
  // frame of this page nor _top or _parent; callers then open a new window. True with a null frame
  // means the whole page.
  frame = nullptr;
  if (target.empty() || SameText(target, "_self")) {
    frame = clicked;
    return clicked != nullptr;
  }
  // Frame names are looked up before _top and _parent are tried.
  if (TbrFrame* named = curFrameSet_->FindFrame(target)) {
    frame = named;
    return true;
  }
  if (SameText(target, "_top")) return true;
  if (SameText(target, "_parent")) {
    // The walk starts above the clicked frame's owner. The first TbrFrame found takes the load;
    // reaching a TbrFrameSet, or the top, means the whole page.
    for (TWinControl* up = clicked ? clicked->Owner().Parent() : nullptr; up; up = up->Parent()) {
      if (auto* f = dynamic_cast<TbrFrame*>(up)) {
        frame = f;
        return true;
      }
      if (dynamic_cast<TbrFrameSet*>(up)) return true;
    }
    return true;
  }
  return false;
}

void TFrameBrowser::HotSpotClick(THTMLViewer* viewer, TbrFrame* frame, const std::string& link, bool& handled) {
  if (Busy()) {
    // While busy, the click is reported as handled and nothing loads.
    handled = true;
    return;
  }
  // The target comes from the link, then the document's base target, then the nearest sub frame
  // set that names one, stopping at the page's own set.
  std::string target = viewer->LinkTarget();
  if (target.empty()) target = viewer->BaseTarget();
  for (TWinControl* up = frame->Parent(); target.empty() && up; up = up->Parent())
    if (auto* set = dynamic_cast<TbrSubFrameSet*>(up)) {
      target = set->FrameSetBaseTarget;
      if (set == curFrameSet_.get()) break;
    }
  // s is the link's own name without its fragment, and it is empty for "#x" links.
  const std::string s = SplitDest(link).first;
  const auto [full, dest] = LinkDestination(viewer, frame, link);
  handled = false;
  // The host may take the click first; it gets the full address with its fragment.
  if (OnHotSpotTargetClick) OnHotSpotTargetClick(this, target, full + dest, handled);
  if (handled) return;
  handled = true;
  // When IsDocumentURL rejects the address, the click ends here, still reported as handled.
  if (!IsDocumentURL(full)) return;
  TbrFrame* targetFrame = nullptr;
  if (!ResolveTarget(frame, target, targetFrame)) {
    // For an unknown target, the host may open a new window, and only then does the address count
    // as visited.
    if (OnBlankWindowRequest) {
      AddVisited(full + dest);
      MarkVisitedLinks();
      OnBlankWindowRequest(this, target, full + dest);
    }
    return;
  }
  const std::string referer = viewer->CurrentFile();
  BusyScope busy(*this);
  // On a single-frame page, a link to another file replaces the whole page instead of loading into
  // the frame, while same-file and "#x" links stay in the frame.
  if (targetFrame && curFrameSet_->Viewers.size() == 1 && !s.empty() && !SameText(s, curFrameSet_->CurrentFile))
    targetFrame = nullptr;
  if (targetFrame)
    targetFrame->LoadFrameURL(full, dest, "", "", referer, true, true, false);
  else
    LoadURLInternal(full + dest, "", "", referer, true, false);
  MarkVisitedLinks();
}

void TFrameBrowser::HotSpotCovered(THTMLViewer* viewer, TbrFrame* frame, const std::string& link) {
  if (!OnHotSpotTargetCovered) return;
  // Leaving a link reports an empty address, with the viewer as sender.
  if (link.empty()) {
    OnHotSpotTargetCovered(viewer, viewer->LinkTarget(), "");
    return;
  }
  const auto [full, dest] = LinkDestination(viewer, frame, link);
  OnHotSpotTargetCovered(viewer, viewer->LinkTarget(), full + dest);
}

void TFrameBrowser::FormSubmit(THTMLViewer* viewer, TbrFrame* frame, const std::string& action,
                               const std::string& target, const std::string& encType, const std::string& method,
                               const std::vector<std::string>& results) {
  // The submission waited for its click to end; a load may run by now.
  if (submitting_ || Busy()) return;
  // submitting_ stops a nested submit while this one runs, and Reset clears it on every return, a
  // throw included.
  submitting_ = true;
  struct Reset {
    bool& flag;
    ~Reset() { flag = false; }
  } reset{submitting_};
  // The values are copied so the host's handler may change them.
  std::vector<std::string> values = results;
  if (OnFormSubmit) {
    bool handled = false;
    OnFormSubmit(this, viewer, action, target, encType, method, values, handled);
    if (handled) return;
  }
  std::string query;
  // Entries are encoded one by one and joined by "&", so "q=a b" and "n=1" give "q=a+b&n=1".
  for (std::size_t i = 0; i < values.size(); ++i) query += (i ? "&" : "") + EncodeFormEntry(values[i]);
  TbrFrame* targetFrame = nullptr;
  bool toPage = ResolveTarget(frame, target, targetFrame);
  if (!toPage) {
    // A password never goes to another process's command line.
    bool hasPassword = false;
    for (TFormControlObj* control : viewer->FormControlList())
      if (auto* edit = dynamic_cast<TEditFormControlObj*>(control))
        hasPassword |= edit->Edit().PasswordChar() != 0 && !edit->Edit().GetText().empty();
    // Without a password, the host gets action + "?" + query for a new window; with one, the form
    // loads into the whole page instead.
    if (!hasPassword) {
      if (OnBlankWindowRequest) OnBlankWindowRequest(this, target, action + "?" + query);
      return;
    }
    targetFrame = nullptr;
  }
  auto [url, dest] = SplitDest(action);
  BusyScope busy(*this);
  // As with links, on a single-frame page an action naming another file loads the whole page.
  if (targetFrame && curFrameSet_->Viewers.size() == 1 && !url.empty() && !SameText(url, curFrameSet_->CurrentFile))
    targetFrame = nullptr;
  // An empty action goes back to the frame's document, and a relative one joins the frame's base.
  if (url.empty()) url = frame->Source;
  else if (!IsFullURL(url)) url = Combine(frame->URLBase, url);
  // Any method other than "get", in any case, is sent as a POST.
  const bool isGet = SameText(method, "get");
  const std::string referer = viewer->CurrentFile();
  if (targetFrame)
    targetFrame->LoadFrameURL(url, dest, query, encType, referer, true, isGet, true);
  else
    LoadURLInternal(url + dest, query, encType, referer, isGet, true);
}

// ---- visited links ------------------------------------------------------------------

void TFrameBrowser::AddVisited(const std::string& url) {
  // A limit of 0 keeps nothing.
  if (VisitedMaxCount() == 0) return;
  const int index = visited_.IndexOf(url);
  // The name is already the newest, so nothing changes.
  if (index == 0) return;
  if (index > 0) visited_.Delete(index);
  // The list runs newest first: an old copy moves to the front, and the oldest drop off past the
  // limit. With limit 3 and [b,c,d], adding "a" gives [a,b,c].
  visited_.Insert(0, url);
  while (visited_.Count() > VisitedMaxCount()) visited_.Delete(visited_.Count() - 1);
}

void TFrameBrowser::MarkVisitedLinks() {
  std::unordered_set<std::string> names;
  // Names compare upper-cased, so case alone never separates a visited link from an unvisited one.
  for (int i = 0; i < visited_.Count(); ++i) names.insert(UpperCase(visited_.Strings(i)));
  for (TbrFrame* frame : curFrameSet_->Frames) {
    THTMLViewer* viewer = frame->Viewer();
    if (!viewer) continue;
    // Each link's name once per pass; the runs of one link stand together.
    std::string lastURL, fullName;
    for (TObject* object : viewer->SectionList().LinkList) {
      auto* run = dynamic_cast<TFontObj*>(object);
      if (!run || run->UrlTarget().URL.empty()) continue;
      if (run->UrlTarget().URL != lastURL || fullName.empty()) {
        lastURL = run->UrlTarget().URL;
        const auto [full, dest] = LinkDestination(viewer, frame, lastURL);
        // The name is resolved as LinkDestination does for a click, so what HotSpotClick records
        // matches here.
        fullName = UpperCase(full + dest);  // as a click records it
      }
      const bool mark = names.contains(fullName);
      // Only runs whose state changes are touched.
      if (mark != run->Visited) run->SetVisited(mark);
    }
    // Every frame with a viewer is repainted, whether or not a mark changed.
    viewer->Invalidate();
  }
}

void TFrameBrowser::VisitedCleared() {
  // Emptying the list also clears the marks on the page shown.
  visited_.Clear();
  MarkVisitedLinks();
}

TComponent* NewFrameBrowser(TComponent* owner) { return new TFrameBrowser(owner); }

}  // namespace lark
