/*
 * Keeps two levels of back and forward history: each frame's own list and the browser's list of
 * pages. In both, index 0 is the newest entry and the current index counts back from it, so going
 * back raises the index; a new entry first drops the entries ahead of the current one. Frame
 * entries carry sequence numbers from one shared counter, which GoBack and GoFwd compare across
 * frames so that navigations are undone or redone in the order they happened; the page list is
 * used only when no frame can move. Entries hold frame sets by shared pointer, so a set the page
 * has left stays alive while any entry refers to it.
 */
#include <algorithm>

#include "platform/core/string_routines.h"
#include "viewer/frame_browser.h"
#include "viewer/frame_set.h"

namespace lark {

// One counter serves every frame of every page, so its numbers order navigations across frames;
// each new entry takes the next value.
std::int64_t& FrameHistorySequence() {
  static std::int64_t next = 10;
  return next;
}

// ---- one frame's history ----------------------------------------------------------

void TbrFrame::RecordInitialFrameHistory(const std::string& url, TViewerPosition pos) {
  historyIndex_ = 0;
  // The newest entry goes to the front; once the list passes kMaxFrameHistory, the oldest entry
  // falls off the back.
  history_.insert(history_.begin(), {url, Destination, frameSet_, pos, FrameHistorySequence()++, {}});
  if (history_.size() > static_cast<std::size_t>(kMaxFrameHistory)) history_.pop_back();
  // The page's frame list is rebuilt before the change is announced.
  MasterSet->RebuildFrameList();
  MasterSet->Browser->HistoryChanged();
}

void TbrFrame::PushFrameHistory(const std::string& url, TViewerPosition newPos, TViewerPosition oldPos,
                                std::vector<std::vector<std::string>> oldFormData) {
  if (!history_.empty()) {
    // The entry being left keeps the view position it had. It takes the form data only when the
    // new entry is another document, because a jump within the same document leaves the forms in
    // the viewer.
    TFrameHistoryEntry& current = history_[historyIndex_];
    current.Pos = oldPos;
    if (current.URL != url) current.FormData = std::move(oldFormData);
  }
  // A new navigation anywhere on the page cancels the forward entries of every frame, not only
  // this one's.
  MasterSet->DropForwardEntries();
  historyIndex_ = 0;
  history_.insert(history_.begin(), {url, Destination, frameSet_, newPos, FrameHistorySequence()++, {}});
  if (history_.size() > static_cast<std::size_t>(kMaxFrameHistory)) history_.pop_back();
  MasterSet->RebuildFrameList();
  MasterSet->Browser->HistoryChanged();
}

void TbrFrame::SetFrameHistoryIndex(int value) {
  // A value equal to the current index, or outside the list, is ignored. Example: a list of 3 at
  // index 0 accepts only 1 or 2.
  if (value == historyIndex_ || value < 0 || value >= static_cast<int>(history_.size())) return;
  // The document the refresh belongs to leaves, whatever comes next.
  StopRefresh();
  TFrameHistoryEntry& leaving = history_[historyIndex_];
  // A viewer's state is read into the entry being left. A nested set is instead taken out of the
  // window tree, and its names leave the page's lookup.
  if (viewer_) {
    leaving.Pos = viewer_->GetPosition();
    leaving.FormData = viewer_->GetFormData();
  } else if (frameSet_) {
    // The set lives on as the object of its entries.
    frameSet_->UnloadFiles();
    frameSet_->RemoveFrameNames();
    frameSet_->Detach();
    frameSet_.reset();
  }
  TFrameHistoryEntry& entry = history_[value];
  // An entry that holds a set shows that set again and reloads each of its viewers at that
  // viewer's own saved position (-1). The frame's viewer is then no longer needed.
  if (entry.FrameSet) {
    frameSet_ = entry.FrameSet;
    frameSet_->SetParent(this);
    frameSet_->Show();
    frameSet_->ReloadFiles(-1);
    frameSet_->AddFrameNames();
    frameSet_->PlaceChildren();
    DropViewer();
  } else {
    // For a document entry, a viewer is created again if the frame was showing a set. The document
    // is fetched only when it is not already the frame's Source, and bump is false, so no new
    // entry is pushed.
    if (!viewer_) CreateFrameViewer();
    const std::string url = entry.URL;
    if (url != Source) LoadFrameURL(url, "", "", "", "", false, true, false);
    // The load may have changed the list; the entry is looked up again.
    TFrameHistoryEntry& again = history_[value];
    viewer_->SetFormData(again.FormData);
    // An entry holds form data only while it is not current, so the data is cleared once it has
    // been put back.
    again.FormData.clear();
    viewer_->SetPosition(again.Pos);
    Destination = again.Destination;
  }
  Source = history_[value].URL;
  historyIndex_ = value;
  MasterSet->RebuildFrameList();
  MasterSet->Browser->HistoryChanged();
  // Visited marks are refreshed for the whole page after the index moves.
  MasterSet->Browser->MarkVisitedLinks();
}

void TbrFrame::ClearFrameHistory() {
  history_.clear();
  historyIndex_ = 0;
}

void TbrFrameSet::DropForwardEntries() {
  // The sets the dropped entries held go with their last holder.
  for (TbrFrame* frame : Frames) {
    auto& history = frame->FrameHistory();
    // The entries in front of a frame's index are its forward ones; erasing them leaves the
    // current entry at the front. Example: index 2 in a list of 5 leaves 3 entries.
    history.erase(history.begin(), history.begin() + frame->FrameHistoryIndex());
  }
  // With their forward entries gone, every frame stands at 0.
  for (TbrFrame* frame : Frames) frame->ResetHistoryIndex();
}

// ---- the browser's page history --------------------------------------------------

void TFrameBrowser::HistoryChanged() {
  if (OnHistoryChange) OnHistoryChange(this);
}

void TFrameBrowser::AddPageEntry() {
  // Forward page entries are dropped, the current page goes to the front with position 0, and the
  // list is cut to HistoryMaxCount. Example: pages [C,B,A] at index 1 plus a new page D give
  // [D,B,A].
  pageHistory_.erase(pageHistory_.begin(), pageHistory_.begin() + historyIndex_);
  historyIndex_ = 0;
  pageHistory_.insert(pageHistory_.begin(), {CurrentAddress(), curFrameSet_->Title, curFrameSet_, 0});
  if (pageHistory_.size() > static_cast<std::size_t>(HistoryMaxCount())) pageHistory_.resize(HistoryMaxCount());
  HistoryChanged();
}

void TFrameBrowser::RecordNewPage(std::shared_ptr<TbrFrameSet> oldSet, const std::string& oldURL,
                                  const std::string& oldTitle, TViewerPosition oldPos) {
  // Nothing is recorded when history is off or the new page has no file. The current entry is
  // first rewritten with the page being left, as it is now: its set, address and position.
  if (HistoryMaxCount() < 1 || curFrameSet_->CurrentFile.empty()) return;
  if (!pageHistory_.empty()) {
    pageHistory_[historyIndex_] = {oldURL, oldTitle, oldSet, oldPos};
    // The old set's frames lose their forward entries, because a new page cancels them.
    oldSet->DropForwardEntries();
  }
  AddPageEntry();
}

void TFrameBrowser::RecordSamePage(const std::string& oldAddress, TViewerPosition oldPos) {
  if (HistoryMaxCount() < 1 || curFrameSet_->CurrentFile.empty()) return;
  // Same set, another address: both entries share curFrameSet_, and SetHistoryIndex tells them
  // apart only by address and position.
  if (!pageHistory_.empty()) pageHistory_[historyIndex_] = {oldAddress, curFrameSet_->Title, curFrameSet_, oldPos};
  AddPageEntry();
}

void TFrameBrowser::RecordOneFramePage(const std::string& oldURL, const std::string& oldTitle,
                                       TViewerPosition oldPos) {
  // oldURL carries the old fragment, so a jump to another anchor of the one document becomes its
  // own page entry.
  if (HistoryMaxCount() < 1 || oldURL.empty()) return;
  if (!pageHistory_.empty()) pageHistory_[historyIndex_] = {oldURL, oldTitle, curFrameSet_, oldPos};
  AddPageEntry();
}

bool TFrameBrowser::BackButtonEnabled() const {
  // Back is possible when an older page exists, or when any frame of this page has an older entry
  // of its own.
  if (historyIndex_ + 1 < HistoryCount()) return true;
  return std::ranges::any_of(curFrameSet_->Frames, [](TbrFrame* f) {
    return f->FrameHistoryIndex() + 1 < static_cast<int>(f->FrameHistory().size());
  });
}

bool TFrameBrowser::FwdButtonEnabled() const {
  if (historyIndex_ >= 1) return true;
  return std::ranges::any_of(curFrameSet_->Frames, [](TbrFrame* f) { return f->FrameHistoryIndex() >= 1; });
}

void TFrameBrowser::GoBack() {
  // Ignored during a load. Frames already at their oldest entry are skipped.
  if (Busy()) return;
  // The newest navigation anywhere in the page is undone first.
  TbrFrame* newest = nullptr;
  std::int64_t newestSeq = 0;
  for (TbrFrame* frame : curFrameSet_->Frames) {
    auto& history = frame->FrameHistory();
    const int index = frame->FrameHistoryIndex();
    if (index + 1 >= static_cast<int>(history.size())) continue;
    // Example: frame A's current entry has Seq 12 and frame B's has 15; B steps back first, then
    // A.
    if (!newest || history[index].Seq > newestSeq) newest = frame, newestSeq = history[index].Seq;
  }
  if (newest)
    newest->SetFrameHistoryIndex(newest->FrameHistoryIndex() + 1);
  else
    SetHistoryIndex(historyIndex_ + 1);
  if (ViewerEvents().OnSoundRequest) ViewerEvents().OnSoundRequest(this, "", 0, true);
}

void TFrameBrowser::GoFwd() {
  if (Busy()) return;
  // The oldest undone navigation is redone first.
  TbrFrame* oldest = nullptr;
  std::int64_t oldestSeq = 0;
  for (TbrFrame* frame : curFrameSet_->Frames) {
    const int index = frame->FrameHistoryIndex();
    if (index < 1) continue;
    // A frame would step forward to the entry just before its index. The smallest Seq among those
    // entries marks the earliest undone navigation.
    const std::int64_t seq = frame->FrameHistory()[index - 1].Seq;
    if (!oldest || seq < oldestSeq) oldest = frame, oldestSeq = seq;
  }
  if (oldest)
    oldest->SetFrameHistoryIndex(oldest->FrameHistoryIndex() - 1);
  else
    SetHistoryIndex(historyIndex_ - 1);
  if (ViewerEvents().OnSoundRequest) ViewerEvents().OnSoundRequest(this, "", 0, true);
}

void TFrameBrowser::SetHistoryIndex(int value) {
  // Ignored while busy. The busy scope then holds refresh timers off for the whole switch.
  if (value == historyIndex_ || value < 0 || value >= HistoryCount() || Busy()) return;
  BusyScope busy(*this);
  // A page with no file has nothing worth saving into its entry. Only the first viewer's position
  // is stored.
  if (!curFrameSet_->CurrentFile.empty()) {
    TPageEntry& leaving = pageHistory_[historyIndex_];
    leaving.URL = CurrentAddress();
    leaving.Title = curFrameSet_->Title;
    leaving.Pos = curFrameSet_->Viewers.empty() ? 0 : curFrameSet_->Viewers.front()->GetPosition();
  }
  const TPageEntry& entry = pageHistory_[value];
  // Entries that share the set differ only in position and fragment, so nothing is reloaded: the
  // first viewer scrolls, and a one-document page's frame takes the fragment.
  if (entry.FrameSet == curFrameSet_) {
    if (!curFrameSet_->Viewers.empty()) curFrameSet_->Viewers.front()->SetPosition(entry.Pos);
    if (TbrFrame* frame = PageFrame()) frame->Destination = SplitDest(entry.URL).second;
  } else {
    std::shared_ptr<TbrFrameSet> oldSet = curFrameSet_;
    curFrameSet_ = entry.FrameSet;
    // The set is hidden while it reloads. A one-viewer page gets the entry's position; with more
    // viewers, -1 lets each frame use its own saved position.
    curFrameSet_->ForgetSize();
    curFrameSet_->Hide();
    curFrameSet_->SetParent(this);
    curFrameSet_->SetAlign(TAlign::alClient);
    curFrameSet_->ReloadFiles(curFrameSet_->Viewers.size() == 1 ? entry.Pos : -1);
    ConnectCurrentPage();
    curFrameSet_->Show();
    curFrameSet_->BringToFront();
    // The page being left is unloaded and taken out of the tree; its entry keeps it alive.
    oldSet->UnloadFiles();
    oldSet->Detach();
  }
  historyIndex_ = value;
  HistoryChanged();
  MarkVisitedLinks();
}

void TFrameBrowser::ClearHistory() {
  // The change is announced only when some page or frame history existed.
  bool had = !pageHistory_.empty();
  for (TbrFrame* frame : curFrameSet_->Frames) {
    had |= !frame->FrameHistory().empty();
    frame->ClearFrameHistory();
  }
  // Each set goes with the last entry or frame that holds it.
  pageHistory_.clear();
  historyIndex_ = 0;
  if (had) HistoryChanged();
}

}  // namespace lark
