#include "html/url_helpers.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "html/document_utils.h"
#include "tests/support/test_files.h"

namespace lark {
namespace {

TEST(UrlHelpers, GetBaseKeepsTheFolder) {
  const std::pair<const char*, const char*> cases[] = {
      {"http://host", "http://host/"},
      {"http://host/a/b.html?x=/y", "http://host/a/"},
      {"  http://host/a/\r\n", "http://host/a/"},
      {"http://host/a/b.html#s/t", "http://host/a/"},  // a fragment is no folder
      {"file:///d/x.html", "file:///d/"},
      {"/d/x.html", "/d/"},
      {"", "/"},
  };
  for (const auto& [url, base] : cases) EXPECT_EQ(GetBase(url), base) << url;
}

struct Join {
  const char* Page;
  const char* Ref;
  const char* Expected;
};

// Pages and references where the join means what Python's urljoin means.
constexpr Join kAgreed[] = {
    {"http://h/a/b.html", "c.html", "http://h/a/c.html"},
    {"http://h/a/b.html", "../c.html", "http://h/c.html"},
    {"http://h/a/b/c.html", "../../x", "http://h/x"},
    {"http://h/a/b.html", "../../../x", "http://h/x"},
    {"http://h/a/b.html", "/x/y", "http://h/x/y"},
    {"http://h/a/b.html", "//other/x", "http://other/x"},
    {"https://h/a/b.html", "//other/x", "https://other/x"},
    {"http://h/a/b.html", "./x", "http://h/a/x"},
    {"http://h/a/b.html", "x/./y/../z", "http://h/a/x/z"},
    {"http://h", "x", "http://h/x"},
    {"http://h", "/x", "http://h/x"},
    {"http://h/a/b.html?q=1/2", "c", "http://h/a/c"},
    {"http://h/a/", "c?x=../y/./z", "http://h/a/c?x=../y/./z"},
    {"http://h/a/", "c#s/../t", "http://h/a/c#s/../t"},
    {"http://user:pw@h:8080/a/b", "../c", "http://user:pw@h:8080/c"},
    {"http://[::1]:8080/a/b", "c", "http://[::1]:8080/a/c"},
    {"file:///d/e/f.html", "../x.gif", "file:///d/x.gif"},
    {"file:///d/e/f.html", "/x.gif", "file:///x.gif"},
};

// Where the helpers knowingly differ from urljoin: the base is a folder, so
// an empty, query-only or fragment-only reference joins the folder, not the
// page; a last "." or ".." without "/" stays; "." segments go after ".."
// has taken its segment; an empty segment counts as a segment (urljoin drops
// it); dots in a "//" reference resolve too; a full URL is the callers' to
// recognise.
constexpr Join kDiffering[] = {
    {"http://h/a/b.html", "", "http://h/a/"},
    {"http://h/a/b.html", "?q", "http://h/a/?q"},
    {"http://h/a/b.html", "#f", "http://h/a/#f"},
    {"http://h/a/b.html", "..", "http://h/a/.."},
    {"http://h/a/b.html", "a/./../b", "http://h/a/a/b"},
    {"http://h/a/b.html", "x//../y", "http://h/a/x/y"},
    {"https://h/a/b.html", "//other/p/../x", "https://other/x"},
    {"http://h/a/b.html", "http://x/", "http://h/a/http://x/"},
};

std::string Joined(const Join& join) { return Combine(GetBase(join.Page), join.Ref); }

TEST(UrlHelpers, DecodePercentRules) {
  std::string s = "a%20b%2525";
  DecodePercent(s);
  EXPECT_EQ(s, "a b%25");  // each escape is decoded once
  s = "%41%42";
  DecodePercent(s);
  EXPECT_EQ(s, "%41%42");  // a leading "%" stops the decoding
  s = "ab%4";
  DecodePercent(s);
  EXPECT_EQ(s, "ab%4");  // too short to be an escape
  s = "100%.html%2e%g1";
  DecodePercent(s);
  EXPECT_EQ(s, "100%.html.%g1");  // a "%" that starts no escape is a character
}

TEST(UrlHelpers, FileUrlsBecomeAbsolutePaths) {
  EXPECT_EQ(FileURLToPath("file:///home/me/My%20Page.html"), "/home/me/My Page.html");
  EXPECT_EQ(FileURLToPath("FILE:///tmp/x"), "/tmp/x");
  EXPECT_EQ(FileURLToPath("a%20b"), "a b");
  EXPECT_EQ(CombinePath("pic.gif", "/srv/site"), "/srv/site/pic.gif");
  EXPECT_EQ(CombinePath("pic.gif", "/srv/site/"), "/srv/site/pic.gif");
  EXPECT_EQ(CombinePath("file:///abs/pic.gif", "/srv"), "/abs/pic.gif");
  EXPECT_EQ(CombinePath("pic.gif", ""), "pic.gif");
}

TEST(UrlHelpers, CombineResolvesReferences) {
  for (const Join& join : kAgreed) EXPECT_EQ(Joined(join), join.Expected) << join.Page << " + " << join.Ref;
  for (const Join& join : kDiffering) EXPECT_EQ(Joined(join), join.Expected) << join.Page << " + " << join.Ref;
}

// What Python's urljoin makes of each page and reference; empty when
// Debian's python3 is not installed.
template <std::size_t N>
std::vector<std::string> PythonJoins(const Join (&joins)[N]) {
  const char* python = "/usr/bin/python3";
  if (!test::HaveTool(python)) return {};
  test::TempDir dir;
  std::string pairs;
  for (const Join& join : joins) pairs += std::string(join.Page) + '\t' + join.Ref + '\n';
  const std::string input = dir.Write("pairs.txt", pairs);
  const std::string script = dir.Write("join.py",
                                       "import sys\n"
                                       "from urllib.parse import urljoin\n"
                                       "for line in open(sys.argv[1]):\n"
                                       "    page, ref = line.rstrip('\\n').split('\\t')\n"
                                       "    print(urljoin(page, ref))\n");
  const std::string command = std::string(python) + " " + script + " " + input;
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
  std::vector<std::string> joined;
  char line[4096];
  while (pipe && fgets(line, sizeof line, pipe.get())) {
    joined.emplace_back(line);
    joined.back().pop_back();
  }
  EXPECT_EQ(joined.size(), N) << "python stopped early";
  return joined;
}

TEST(UrlHelpers, CombineAgreesWithPythonUrljoin) {
  const std::vector<std::string> python = PythonJoins(kAgreed);
  if (python.empty()) GTEST_SKIP() << "Debian's python3 is not installed";
  for (std::size_t i = 0; i < python.size(); ++i)
    EXPECT_EQ(Joined(kAgreed[i]), python[i]) << kAgreed[i].Page << " + " << kAgreed[i].Ref;
}

// Links resolved against the page they stand in, as browsers (and urljoin)
// resolve them: an empty, query-only or fragment-only reference keeps the
// page's name, and a reference in another scheme stays as written.
constexpr Join kLinks[] = {
    {"http://h/a/b.html", "", "http://h/a/b.html"},
    {"http://h/a/b.html?x=1", "?q=1", "http://h/a/b.html?q=1"},
    {"http://h/a/b.html?x=1#f", "#x", "http://h/a/b.html?x=1#x"},
    {"http://h/a/b.html", "//other/p", "http://other/p"},
    {"http://h/a/b.html", "c.html#s", "http://h/a/c.html#s"},
    {"http://h/a/b.html", "../up.html", "http://h/up.html"},
    {"http://h/a/b.html", "javascript:void(0)", "javascript:void(0)"},
    {"http://h/a/b.html", "mailto:someone@example.org", "mailto:someone@example.org"},
    {"http://h/a/b.html", "news:comp.lang.c", "news:comp.lang.c"},
    {"file:///usr/share/doc/x/index.html", "?q", "file:///usr/share/doc/x/index.html?q"},
};

TEST(UrlHelpers, LinksResolveAgainstTheirPage) {
  for (const Join& join : kLinks) EXPECT_EQ(ResolveURL(join.Page, join.Ref), join.Expected) << join.Ref;
  const std::vector<std::string> python = PythonJoins(kLinks);
  for (std::size_t i = 0; i < python.size(); ++i) EXPECT_EQ(python[i], kLinks[i].Expected) << kLinks[i].Ref;
  // The page's own fragment goes with an empty reference, as the URL
  // standard has it (urljoin would keep it).
  EXPECT_EQ(ResolveURL("http://h/a/b.html#top", ""), "http://h/a/b.html");
  // Only the schemes documents come in are followed; one letter is a drive.
  for (const char* url : {"http://h/", "HTTPS://h/", "ftp://h/f", "file:///x", "page.html", "c:/x"})
    EXPECT_TRUE(IsDocumentURL(url)) << url;
  for (const char* url : {"javascript:void(0)", "mailto:a@b", "news:comp.lang.c", "about:blank"})
    EXPECT_FALSE(IsDocumentURL(url)) << url;
}

// What Chromium's a.href gives for links found on real pages.
TEST(UrlHelpers, LinksComeOutAsBrowsersWriteThem) {
  EXPECT_EQ(ResolveURL("http://h/a.html", "https://json.org"), "https://json.org/");
  EXPECT_EQ(ResolveURL("http://h/a.html", "http://www.fltk.org?x#y"), "http://www.fltk.org/?x#y");
  EXPECT_EQ(ResolveURL("file:///usr/a.html", "file:/etc/profile"), "file:///etc/profile");
  EXPECT_EQ(ResolveURL("file:///usr/a.html", "file:~/.profile"), "file:///usr/~/.profile");
  EXPECT_EQ(ResolveURL("http://h/a.html", "FILE:etc"), "FILE:///etc");
  // One "file:" is taken off, however many a page writes.
  EXPECT_EQ(ResolveURL("file:///usr/a.html", "file:file:x"), "file:///usr/file:x");
  std::string repeated;
  for (int i = 0; i < 200'000; ++i) repeated += "file:";
  EXPECT_EQ(ResolveURL("file:///usr/a.html", repeated + "x"), "file:///usr/" + repeated.substr(5) + "x");
  EXPECT_EQ(ResolveURL("http://h/a.html", "mailto:a@b"), "mailto:a@b");
  // The path as UTF-8 whether the page is UTF-8 or Latin-1; the query in
  // the page's bytes; what is encoded already stays.
  EXPECT_EQ(EncodeLink(" Balance_\xC3\xA0 tabac.JPG "), "Balance_%C3%A0%20tabac.JPG");
  EXPECT_EQ(EncodeLink("caf\xE9.html?q=\xE9#caf\xE9"), "caf%C3%A9.html?q=%E9#caf%C3%A9");
  EXPECT_EQ(EncodeLink("a\tb\n<F1>\"`%3E"), "ab%3CF1%3E%22%60%3E");
  EXPECT_EQ(EncodeLink("p#<x>?\xE9"), "p#%3Cx%3E?%C3%A9");  // a "?" after "#" is the fragment's
  EXPECT_EQ(PercentDecoded("%3CF1%3e%zz%2541%4"), "<F1>%zz%41%4");
}

TEST(UrlHelpers, DotSegmentsResolveInOnePass) {
  std::string climb;
  for (int i = 0; i < 1'000'000; ++i) climb += "../";
  EXPECT_EQ(Combine("http://h/a/b/", climb + "x"), "http://h/x");
  std::string here = "http://h";
  for (int i = 0; i < 1'000'000; ++i) here += "/.";
  EXPECT_EQ(Normalize(here + "/x"), "http://h/x");
  std::string escapes = "/d/";
  for (int i = 0; i < 300'000; ++i) escapes += "%2541";
  std::string decoded = FileURLToPath("file://" + escapes);
  EXPECT_EQ(decoded.size(), 3 + 300'000 * 3u);
  EXPECT_EQ(decoded.substr(0, 9), "/d/%41%41");
}

TEST(UrlHelpers, Normalize) {
  const std::pair<const char*, const char*> cases[] = {
      {"www.example.com", "http://www.example.com/"},
      {" example.com/a/./b/././c ", "http://example.com/a/b/c"},
      {"ftp://h", "ftp://h/"},
      {"http://h?q=1", "http://h/?q=1"},
      {"http://h#top", "http://h/#top"},
      {"http://h/a/./b?x=/./", "http://h/a/b?x=/./"},
      {"file:///d/My%20Page.html#s", "file:///d/My%20Page.html#s"},
      {" FILE:///d/./x ", "FILE:///d/./x"},
  };
  for (const auto& [url, normal] : cases) EXPECT_EQ(Normalize(url), normal) << url;
}

TEST(UrlHelpers, ProtocolsExtensionsAndFileNames) {
  EXPECT_TRUE(IsFullURL("http://x") && IsFullURL("MAILTO:joe@x"));
  EXPECT_FALSE(IsFullURL("a/b://c") || IsFullURL("//h/x") || IsFullURL("x.html"));
  EXPECT_EQ(GetProtocol("HTTPS://h/?a=b://"), "https");
  EXPECT_EQ(GetProtocol("/x"), "http");
  EXPECT_EQ(GetProtocol("x.html"), "");
  const std::pair<const char*, const char*> extensions[] = {
      {"http://h/a.html?x=y.z", "html"}, {"x.shtml", "shtml"}, {"http://h/a.longer", ""},
      {"http://h/a.", ""},               {"", ""},             {"?a.b", ""},
  };
  for (const auto& [url, extension] : extensions) EXPECT_EQ(GetURLExtension(url), extension) << url;
  EXPECT_EQ(GetURLFileName("http://h/a/b.gif"), "b.gif");
  EXPECT_EQ(GetURLFileName("/" + std::string(300, 'n')).size(), MaxURLFileName);
  EXPECT_EQ(LastPos("@", "a@b@c"), 3u);
  EXPECT_EQ(LastPos("", "abc"), std::string::npos);
}

TEST(UrlHelpers, ParseUrl) {
  // protocol|user|password|host|port|path
  const std::pair<const char*, const char*> cases[] = {
      {"http://user:p@ss@host:8080/path?q", "http|user|p@ss|host|8080|/path?q"},
      {"http://[::1]:8080/x", "http|||[::1]|8080|/x"},
      {"http://u@[fe80::1]/", "http|u||[fe80::1]||/"},
      {"/local/path", "http|||||/local/path"},
      {"http:/x", "http|||||/x"},
      {"mailto:joe@example.com", "mailto|joe||example.com||"},
      {"example.com:80", "|||example.com|80|"},
      {"http://h?x=/y", "http|||h||?x=/y"},
      {"", "|||||"},
  };
  for (const auto& [url, expected] : cases) {
    const TURLParts p = ParseURL(url);
    EXPECT_EQ(p.Protocol + '|' + p.User + '|' + p.Password + '|' + p.Host + '|' + p.Port + '|' + p.Path, expected)
        << url;
  }
}

TEST(UrlHelpers, FileNamesSurviveTheRoundTrip) {
  EXPECT_EQ(FileNameToURL("/d/My Page#1?.html"), "/d/My%20Page%231%3F.html");
  EXPECT_EQ(FileNameToURL("/d/%41%25"), "/d/%2541%2525");
  EXPECT_EQ(FileNameToURL("/d/\xC3\xA9"), "/d/%C3%A9");
  for (const char* name : {"/tmp/My Page.html", "/d/a#b?c.html", "/d/%41%25.txt",
                           "/d/Gr\xC3\xBC\xC3\x9F" "e/\xE6\x97\xA5.html", "/d/tab\there ", "/d/x:y\\z|w",
                           "/d/100%"}) {
    const std::string url = "file://" + FileNameToURL(name);
    EXPECT_EQ(FileURLToPath(url), name) << url;
    EXPECT_EQ(Normalize(url), url);
  }
  // A real file under such a name is found again through its URL.
  test::TempDir dir;
  const std::string path = dir.Write("My Page #1?%41%25 \xC3\xA9.txt", "found");
  EXPECT_EQ(test::ReadFile(FileURLToPath("file://" + FileNameToURL(path))), "found");
}

}  // namespace
}  // namespace lark
