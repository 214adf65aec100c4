/*
 * Lists the corpus of real pages: HTML documents installed under /usr/share, each with a note on
 * its generator, layout or character set. Alongside it is a table of expected differences from the
 * browser's reading, each tied to an aspect and a list of pages with its reason. KnownReason is
 * the lookup tests use to tell an expected difference from a failure. AspectName gives each aspect
 * the name used in reports.
 */
#include "tests/real_pages/corpus.h"

#include <algorithm>

namespace lark::real_pages {

const std::vector<CorpusPage>& Corpus() {
  // A function-local static, built on the first call and returned by reference after that, so
  // every caller sees the same list in the order written.
  static const std::vector<CorpusPage> pages = {
      {"/usr/share/doc/python3.11/html/tutorial/controlflow.html", "Sphinx, HTML5"},
      {"/usr/share/doc/python3.11/html/tutorial/introduction.html", "Sphinx, HTML5"},
      {"/usr/share/doc/python3.11/html/library/json.html", "Sphinx, HTML5"},
      {"/usr/share/doc/python3.11/html/library/os.path.html", "Sphinx, HTML5"},
      {"/usr/share/doc/python3.11/html/reference/lexical_analysis.html", "Sphinx, HTML5"},
      {"/usr/share/doc/python3.11/html/howto/sorting.html", "Sphinx, HTML5"},
      {"/usr/share/doc/python3.11/html/glossary.html", "Sphinx, HTML5"},
      {"/usr/share/developers-reference/index.html", "Sphinx"},
      {"/usr/share/developers-reference/resources.html", "Sphinx"},
      {"/usr/share/developers-reference/developer-duties.html", "Sphinx"},
      {"/usr/share/debian-reference/apa.en.html", "DocBook XSL"},
      {"/usr/share/debian-reference/ch03.en.html", "DocBook XSL"},
      {"/usr/share/debian-reference/ch04.en.html", "DocBook XSL"},
      {"/usr/share/debian-reference/ch08.en.html", "DocBook XSL"},
      {"/usr/share/doc/debian/FAQ/basic-defs.en.html", "DocBook XSL"},
      {"/usr/share/doc/debian/FAQ/choosing.en.html", "DocBook XSL"},
      {"/usr/share/doc/debian/FAQ/compatibility.en.html", "DocBook XSL"},
      {"/usr/share/doc/bash-doc/bash.html", "man page to HTML"},
      {"/usr/share/doc/bash-doc/bashref.html", "texinfo"},
      {"/usr/share/doc/sqlite3/about.html", "site generator, tables"},
      {"/usr/share/doc/sqlite3/datatype3.html", "site generator, tables"},
      {"/usr/share/doc/sqlite3/datatypes.html", "site generator, tables"},
      {"/usr/share/doc/sqlite3/faq.html", "site generator, tables"},
      {"/usr/share/doc/sqlite3/whentouse.html", "site generator, tables"},
      {"/usr/share/doc/sqlite3/cli.html", "site generator, tables"},
      {"/usr/share/doc/sqlite3/different.html", "site generator, tables"},
      {"/usr/share/doc/vim/html/usr_01.html", "vim help to HTML, ISO-8859-1"},
      {"/usr/share/doc/vim/html/usr_02.html", "vim help to HTML, ISO-8859-1"},
      {"/usr/share/doc/vim/html/intro.html", "vim help to HTML, ISO-8859-1"},
      {"/usr/share/doc/vim/html/howto.html", "vim help to HTML, ISO-8859-1"},
      {"/usr/share/doc/libxslt1-dev/html/xslt.html", "hand-written, no charset"},
      {"/usr/share/doc/libxslt1-dev/html/FAQ.html", "generated, table layout, ISO-8859-1"},
      {"/usr/share/doc/libxslt1-dev/html/docs.html", "generated, table layout, ISO-8859-1"},
      {"/usr/share/doc/libxml2/html/tutorial/index.html", "DocBook, ISO-8859-1"},
      {"/usr/share/doc/libxml2/html/xmllint.html", "DocBook man page, ISO-8859-1"},
      {"/usr/share/doc/libexpat1-dev/expat.html/reference.html", "hand-written, no charset"},
      {"/usr/share/doc/fontconfig/fontconfig-user.html", "old DocBook, no charset"},
      {"/usr/share/doc/base-passwd/users-and-groups.html", "hand-written, no charset"},
      {"/usr/share/doc/libxslt1-dev/html/tutorial/libxslttutorial.html", "DocBook, ISO-8859-1"},
      {"/usr/share/doc/libxml2/html/tutorial/ar01s03.html", "DocBook, ISO-8859-1"},
      {"/usr/share/doc/openbox/config.html", "hand-written, no charset"},
      {"/usr/share/doc/dillo/user_help.html", "hand-written, ISO-8859-1"},
      {"/usr/share/doc/squid-common/RELEASENOTES.html", "linuxdoc, ISO-8859-1"},
      {"/usr/share/doc/zlib1g-dev/examples/zlib_how.html", "hand-written, ISO-8859-1"},
      {"/usr/share/doc/libxml2/html/xmlcatalog_man.html", "DocBook man page, ISO-8859-1"},
      {"/usr/share/doc/postgresql-doc-15/html/datatype-numeric.html", "DocBook XSL, no white space before sections"},
      {"/usr/share/doc/postgresql-doc-15/html/sql-select.html", "DocBook XSL, no white space before sections"},
      {"/usr/share/doc/postgresql-doc-15/html/functions-string.html", "DocBook XSL, no white space before sections"},
      {"/usr/share/doc/postgresql-doc-15/html/sql-keywords-appendix.html", "DocBook XSL, a long table"},
      {"/usr/share/doc/git-doc/gittutorial.html", "AsciiDoc"},
      {"/usr/share/doc/git-doc/git-rebase.html", "AsciiDoc"},
      {"/usr/share/doc/apache2-doc/manual/en/urlmapping.html", "Apache's manual, XSLT"},
      {"/usr/share/doc/apache2-doc/manual/en/mod/mod_alias.html", "Apache's manual, XSLT"},
      {"/usr/share/doc/apache2-doc/manual/en/howto/htaccess.html", "Apache's manual, XSLT"},
      {"/usr/share/doc/debian-policy/policy.html/ch-docs.html", "Sphinx, floated full-width text"},
      {"/usr/share/doc/debian-policy/policy.html/ch-binary.html", "Sphinx, floated full-width text"},
  };
  return pages;
}

const char* AspectName(Aspect aspect) {
  // Each of the five enumerators has a case. The final return gives "" for a value outside them.
  switch (aspect) {
    case Aspect::Words: return "words";
    case Aspect::Tables: return "tables";
    case Aspect::Links: return "links";
    case Aspect::AnchorOrder: return "anchor order";
    case Aspect::AnchorText: return "anchors on their own text";
  }
  return "";
}

const std::vector<KnownDifference>& KnownDifferences() {
  // These prefixes and the page list feed only the static table's initializer, which runs on the
  // first call.
  const std::string python = "/usr/share/doc/python3.11/html/", apache = "/usr/share/doc/apache2-doc/manual/en/";
  const std::vector<std::string> sphinxPython = {
      python + "tutorial/controlflow.html", python + "tutorial/introduction.html", python + "library/json.html",
      python + "library/os.path.html", python + "reference/lexical_analysis.html", python + "howto/sorting.html",
      python + "glossary.html"};
  // Each entry pairs one aspect and its reason with the exact paths it covers. The first applies
  // to the seven pages listed above, the second to a single page.
  static const std::vector<KnownDifference> known = {
      {Aspect::AnchorOrder, "the sidebar, which Chromium sets beside the text (a flex box, and basic.css, "
                            "imported with @import, pulls it back with margin-left: -100%), stays below it here "
                            "with its button's ID: imported sheets are not read",
       sphinxPython},
      {Aspect::AnchorText, "the quick-view box, which manual.css places at the top right beside the text, "
                           "shares rows with it: the check reads a row by height alone, and the header above "
                           "runs 21 to 40 px taller here than in Chromium, so the box's first line stands above "
                           "the heading's row at the heading's anchor, and the path beside the box above its "
                           "\"Topics\" at the box's own",
       {apache + "mod/mod_alias.html"}},
  };
  return known;
}

const char* KnownReason(const std::string& page, Aspect aspect) {
  // Scans the entries in order and returns the reason of the first one whose aspect matches and
  // whose page list holds this exact path. There is no prefix matching. A listed page asked about
  // another aspect gives null: the mod_alias page with Aspect::AnchorOrder finds no entry.
  for (const KnownDifference& difference : KnownDifferences())
    if (difference.What == aspect &&
        std::find(difference.Pages.begin(), difference.Pages.end(), page) != difference.Pages.end())
      return difference.Reason;
  // No entry covers this page for this aspect, so the difference is unexpected.
  return nullptr;
}

}  // namespace lark::real_pages
