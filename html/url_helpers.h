#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace lark {

// String routines on URLs shared by the frames and the browser. They never
// touch the network or the file system, never raise, and take time linear in
// their input however the text is made.

// The parts of a URL; each is empty when the URL has none.
struct TURLParts {
  std::string Protocol, User, Password, Host, Port, Path;
};

// The URL without its query, fragment and the text after its last "/": the
// folder that relative references start from. A URL with a host and no path
// gets a trailing "/".
[[nodiscard]] std::string GetBase(std::string_view URL);
// `Ref` resolved against `Base` (a folder, as GetBase gives). A reference
// starting with "//" takes the base's scheme; one starting with "/" the
// base's host. "seg/../" and "/./" in the path are resolved; the host is
// never climbed above, and the query and fragment are left as written.
[[nodiscard]] std::string Combine(std::string_view Base, std::string_view Ref);
// `Ref` resolved against the page it stands in, as a browser resolves a
// link: a reference that names its own scheme ("javascript:", "news:")
// stays as written, but for "file:/x" (read "file:///x"; "file:x" on a
// local page is "x" beside it) and a bare host ("http://host", read
// "http://host/"); an empty one is the page, "#x" and "?q" replace the
// page's fragment or query; any other joins the page's folder (Combine).
[[nodiscard]] std::string ResolveURL(std::string_view Page, std::string_view Ref);
// A link's text as browsers send it: trimmed, tabs and line breaks dropped,
// and every control, blank, '"', '<', '>', '`' and non-ASCII byte percent-
// encoded ("%" is kept: the link may be encoded already). The link's bytes
// are read in the system code page (DESIGN: valid UTF-8 is a character, any
// other byte a Windows-1252 one), so UTF-8 and Latin-1 pages come out as
// browsers have them: the path and fragment as UTF-8, the query with the
// page's own bytes.
[[nodiscard]] std::string EncodeLink(std::string_view Ref);
// Every "%hh" of the text decoded once; any other "%" stays as it is.
[[nodiscard]] std::string PercentDecoded(std::string_view Text);
// The same in place, except that a "%" in the first position leaves the
// whole text as it is: a file name that starts so is taken as not escaped.
void DecodePercent(std::string& s);
// A file URL as a local path: escapes decoded, then, when the text holds a
// "/", the first "file://" (any case) removed, which leaves the absolute
// path. Text without "/" comes back decoded and otherwise unchanged.
[[nodiscard]] std::string FileURLToPath(const std::string& url);
// `name` as a path: an absolute path stands alone; a relative one is taken
// relative to `base` when there is one.
[[nodiscard]] std::string CombinePath(const std::string& name, const std::string& base);
// Whether the text starts with a scheme and its ":" (a letter, then
// letters, digits, "+", "-" or "."). One letter is a drive, not a scheme.
[[nodiscard]] bool HasScheme(std::string_view URL);
// Whether documents come in the URL's scheme (http, https, ftp, file, or no
// scheme at all); a link in any other ("javascript:", "news:") leads nowhere.
[[nodiscard]] bool IsDocumentURL(std::string_view URL);
// A typed address made complete: "http://" when it names no scheme, "/./"
// folded, "/" after a bare host. A "file://" URL is already in URL form and
// comes back only trimmed.
[[nodiscard]] std::string Normalize(std::string_view URL);
// True when the URL names a scheme ("x://" with no "/" before it) or is a
// mail address.
[[nodiscard]] bool IsFullURL(std::string_view URL);
// The scheme, lower-cased ("http" for "/path" and "http:path").
[[nodiscard]] std::string GetProtocol(std::string_view URL);
// The extension after the last "." among the last six characters before the
// query, without the "."; empty when there is none.
[[nodiscard]] std::string GetURLExtension(std::string_view URL);
// The text after the last "/" (at most MaxURLFileName bytes), or the whole
// URL when it has no "/".
constexpr std::size_t MaxURLFileName = 255;
[[nodiscard]] std::string GetURLFileName(std::string_view URL);
// The 0-based position of the last occurrence of `Find` in `Text`, npos when
// there is none (or `Find` is empty).
[[nodiscard]] std::size_t LastPos(std::string_view Find, std::string_view Text);
// Takes a URL apart. The host keeps an IPv6 literal whole with its brackets
// ("[::1]"); the port is the text after the ":" that follows the host.
[[nodiscard]] TURLParts ParseURL(std::string_view URL);
// Every `Find` in `Text` becomes `Replacement`.
void ReplaceChar(char Find, char Replacement, std::string& Text);
// A local path as the path of a file URL: blanks and other control bytes,
// "%", "#", "?", DEL and every non-ASCII byte percent-encoded, so that
// FileURLToPath("file://" + FileNameToURL(path)) gives the path back.
[[nodiscard]] std::string FileNameToURL(std::string_view FileName);

}  // namespace lark
