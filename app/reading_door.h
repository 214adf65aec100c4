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
  HomePage,         // the home command
  DirectoryButton,  // a directory button
  LocalSearch,      // the result page the local search wrote
  HandOff,          // a document or address handed to another program
};

// Most documents trusted at once: what the settings name (the home page and
// ten directory buttons) and the result pages of the local search.
inline constexpr std::size_t kMaxTrustedDocuments = 64;

class TReadingDoor {
 public:
  // The lists are read from "Allow.lst" and "Deny.lst" in programDir (with
  // its trailing "/"); missing files are empty lists.
  explicit TReadingDoor(const std::string& programDir);
  TReadingDoor(const std::string& programDir, TURLList allow, TURLList deny);

  // Whether `url` may be read. The program's own pages (block, error and
  // start page) always may; so may the local search's result page, the home
  // page or a directory button's document when the settings file names it
  // (TrustSettingsNamed), and a document one of them opened before. Anything
  // else, local files and what the user set during the session included,
  // passes the allow and deny lists on its canonical form.
  [[nodiscard]] bool MayRead(std::string_view url, TURLAsker asker) const;

  // Whether `url` may be handed to another program (the desktop's opener, a
  // program a link names, a player). While an allow or deny list is in
  // force nothing may: the program handed it to knows no lists.
  [[nodiscard]] bool MayHandOff(std::string_view url) const;
  [[nodiscard]] bool ListsInForce() const { return !allow_.Empty() || !deny_.Empty(); }

  // A home page or directory button document that the settings file names,
  // as it stood when the program started: only these keep their trust.
  void TrustSettingsNamed(std::string_view url);

  // Remembers `url` when it passed on trust rather than the lists, so that
  // the document's later requests (reload, history) pass as its opening did.
  void RememberTrusted(std::string_view url, TURLAsker asker);

  [[nodiscard]] const TURLList& Allow() const { return allow_; }
  [[nodiscard]] const TURLList& Deny() const { return deny_; }
  [[nodiscard]] bool IsOwnPage(std::string_view url) const;

 private:
  [[nodiscard]] bool Trusted(const std::string& canonical, TURLAsker asker) const;

  TURLList allow_, deny_;
  std::vector<std::string> ownPages_;              // canonical forms
  std::unordered_set<std::string> settingsNamed_;  // canonical forms
  std::unordered_set<std::string> trusted_;        // canonical forms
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
