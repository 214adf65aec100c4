/*
 * Runs the delayed reloads that a refresh meta tag asks for, both for a frame's document and for a
 * frameset document. A frame learns of its refresh through MetaRefresh. A set reads its refresh in
 * FrameSetMeta while its document is parsed and starts it with StartRefresh once its frames have
 * loaded. Each timer fires once, waits while the browser is busy, and does nothing once its owner
 * has been unloaded. A refresh reloads just the one frame when the page has several, and otherwise
 * goes through the browser as a new page.
 */
#include <algorithm>
#include <climits>

#include "html/url_helpers.h"
#include "platform/core/string_routines.h"
#include "platform/windows/timer.h"
#include "reader/charset_names.h"
#include "viewer/frame_browser.h"
#include "viewer/frame_set.h"

namespace lark {
namespace {

// Milliseconds for a delay in seconds, within what the timer takes.
unsigned RefreshInterval(std::int64_t delaySeconds) {
  // Example: 5 seconds give 5000 ms; 0 or a negative delay gives 1 ms; anything past INT_MAX ms is
  // held at INT_MAX.
  return static_cast<unsigned>(std::clamp<std::int64_t>(delaySeconds * 1000, 1, INT_MAX));
}

// A refresh to a program or an archive would download it, not show it.
bool RefreshAllowed(const TFrameBrowser& browser, const std::string& url) {
  if (!(browser.fvOptions() & fvMetaRefresh)) return false;
  // Only the address's extension is compared, in any case.
  const std::string ext = LowerCase(GetURLExtension(url));
  return ext != "exe" && ext != "zip";
}

// Polled while the browser is busy: a refresh never starts a load inside one.
constexpr unsigned kBusyRetryMs = 100;

std::pair<std::string, std::string> SplitAtHash(const std::string& url) {
  const auto hash = url.find('#');
  // Example: "a.htm#top" gives "a.htm" and "#top"; with no '#', the fragment is empty.
  if (hash == std::string::npos) return {url, {}};
  return {url.substr(0, hash), url.substr(hash)};
}

}  // namespace

// ---- a frame's document ---------------------------------------------------------

void TbrFrame::MetaRefresh(int delay, const std::string& url) {
  if (!RefreshAllowed(*MasterSet->Browser, url)) return;
  // An empty address reloads the frame's own document; a relative one is appended to the frame's
  // base.
  refreshURL_ = url.empty() ? Source : IsFullURL(url) ? url : URLBase + url;
  if (!refreshTimer_) {
    refreshTimer_ = std::make_unique<TTimer>(nullptr);
    refreshTimer_->OnTimer = [this](TObject*) { RefreshTimerTimer(); };
  }
  // Disabling the timer first restarts the countdown, so a later refresh tag replaces an earlier
  // one.
  refreshTimer_->SetEnabled(false);
  refreshTimer_->SetInterval(RefreshInterval(delay));
  refreshTimer_->SetEnabled(true);
}

void TbrFrame::StopRefresh() {
  if (refreshTimer_) refreshTimer_->SetEnabled(false);
}

void TbrFrame::RefreshTimerTimer() {
  if (Unloaded) {
    StopRefresh();
    return;
  }
  TFrameBrowser& browser = *MasterSet->Browser;
  if (browser.Busy()) {
    // The timer stays enabled and fires again after kBusyRetryMs.
    refreshTimer_->SetInterval(kBusyRetryMs);
    return;
  }
  // The timer is stopped before the load, so each refresh fires once.
  StopRefresh();
  const std::string url = IsFullURL(refreshURL_) ? refreshURL_ : Combine(URLBase, refreshURL_);
  // With several viewers, only this frame loads, as a reload that adds a history entry (bump
  // true). With one viewer the frame is the page, and the browser loads it as a page.
  if (MasterSet->Viewers.size() > 1) {
    auto [s, dest] = SplitAtHash(url);
    TFrameBrowser::BusyScope busy(browser);
    LoadFrameURL(s, dest, "", "", "", true, true, true);
  } else {
    browser.LoadURLInternal(url, "", "", "", true, true);
  }
}

// ---- a frameset document ------------------------------------------------------------

void TbrSubFrameSet::FrameSetMeta(TObject* sender, const std::string& httpEq, const std::string& name,
                                  const std::string& content) {
  TFrameBrowser& browser = *MasterSet->Browser;
  if (SameText(httpEq, "content-type"))
    if (auto charSet = FindCharSetName(content)) CharSet = charSet->CharSet;
  if (const TMetaHandler& onMeta = browser.ViewerEvents().OnMeta) onMeta(sender, httpEq, name, content);
  // Content has the form "delay; url=address". Example: "5; URL=next.htm" gives delay 5 and
  // "next.htm". A delay of 0 becomes 1, and text that is not a number leaves the earlier refresh
  // unchanged.
  if (!(browser.fvOptions() & fvMetaRefresh) || !SameText(httpEq, "refresh")) return;
  const std::size_t semicolon = content.find(';');
  int delay = StrToIntDef(Trim(content.substr(0, semicolon)), -1);
  if (delay < 0) return;
  RefreshDelay = std::max(delay, 1);
  // The search runs on a lowercased copy, so "URL=" matches in any case.
  const std::size_t url = LowerCase(content).find("url=");
  RefreshURL = url == std::string::npos ? std::string() : content.substr(url + 4);
}

void TbrSubFrameSet::StartRefresh() {
  // A set whose document asked for no refresh keeps RefreshDelay below 1 and starts nothing.
  if (RefreshDelay < 1 || !RefreshAllowed(*MasterSet->Browser, RefreshURL)) return;
  if (!refreshTimer_) {
    refreshTimer_ = std::make_unique<TTimer>(nullptr);
    refreshTimer_->OnTimer = [this](TObject*) { RefreshTimerTimer(); };
  }
  refreshTimer_->SetEnabled(false);
  refreshTimer_->SetInterval(RefreshInterval(RefreshDelay));
  refreshTimer_->SetEnabled(true);
}

void TbrSubFrameSet::StopRefresh() {
  if (refreshTimer_) refreshTimer_->SetEnabled(false);
}

void TbrSubFrameSet::RefreshTimerTimer() {
  TFrameBrowser& browser = *MasterSet->Browser;
  if (Unloaded) {
    StopRefresh();
    return;
  }
  if (browser.Busy()) {
    refreshTimer_->SetInterval(kBusyRetryMs);
    return;
  }
  StopRefresh();
  // A nested set's address is its frame's: the refresh resolves there and
  // replaces what that frame shows.
  auto* frame = dynamic_cast<TbrFrame*>(OwnerFrame);
  const TbrFrameBase& holder = frame ? static_cast<TbrFrameBase&>(*frame) : *this;
  // With no address, the document itself is reloaded. A relative address resolves against the
  // frame's base, or against the set's own base for a set without a frame.
  const std::string url = RefreshURL.empty()     ? (frame ? frame->Source : MasterSet->CurrentFile)
                          : IsFullURL(RefreshURL) ? RefreshURL
                                                  : Combine(holder.URLBase, RefreshURL);
  if (frame) {
    auto [s, dest] = SplitAtHash(url);
    TFrameBrowser::BusyScope busy(browser);
    frame->LoadFrameURL(s, dest, "", "", "", true, true, true);
  } else if (this == browser.CurFrameSet()) {
    browser.LoadURLInternal(url, "", "", "", true, true);
  }
}

}  // namespace lark
