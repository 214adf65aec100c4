#include "tests/real_pages/corpus.h"

#include <algorithm>

namespace lark::real_pages {

const std::vector<CorpusPage>& Corpus() {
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
  };
  return pages;
}

const char* AspectName(Aspect aspect) {
  switch (aspect) {
    case Aspect::Words: return "words";
    case Aspect::Tables: return "tables";
    case Aspect::Links: return "links";
    case Aspect::AnchorOrder: return "anchor order";
    case Aspect::AnchorPosition: return "anchor positions";
  }
  return "";
}

const std::vector<KnownDifference>& KnownDifferences() {
  const std::string python = "/usr/share/doc/python3.11/html/", developers = "/usr/share/developers-reference/",
                    reference = "/usr/share/debian-reference/", faq = "/usr/share/doc/debian/FAQ/",
                    sqlite = "/usr/share/doc/sqlite3/", vim = "/usr/share/doc/vim/html/",
                    bash = "/usr/share/doc/bash-doc/";
  const std::vector<std::string> sphinxPython = {
      python + "tutorial/controlflow.html", python + "tutorial/introduction.html", python + "library/json.html",
      python + "library/os.path.html", python + "reference/lexical_analysis.html", python + "howto/sorting.html",
      python + "glossary.html"};
  static const std::vector<KnownDifference> known = {
      {Aspect::AnchorOrder, "the sidebar, which Chromium sets beside the text (a flex box, and basic.css, "
                            "imported with @import, pulls it back with margin-left: -100%), stays below it here "
                            "with its button's ID: imported sheets are not read",
       sphinxPython},
      {Aspect::AnchorPosition, "the same sidebar; and the related-pages bar stacks its entries "
                               "one per line (its li {display: inline} is in basic.css, which the page's sheet "
                               "imports with @import, and imported sheets are not read), so the text starts some "
                               "300 px lower",
       sphinxPython},
      {Aspect::AnchorPosition, "the related-pages bar stacks its entries one per line (its li {display: inline} "
                               "is in basic.css, which the page's sheet imports with @import, and imported sheets "
                               "are not read), so the text starts some 300 px lower",
       {developers + "index.html", developers + "resources.html", developers + "developer-duties.html"}},
      {Aspect::AnchorPosition, "the header's floated logo, tagline and menu entries take more height than in "
                               "Chromium, so the text starts lower",
       {sqlite + "about.html", sqlite + "datatype3.html", sqlite + "datatypes.html", sqlite + "faq.html",
        sqlite + "whentouse.html", sqlite + "cli.html", sqlite + "different.html"}},
      {Aspect::AnchorPosition, "preformatted lines are shorter than Chromium's (15 against 18 pixels on vim's "
                               "pages), and the offset adds up down the page",
       {vim + "usr_01.html", vim + "usr_02.html", vim + "intro.html",
        "/usr/share/doc/libxml2/html/xmllint.html", "/usr/share/doc/libxml2/html/xmlcatalog_man.html"}},
      {Aspect::AnchorPosition, "the page's style sheet sets its lines through CSS custom properties (var()), which "
                               "the style engine does not read: the text is set tighter than in Chromium",
       {"/usr/share/doc/libexpat1-dev/expat.html/reference.html"}},
      {Aspect::AnchorPosition, "headings, paragraphs, lists and navigation tables are spaced a little otherwise "
                               "than in Chromium (margins, line heights), and the offsets add up down the page",
       {reference + "apa.en.html", reference + "ch03.en.html", reference + "ch04.en.html", reference + "ch08.en.html",
        faq + "basic-defs.en.html", faq + "choosing.en.html", faq + "compatibility.en.html", bash + "bash.html",
        bash + "bashref.html", "/usr/share/doc/libxslt1-dev/html/xslt.html",
        "/usr/share/doc/fontconfig/fontconfig-user.html", "/usr/share/doc/openbox/config.html",
        "/usr/share/doc/squid-common/RELEASENOTES.html",
        "/usr/share/doc/libxslt1-dev/html/tutorial/libxslttutorial.html",
        "/usr/share/doc/libxml2/html/tutorial/ar01s03.html"}},
  };
  return known;
}

const char* KnownReason(const std::string& page, Aspect aspect) {
  for (const KnownDifference& difference : KnownDifferences())
    if (difference.What == aspect &&
        std::find(difference.Pages.begin(), difference.Pages.end(), page) != difference.Pages.end())
      return difference.Reason;
  return nullptr;
}

}  // namespace lark::real_pages
