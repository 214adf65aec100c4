#include "app/reading_door.h"

#include <algorithm>
#include <utility>

#include "app/url_connection.h"
#include "html/url_helpers.h"

namespace lark {
namespace {

bool TrustedAsker(TURLAsker asker) {
  return asker == TURLAsker::HomePage || asker == TURLAsker::DirectoryButton || asker == TURLAsker::LocalSearch;
}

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
  for (const char* page : {"block.html", "error.html", "start.html"})
    ownPages_.push_back(CanonicalURL("file://" + FileNameToURL(programDir + page)));
}

bool TReadingDoor::IsOwnPage(std::string_view url) const {
  return std::find(ownPages_.begin(), ownPages_.end(), CanonicalURL(url)) != ownPages_.end();
}

bool TReadingDoor::MayRead(std::string_view url, TURLAsker asker) const {
  if (TrustedAsker(asker) || IsOwnPage(url) || trusted_.contains(CanonicalURL(url))) return true;
  return URLAllowed(allow_, url) && !URLDenied(deny_, url);
}

void TReadingDoor::RememberTrusted(std::string_view url, TURLAsker asker) {
  if (TrustedAsker(asker) && trusted_.size() < kMaxTrustedDocuments) trusted_.insert(CanonicalURL(url));
}

std::string RefusalReason(const std::string& url) { return "this browser may not open " + url; }

void FollowRedirectsThrough(TURLConnection& connection, std::shared_ptr<const TReadingDoor> door,
                            std::string* refused) {
  connection.OnRedirect = [door = std::move(door), refused](TObject*, std::string& dest, int&, bool& handled) {
    if (door->MayRead(dest, TURLAsker::Redirect)) return;
    handled = false;
    if (refused != nullptr) *refused = dest;
  };
}

}  // namespace lark
