/*
 * Decides whether a URL may be read: a URL passes on trust (the local search, URLs the settings
 * file names for the home page or directory buttons, and those remembered from such trust), as one
 * of the program's own pages, or through the allow and deny lists. All comparisons use canonical
 * forms, so spellings of one URL match. FollowRedirectsThrough puts the same decision into a
 * connection's redirect handling.
 */
#include "app/reading_door.h"

#include <algorithm>
#include <utility>

#include "app/url_connection.h"
#include "html/url_helpers.h"

namespace lark {
namespace {

TURLList ListFile(const std::string& fileName) {
  TURLList list;
  list.LoadFromFile(fileName);
  return list;
}

}  // namespace

TReadingDoor::TReadingDoor(const std::string& programDir)
    : TReadingDoor(programDir, ListFile(programDir + "Allow.lst"), ListFile(programDir + "Deny.lst")) {}

TReadingDoor::TReadingDoor(const std::string& programDir, TURLList allow, TURLList deny)
    : allow_(std::move(allow)), deny_(std::move(deny)) {
  // The own pages are file URLs of three pages in programDir, kept canonical so IsOwnPage matches
  // them however a URL spells them.
  for (const char* page : {"block.html", "error.html", "start.html"})
    ownPages_.push_back(CanonicalURL("file://" + FileNameToURL(programDir + page)));
}

bool TReadingDoor::IsOwnPage(std::string_view url) const {
  return std::find(ownPages_.begin(), ownPages_.end(), CanonicalURL(url)) != ownPages_.end();
}

// What the settings file names is the kiosk builder's choice; what a user
// set during the session (a home page typed in its dialog, a directory
// button edited) is input like a typed address.
bool TReadingDoor::Trusted(const std::string& canonical, TURLAsker asker) const {
  // The local search is trusted for any URL; the home page and directory buttons only for URLs the
  // settings named; every other asker never.
  switch (asker) {
    case TURLAsker::LocalSearch:
      return true;
    case TURLAsker::HomePage:
    case TURLAsker::DirectoryButton:
      return settingsNamed_.contains(canonical);
    default:
      return false;
  }
}

bool TReadingDoor::MayRead(std::string_view url, TURLAsker asker) const {
  const std::string canonical = CanonicalURL(url);
  if (Trusted(canonical, asker) || IsOwnPage(url) || trusted_.contains(canonical)) return true;
  // Past trust and own pages, a URL must be allowed and also not denied.
  return URLAllowed(allow_, url) && !URLDenied(deny_, url);
}

bool TReadingDoor::MayHandOff(std::string_view url) const {
  // While a list is in force nothing is handed off, not even the program's own pages.
  return !ListsInForce() && MayRead(url, TURLAsker::HandOff);
}

void TReadingDoor::TrustSettingsNamed(std::string_view url) {
  // Empty URLs are ignored, and past kMaxTrustedDocuments further URLs are dropped without notice.
  if (!url.empty() && settingsNamed_.size() < kMaxTrustedDocuments) settingsNamed_.insert(CanonicalURL(url));
}

void TReadingDoor::RememberTrusted(std::string_view url, TURLAsker asker) {
  const std::string canonical = CanonicalURL(url);
  // Only a URL that passed on trust is remembered, so a URL that passed only the lists never gains
  // trust.
  if (Trusted(canonical, asker) && trusted_.size() < kMaxTrustedDocuments) trusted_.insert(canonical);
}

std::string RefusalReason(const std::string& url) { return "this browser may not open " + url; }

void FollowRedirectsThrough(TURLConnection& connection, std::shared_ptr<const TReadingDoor> door,
                            std::string* refused) {
  // The lambda owns a share of the door, keeping it alive as long as the handler; returning
  // without touching handled lets the redirect be followed, and refused must outlive the
  // connection.
  connection.OnRedirect = [door = std::move(door), refused](TObject*, std::string& dest, int&, bool& handled) {
    if (door->MayRead(dest, TURLAsker::Redirect)) return;
    handled = false;
    if (refused != nullptr) *refused = dest;
  };
}

}  // namespace lark
