/*
 * Holds the style sheet: TProperties entries keyed by selector text and owned by entries_, with
 * keys containing a space also indexed in descendants_. Initialize clears the list and fills
 * built-in entries for default text, link states and common tags; AddModifyProp then applies each
 * property of the document's rules, creating entries on demand. Every change bumps version_, so
 * holders of derived results can tell the list has changed, and sequence_ numbers descendant rules
 * in arrival order.
 */
#include "html/style_list.h"

#include "html/colors.h"
#include "html/selector.h"
#include "platform/core/string_routines.h"

namespace lark {

namespace {

// Sequence numbers are written with this many digits, so that descendant
// keys of the same element and ancestor count sort in the order the rules
// were added however many there are.
constexpr std::size_t kSequenceDigits = 10;

// Zero-pads to ten digits, so 42 becomes "0000000042" and compares as text in numeric order with
// "0000000123"; longer numbers stay unpadded.
std::string SequenceText(long long sequence) {
  std::string digits = std::to_string(sequence);
  if (digits.size() < kSequenceDigits) digits.insert(0, kSequenceDigits - digits.size(), '0');
  return digits;
}

}  // namespace

TStyleList::TStyleList(std::function<void()> onHoverStyle) : onHoverStyle_(std::move(onHoverStyle)) {}

TStyleList::~TStyleList() = default;

void TStyleList::Clear() {
  ++version_;
  entries_.clear();
  descendants_.clear();
  defProp_ = nullptr;
  // Numbering restarts at 10, leaving lower numbers to built-in rules such as the one Initialize
  // writes with 0.
  sequence_ = 10;
  hoverStyles_ = false;
}

TProperties* TStyleList::AddObject(const std::string& Key, std::unique_ptr<TProperties> Props) {
  ++version_;
  Props->PropTag = Key;
  TProperties* added = Props.get();
  // Replacing an entry destroys the old one below, so defProp_ is moved to the new default entry;
  // while defProp_ is null, as during Initialize, it is left unset.
  if (defProp_ && Key == "default") defProp_ = added;
  // A space marks a descendant key; this index points to the same object entries_ owns.
  if (Key.find(' ') != std::string::npos) descendants_[Key] = added;
  // An existing entry under the key is replaced and destroyed, so pointers to it from earlier
  // calls no longer hold.
  entries_[Key] = std::move(Props);
  return added;
}

TProperties* TStyleList::AddDuplicate(const std::string& Key, const TProperties& Props) {
  // The copy takes only the properties set on Props, under the list's default font size.
  auto copy = std::make_unique<TProperties>();
  copy->SetDefaultFontSize(defaultFontSize_);
  for (int i = 0; i < css::PropCount; ++i)
    if (Props.IsSet(i)) copy->SetProp(i, Props.Props(i));
  return AddObject(Key, std::move(copy));
}

TProperties* TStyleList::Find(const std::string& Key) const {
  const auto found = entries_.find(Key);
  return found == entries_.end() ? nullptr : found->second.get();
}

// Repeated calls with one key return the same entry; a missing one is created empty.
TProperties& TStyleList::Entry(const std::string& key) {
  if (TProperties* existing = Find(key)) return *existing;
  auto props = std::make_unique<TProperties>();
  props->SetDefaultFontSize(defaultFontSize_);
  return *AddObject(key, std::move(props));
}

// Returns the current number, then advances it, so rules get 10, 11, 12 after Clear.
std::string TStyleList::NextSequence() { return SequenceText(sequence_++); }

void TStyleList::ModifyLinkColor(const std::string& Pseudo, TColor Color) {
  ++version_;
  // Changes only the built-in "::" link-state entries, and only when present.
  if (TProperties* entry = Find("::" + Pseudo)) entry->SetProp(css::Color, Color);
}

void TStyleList::AddModifyProp(const std::string& Selector, const std::string& Property, const std::string& Value,
                               bool Important) {
  const int index = PropertyIndex(LowerCase(Trim(Property)));
  // Unknown property names are ignored before anything changes, so the version stays the same.
  if (index < 0) return;
  ++version_;
  TProperties& entry = Entry(Selector);
  // An important value survives a later non-important one, while a later important one replaces
  // it.
  if (entry.IsImportant(index) && !Important) return;
  if (index == css::Color) {
    TColor color = 0;
    // An unparsable colour sets nothing, though the entry has already been created.
    if (ColorFromString(Value, false, color)) {
      entry.SetProp(index, color);
      // A :link colour is also copied to the ::hover and ::visited entries, and a :visited colour
      // to ::hover.
      if (Selector == ":link") {
        ModifyLinkColor("hover", color);
        ModifyLinkColor("visited", color);
      } else if (Selector == ":visited") {
        ModifyLinkColor("hover", color);
      }
    }
  } else {
    entry.AddPropertyByIndex(index, Value);
  }
  // Any selector containing :hover, such as "a:hover" or "li:hover b", sets the flag and notifies
  // the owner each time.
  if (Selector.find(":hover") != std::string::npos) {
    hoverStyles_ = true;
    if (onHoverStyle_) onHoverStyle_();
  }
  // Marked after the value is stored, so the check above compares only against earlier rules.
  if (Important) entry.MarkImportant(index);
  // Rules for A also go to the built-in ::link entry; that call's selector matches neither "a" nor
  // ":link", so it recurses once.
  if (Selector == "a") AddModifyProp("::link", Property, Value, Important);
}

void TStyleList::Initialize(const std::string& fontName, const std::string& preFontName, int marginLeft,
                            int marginTop, int charSet, bool linkUnderline, TColor hoverColor,
                            TColor visitedColor, TColor linkColor, TColor textColor, double defaultSize) {
  // Clear nulls defProp_, so Entry("default") does not set it; it is assigned once the defaults
  // are in place.
  Clear();
  defaultFontSize_ = defaultSize;
  const double d = defaultSize;

  TProperties& def = Entry("default");
  def.SetProp(css::FontFamily, fontName);
  def.SetProp(css::FontSize, d);
  def.SetProp(css::FontStyle, std::string("none"));
  def.SetProp(css::FontWeight, std::string("normal"));
  def.SetProp(css::TextAlign, std::string("left"));
  def.SetProp(css::TextDecoration, std::string("none"));
  def.SetProp(css::Color, textColor);
  def.SetProp(css::MarginTop, marginTop);
  def.SetProp(css::MarginBottom, marginTop);
  def.SetProp(css::MarginLeft, marginLeft);
  def.SetProp(css::MarginRight, marginLeft);
  def.SetProp(css::Visibility, int(viVisible));
  def.AssignCharSet(charSet);
  defProp_ = &def;

  TProperties& link = Entry("::link");
  // PalRelative is combined into each link-state colour.
  link.SetProp(css::Color, linkColor | PalRelative);
  link.SetProp(css::TextDecoration, std::string(linkUnderline ? "underline" : "none"));
  Entry("::visited").SetProp(css::Color, visitedColor | PalRelative);
  Entry("::hover").SetProp(css::Color, hoverColor | PalRelative);
  Entry("null");

  TProperties& pre = Entry("pre");
  pre.SetProp(css::FontFamily, preFontName);
  // Preformatted text is ten twelfths of the default, so 12 gives 10.
  pre.SetProp(css::FontSize, d * 10 / 12);
  pre.SetProp(css::FontStyle, std::string("none"));
  pre.SetProp(css::FontWeight, std::string("normal"));
  pre.SetProp(css::TextDecoration, std::string("none"));

  TProperties& p = Entry("p");
  p.SetProp(css::MarginTop, ParagraphSpace);
  p.SetProp(css::MarginBottom, ParagraphSpace);
  // P inside PRE; sequence 0 sorts before every rule of the document's sheets.
  Entry(MakeDescendantKey("pre p", SequenceText(0))).SetProp(css::MarginTop, 0);

  TProperties& ul = Entry("ul");
  ul.SetProp(css::MarginLeft, 35);
  ul.SetProp(css::MarginTop, ParagraphSpace);
  ul.SetProp(css::MarginBottom, ParagraphSpace);
  ul.SetProp(css::ListStyleType, std::string("blank"));
  // Each list tag gets its own copy, so later rules for UL alone leave OL, MENU and DIR unchanged.
  for (const char* tag : {"ol", "menu", "dir"}) AddDuplicate(tag, ul);

  TProperties& dl = Entry("dl");
  dl.SetProp(css::MarginLeft, 0);
  dl.SetProp(css::MarginTop, 0);
  dl.SetProp(css::MarginBottom, 0);
  dl.SetProp(css::ListStyleType, std::string("none"));
  TProperties& dd = Entry("dd");
  dd.SetProp(css::MarginLeft, 40);
  dd.SetProp(css::MarginTop, 0);
  dd.SetProp(css::MarginBottom, 0);

  TProperties& blockquote = Entry("blockquote");
  blockquote.SetProp(css::MarginLeft, 35);
  blockquote.SetProp(css::MarginTop, ParagraphSpace);
  blockquote.SetProp(css::MarginBottom, 14);

  TProperties& code = Entry("code");
  code.SetProp(css::FontFamily, preFontName);
  code.SetProp(css::FontSize, std::string("0.833em"));
  for (const char* tag : {"tt", "kbd", "samp"}) AddDuplicate(tag, code);

  TProperties& bold = Entry("b");
  bold.SetProp(css::FontWeight, std::string("bold"));
  for (const char* tag : {"strong", "th"}) AddDuplicate(tag, bold);
  TProperties& sup = Entry("sup");
  sup.SetProp(css::FontSize, std::string("75%"));
  AddDuplicate("sub", sup);
  Entry("big").SetProp(css::FontSize, std::string("1.25em"));
  Entry("small").SetProp(css::FontSize, std::string("0.75em"));
  Entry("table").SetProp(css::TextAlign, std::string("none"));
  TProperties& italic = Entry("i");
  italic.SetProp(css::FontStyle, std::string("italic"));
  for (const char* tag : {"em", "cite", "var", "address"}) AddDuplicate(tag, italic);
  Entry("u").SetProp(css::TextDecoration, std::string("underline"));
  TProperties& strike = Entry("s");
  strike.SetProp(css::TextDecoration, std::string("line-through"));
  AddDuplicate("strike", strike);
  TProperties& center = Entry("center");
  center.SetProp(css::TextAlign, std::string("center"));
  AddDuplicate("caption", center);

  TProperties& input = Entry("input");
  input.SetProp(css::FontFamily, std::string("MS sans serif, sans-serif"));
  input.SetProp(css::FontSize, std::string("10pt"));
  input.SetProp(css::FontStyle, std::string("none"));
  input.SetProp(css::FontWeight, std::string("normal"));
  input.SetProp(css::TextAlign, std::string("left"));
  input.SetProp(css::TextDecoration, std::string("none"));
  input.SetProp(css::Color, textColor);
  AddDuplicate("select", input);
  AddDuplicate("textarea", input)->SetProp(css::FontFamily, preFontName);

  TProperties& hr = Entry("hr");
  hr.SetProp(css::MarginLeft, 0);
  hr.SetProp(css::MarginRight, 0);
  hr.SetProp(css::MarginTop, 10);
  hr.SetProp(css::MarginBottom, 10);

  // Heading sizes scale the default by points/12: with 12 they run from 24 to 8; with 16, from 32
  // to about 10.67.
  constexpr double kHeadingPoints[] = {24, 18, 14, 12, 10, 8};
  for (int level = 1; level <= 6; ++level) {
    TProperties& heading = Entry("h" + std::to_string(level));
    heading.SetProp(css::FontSize, d / 12 * kHeadingPoints[level - 1]);
    heading.SetProp(css::MarginTop, 19);
    heading.SetProp(css::MarginBottom, 19);
    heading.SetProp(css::FontWeight, std::string("bold"));
  }
  // One more bump after all built-in entries are in place.
  ++version_;
}

}  // namespace lark
