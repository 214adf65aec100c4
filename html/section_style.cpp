/*
 * Turns computed style properties into what a text section is laid out with: a paragraph style, a
 * font for each run and a set of link fonts. Each of these is memoized in a thread_local table
 * keyed by the properties' StyleStamp, so properties with equal stamps reuse one value; each table
 * is emptied when it reaches 1024 entries and also registers a clearing callback through
 * RegisterStyleMemo. CreateSection builds a section from the style and run font, then calls
 * ChangeFont to add its first run, with a link when a URL is given.
 */
#include "html/section_style.h"

#include <unordered_map>

#include "html/attribute_list.h"
#include "html/parser_state.h"
#include "html/section_list.h"
#include "html/style_memos.h"
#include "platform/graphics/gdi.h"
#include "platform/core/string_routines.h"

namespace lark {

TRunFont RunFontOf(TProperties& props) {
  const TMyFont& font = props.Font();
  TRunFont run;
  run.Font = font;
  run.BgColor = font.bgColor;
  return run;
}

// Result entry k is filled from infos entry k, copying every font attribute and the background
// colour.
TLinkFonts LinkFontsOf(const TFontInfoArray& infos) {
  TLinkFonts fonts;
  for (std::size_t k = 0; k < infos.size(); ++k) {
    TFont& font = fonts[k].Font;
    font.SetName(infos[k].Name);
    font.SetSize(infos[k].Size);
    font.SetStyle(infos[k].Style);
    font.SetColor(infos[k].Color);
    font.SetCharset(infos[k].CharSet);
    font.SetCodePage(infos[k].CodePage);
    fonts[k].BgColor = infos[k].BGColor;
  }
  // The array's order is link, visited, hover, visited + hover already.
  return fonts;
}

std::shared_ptr<const TRunFont> SharedRunFontOf(TProperties& props) {
  // As the link fonts below: one run font per stamp, shared by the runs.
  constexpr std::size_t kMaxSharedRunFonts = 1024;
  // Each thread has its own table, so no locking is needed; entries are shared_ptr, so runs
  // holding a font keep it alive after the table is cleared.
  thread_local std::unordered_map<std::uint64_t, std::shared_ptr<const TRunFont>> byStamp;
  // A thread_local static is initialized once per thread, so the clearing callback is registered
  // once for each thread's table.
  thread_local const bool registered = (RegisterStyleMemo([] { byStamp.clear(); }), true);
  (void)registered;
  if (const auto found = byStamp.find(props.StyleStamp()); found != byStamp.end()) return found->second;
  // Clearing everything at the limit keeps the table bounded without tracking use; later lookups
  // rebuild what they need.
  if (byStamp.size() >= kMaxSharedRunFonts) byStamp.clear();
  auto font = std::make_shared<const TRunFont>(RunFontOf(props));
  byStamp.emplace(props.StyleStamp(), font);
  return font;
}

std::shared_ptr<const TLinkFonts> SharedLinkFontsOf(const TProperties& props) {
  // Properties of one stamp have one set of link fonts: the links of a
  // page share a few, kept here, kMaxSharedLinkFonts of them (then the
  // table starts again).
  constexpr std::size_t kMaxSharedLinkFonts = 1024;
  thread_local std::unordered_map<std::uint64_t, std::shared_ptr<const TLinkFonts>> byStamp;
  thread_local const bool registered = (RegisterStyleMemo([] { byStamp.clear(); }), true);
  (void)registered;
  if (const auto found = byStamp.find(props.StyleStamp()); found != byStamp.end()) return found->second;
  if (byStamp.size() >= kMaxSharedLinkFonts) byStamp.clear();
  // FontInfos is dereferenced unchecked, so callers must ensure it is non-null, as ChangeFont
  // checks before calling.
  auto fonts = std::make_shared<const TLinkFonts>(LinkFontsOf(*props.FontInfos()));
  byStamp.emplace(props.StyleStamp(), fonts);
  return fonts;
}

namespace {

// The paragraph style of properties with the text indent of a first line.
TParagraphStyle FirstLineStyleOf(TProperties& props) {
  TParagraphStyle style;
  const std::string* align = AsText(props.Props(css::TextAlign));
  // Matching is case-insensitive; no text value, or any value but right, center or justify, keeps
  // the default justification.
  const std::string text = align ? LowerCase(*align) : "";
  if (text == "right") style.Justify = TJustify::Right;
  else if (text == "center") style.Justify = TJustify::Centre;
  else if (text == "justify") style.Justify = TJustify::FullJustify;
  ClearAttrType clear = ClearNone;
  if (props.GetClear(clear)) style.ClearAttr = static_cast<TClearAttr>(clear);
  TEXTMETRIC metrics;
  GetFontMetrics(props.Font(), metrics);
  // The base line height is the font's height plus external leading, e.g. 16 + 2 = 18, which
  // GetLineHeight receives as the normal value.
  style.LineHeight = props.GetLineHeight(metrics.tmHeight + metrics.tmExternalLeading);
  // GetTextIndent also sets TextIndentPercent through its argument, marking the indent as a
  // percentage.
  style.TextIndent = props.GetTextIndent(style.TextIndentPercent);
  return style;
}

}  // namespace

TParagraphStyle ParagraphStyleOf(TProperties& props, bool firstLine) {
  // As the run fonts below: one style per stamp, kMaxParagraphStyles of them
  // kept (then the table starts again).
  constexpr std::size_t kMaxParagraphStyles = 1024;
  thread_local std::unordered_map<std::uint64_t, TParagraphStyle> byStamp;
  thread_local const bool registered = (RegisterStyleMemo([] { byStamp.clear(); }), true);
  (void)registered;
  auto found = byStamp.find(props.StyleStamp());
  if (found == byStamp.end()) {
    if (byStamp.size() >= kMaxParagraphStyles) byStamp.clear();
    // Only the first-line form is stored; other lines derive from it below, so one entry per stamp
    // serves both.
    found = byStamp.emplace(props.StyleStamp(), FirstLineStyleOf(props)).first;
  }
  TParagraphStyle style = found->second;
  // Later lines have no indent: the amount and its percentage flag are both reset, so a cached 10%
  // first-line indent becomes 0.
  if (!firstLine) {
    style.TextIndent = 0;
    style.TextIndentPercent = false;
  }
  return style;
}

TClearAttr ClearAttributeOf(const TAttributeList* attributes) {
  const TAttribute* clear = attributes ? attributes->Find(ClearSy) : nullptr;
  if (!clear) return ClearNothing;
  // The attribute's Name member holds the text compared here; "left" and "right" in any case pick
  // one side, and every other value, empty included, clears both.
  const std::string value = LowerCase(clear->Name);
  if (value == "left") return ClearLeftSide;
  if (value == "right") return ClearRightSide;
  return ClearBothSides;
}

namespace {

TScript ParserScript() {
  switch (ParserState().SScript) {
    case TScriptState::Subscript: return TScript::Sub;
    case TScriptState::Superscript: return TScript::Super;
    default: return TScript::Normal;
  }
}

}  // namespace

TFontObj* ChangeFont(TSection& section, TProperties& props, const TUrlTarget* anUrl) {
  TFontObj* run = section.AddFont(SharedRunFontOf(props), props.PropTitle, ParserScript());
  run->Hidden = props.IsHidden();
  // A link is attached only for a non-empty URL and when link font infos exist.
  if (anUrl && !anUrl->URL.empty() && props.FontInfos())
    section.SetLink(*run, *anUrl, SharedLinkFontsOf(props));
  return run;
}

std::unique_ptr<TSection> CreateSection(TSectionList* masterList, TAttributeList* attributes, TProperties& props,
                                        const TUrlTarget* anUrl, bool firstLine) {
  TParagraphStyle style = ParagraphStyleOf(props, firstLine);
  ClearAttrType clear = ClearNone;
  const TClearAttr attributeClear = ClearAttributeOf(attributes);
  // A clear from the properties is already in the style and wins; the element's attribute applies
  // only when the properties set none.
  if (attributeClear != ClearNothing && !props.GetClear(clear)) style.ClearAttr = attributeClear;
  auto section = std::make_unique<TSection>(masterList, style, SharedRunFontOf(props), props.PropTitle);
  ChangeFont(*section, props, anUrl);
  // The section is registered under the element's ID while the returned pointer keeps ownership.
  if (attributes && masterList && masterList->IDNameList) masterList->IDNameList->AddIDOf(*attributes, section.get());
  return section;
}

}  // namespace lark
