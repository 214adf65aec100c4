// Hostile pages read by the parser: tags nested far past the nesting limit,
// piles of text-level tags, stray end tags, constructs left open to the end
// and style sheets of one long selector or of many rules. Timed over parsing
// and the layout.
#include <string>

#include "bench/model_scale/parsed_page_work.h"
#include "bench/model_scale/scale_harness.h"

namespace lark::bench {
namespace {

ScaleWork Page(std::string before, std::string piece, std::string after = "end") {
  return [=](int n) { return ParseAndLayOut(before + Repeat(piece, static_cast<std::size_t>(n)) + after); };
}

// Distinct class rules on P (4N stays under the sheet's rule limit), then as
// many paragraphs, each of a class of its own so that no computed style is
// reused: each reads only the descendant rules that could apply to it, not
// every rule that starts like it.
double ClassRulesOverParagraphs(int n) {
  std::string page = "<style>";
  for (int i = 0; i < n; ++i) page += "p.c" + std::to_string(i) + "{color:red}";
  page += "</style>";
  for (int i = 0; i < n; ++i) page += "<p class=d" + std::to_string(i) + ">x";
  return ParseAndLayOut(page);
}

const int kRegistered[] = {
    RegisterScaleShape("page: nested DIV", 250000, Page("", "<div>")),
    RegisterScaleShape("page: nested UL and LI", 25000, Page("", "<ul><li>x")),
    RegisterScaleShape("page: open FONT and B", 25000, Page("", "<font size=2><b>x ")),
    RegisterScaleShape("page: stray end tags", 250000, Page("<p>x", "</div></p></li>")),
    RegisterScaleShape("page: comment left open", 250000, Page("<p>x<!--", "<b>y ")),
    RegisterScaleShape("page: script left open", 250000, Page("<script>", "x = '<b>';\n")),
    RegisterScaleShape("page: sheet of one selector", 250000, Page("<style>", "a ", "{color:red}</style>x")),
    RegisterScaleShape("page: N class rules over N paragraphs", 2500, ClassRulesOverParagraphs),
};

}  // namespace
}  // namespace lark::bench
