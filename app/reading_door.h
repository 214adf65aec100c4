#pragma once

// The one place that decides whether a URL may be fetched or opened. Every
// path that reads a URL (a page, a frame, a picture, a download, a saved
// page, a cache entry, ...) asks it first, before any cache read, connection
// or file open; a new path must ask it too.

#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "app/url_lists.h"

namespace lark {

class TURLConnection;

// What asks to read a URL.
enum class TURLAsker {
  Typed,            // the address box, a typed path, the open dialog
  Link,
  Frame,            // and any other document the frame browser asks for
  Image,
  StyleSheet,
  Form,
  Redirect,
  Download,
  SavePage,
  PageSource,
  Bookmark,
  History,
  NewWindow,
  HomeSwitch,       // the "/home=" switch: how new windows start
  HomePage,         // the home page the settings name
  DirectoryButton,  // a directory button the settings name
  LocalSearch,      // the result page the local search wrote
};

// Most documents the settings may name: the home page and ten directory
// buttons, and room for their changes during a session.
inline constexpr std::size_t kMaxTrustedDocuments = 64;

class TReadingDoor {
 public:
  // The lists are read from "Allow.lst" and "Deny.lst" in programDir (with
  // its trailing "/"); missing files are empty lists.
  explicit TReadingDoor(const std::string& programDir);
  TReadingDoor(const std::string& programDir, TURLList allow, TURLList deny);

  // Whether `url` may be read. The program's own pages (block, error and
  // start page) always may; so may what the settings name (HomePage,
  // DirectoryButton), the local search's result page, and a document one of
  // them opened before; anything
  // else, local files included, passes the allow and deny lists on its
  // canonical form.
  [[nodiscard]] bool MayRead(std::string_view url, TURLAsker asker) const;

  // Remembers `url` when `asker` is trusted, so that the document's later
  // requests (reload, history) pass as its opening did.
  void RememberTrusted(std::string_view url, TURLAsker asker);

  [[nodiscard]] const TURLList& Allow() const { return allow_; }
  [[nodiscard]] const TURLList& Deny() const { return deny_; }
  [[nodiscard]] bool IsOwnPage(std::string_view url) const;

 private:
  TURLList allow_, deny_;
  std::vector<std::string> ownPages_;        // canonical forms
  std::unordered_set<std::string> trusted_;  // canonical forms
};

// Why a fetch of `url` did not happen, for a save's or a download's message.
[[nodiscard]] std::string RefusalReason(const std::string& url);

// Lets `connection` follow only the redirects `door` lets through. A refused
// target is not followed: the fetch ends with the redirect's own status, and
// `refused`, when given, is set to the target. The door is shared, since a
// connection may follow redirects on a worker thread.
void FollowRedirectsThrough(TURLConnection& connection, std::shared_ptr<const TReadingDoor> door,
                            std::string* refused = nullptr);

}  // namespace lark
