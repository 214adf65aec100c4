// The text-level handlers of the parser: text, phrase and font elements,
// links, headers, breaks and preformatted text.
#include <algorithm>

#include "html/attribute_list.h"
#include "html/colors.h"
#include "html/font_family.h"
#include "html/horz_line.h"
#include "html/image_obj.h"
#include "html/page_break.h"
#include "html/panel_object.h"
#include "html/parser_state.h"
#include "html/section_list.h"
#include "html/section_style.h"
#include "html/table_box.h"
#include "platform/core/code_page.h"
#include "platform/core/string_routines.h"
#include "reader/html_parser_state.h"
#include "reader/tag_symbols.h"

namespace lark {

namespace {

// A tab in preformatted text advances to the next multiple of this many columns.
constexpr int kPreTabColumns = 8;

// The symbols handled at text level: IsTextLevel answers from this set, and IsPhrasing answers
// from it less kNotPhrasing.
const TSymbolSet kTextLevel = Symbols({
    TextSymbol, BSy, BEndSy, ISy, IEndSy, EmSy, EmEndSy, StrongSy, StrongEndSy, USy, UEndSy, CiteSy, CiteEndSy,
    VarSy, VarEndSy, SSy, SEndSy, StrikeSy, StrikeEndSy, TTSy, TTEndSy, CodeSy, CodeEndSy, KbdSy, KbdEndSy,
    SampSy, SampEndSy, SpanSy, SpanEndSy, SubSy, SubEndSy, SupSy, SupEndSy, BigSy, BigEndSy, SmallSy,
    SmallEndSy, FontSy, FontEndSy, BaseFontSy, ASy, AEndSy, HeadingSy, HeadingEndSy, HRSy, BRSy, NoBrSy,
    NoBrEndSy, WbrSy, ImageSy, PanelSy, InputSy, SelectSy, ButtonSy, ButtonEndSy, TextAreaSy, TextAreaEndSy, PreSy, TableSy, MapSy,
    PageSy, ScriptSy, ScriptEndSy, HrefSy, NameSy});

// Text-level symbols that IsPhrasing rejects, so a header's loop stops at a heading, rule, PRE,
// TABLE or these two symbols instead of reading them into the header.
const TSymbolSet kNotPhrasing = Symbols({HeadingSy, HeadingEndSy, HRSy, PreSy, TableSy, HrefSy, NameSy});

// Tags handled by DoTextStyle, which pushes a property entry named after the tag.
const TSymbolSet kStyleStarts = Symbols({BSy, ISy, EmSy, StrongSy, USy, CiteSy, VarSy, SSy, StrikeSy, TTSy, CodeSy,
                                         KbdSy, SampSy, SpanSy, SubSy, SupSy, BigSy, SmallSy});
// The matching end tags, each of which pops the entry named after its tag.
const TSymbolSet kStyleEnds =
    Symbols({BEndSy, IEndSy, EmEndSy, StrongEndSy, UEndSy, CiteEndSy, VarEndSy, SEndSy, StrikeEndSy, TTEndSy,
             CodeEndSy, KbdEndSy, SampEndSy, SpanEndSy, SubEndSy, SupEndSy, BigEndSy, SmallEndSy});

// FONT SIZE: "+n" and "-n" are relative to the base size; held to 1..7
// before anything is added, so no value overflows.
int HtmlFontSize(const TAttribute& size, int baseSize) {
  // Example with base 3: "+2" gives 5; "+9" gives 12, held to 7; "5" gives 5 whatever the base.
  const int value = std::clamp(size.Value, -100, 100);
  // A lone sign is not relative: at least one digit must follow it.
  const bool relative = size.Name.size() >= 2 && (size.Name[0] == '+' || size.Name[0] == '-');
  return std::clamp(relative ? baseSize + value : value, 1, 7);
}

}  // namespace

bool THtmlParser::IsTextLevel(Symb sy) { return kTextLevel[sy]; }

bool THtmlParser::IsPhrasing(Symb sy) { return sy == UnknownTagSymbol || (kTextLevel[sy] && !kNotPhrasing[sy]); }

// Dispatches one text-level symbol. `terminators` is passed on to headers and BR, which need the
// caller's stop set.
void THtmlParser::DoTextAndFont(const TSymbolSet& terminators) {
  const Symb sy = Sy();
  // Style tags are checked before the switch, so none of them needs a case of its own.
  if (kStyleStarts[sy] || kStyleEnds[sy]) {
    DoTextStyle(sy);
    return;
  }
  switch (sy) {
    case TextSymbol:
      // Text needs an open section to land in.
      EnsureSection();
      section_->AddTokenObj(reader_.Buff());
      NextSymbol();
      break;
    // FONT and BASEFONT both push a "font" entry; the new run makes the text that follows use it.
    case FontSy: case BaseFontSy:
      DoFont(sy, false);
      NewFontRun();
      NextSymbol();
      break;
    case FontEndSy:
      props_.PopAProp("font");
      NewFontRun();
      NextSymbol();
      break;
    case ASy: DoAnchor(); break;
    case AEndSy:
      EndLink();
      NextSymbol();
      break;
    // When the reader reports no level of 1 or more, the tag is passed over.
    case HeadingSy:
      if (reader_.HeaderLevel() >= 1)
        DoHeader(terminators);
      else
        NextSymbol();
      break;
    case BRSy: DoBr(terminators); break;
    // A flag, not a count: nested NOBR tags all end at the first </NOBR>.
    case NoBrSy: case NoBrEndSy:
      ParserState().NoBreak = sy == NoBrSy;
      NextSymbol();
      break;
    case WbrSy: DoWbr(); break;
    case PreSy: DoPre(); break;
    case TableSy: DoTable(); break;
    case MapSy: DoMap(); break;
    case ScriptSy: DoScript(); break;
    case InputSy: case SelectSy: DoFormControl(); break;
    case ButtonSy: DoButton(); break;
    case ButtonEndSy: NextSymbol(); break;  // a stray end tag
    case TextAreaSy: DoTextArea(); break;
    case HRSy: DoRule(); break;
    case ImageSy: case PanelSy: DoInlineObject(sy); break;
    case PageSy: DoPage(); break;
    default: NextSymbol();  // forms and tables are not built yet
  }
}

// A start tag pushes an entry named after its tag; an end tag pops the entry of that name.
void THtmlParser::DoTextStyle(Symb sy) {
  if (kStyleStarts[sy]) {
    props_.PushNewProps(SymbolToTagName(sy), &Attributes()).UseBackgroundColor();
  } else {
    props_.PopAProp(EndSymbolToTagName(sy));
  }
  // Any SUB or SUP end returns to normal script, so with SUB inside SUP both end at the first end
  // tag.
  switch (sy) {
    case SubSy: ParserState().SScript = TScriptState::Subscript; break;
    case SupSy: ParserState().SScript = TScriptState::Superscript; break;
    case SubEndSy: case SupEndSy: ParserState().SScript = TScriptState::Normal; break;
    default: break;
  }
  NewFontRun();
  NextSymbol();
}

// Scans every attribute; a later SIZE, COLOR, FACE or CHARSET overwrites an earlier one, and an
// unreadable later COLOR clears hasColor again. FACE is read for FONT only. `inPre` picks the size
// conversion used inside PRE.
void THtmlParser::DoFont(Symb sy, bool inPre) {
  int size = 0;
  TColor color = 0;
  bool hasColor = false;
  std::string face, charSetName;
  for (std::size_t i = 0; i < Attributes().Count(); ++i) {
    const TAttribute& a = *Attributes()[i];
    if (a.Which == SizeSy) size = HtmlFontSize(a, baseFontSize_);
    else if (a.Which == ColorSy) hasColor = ColorFromString(a.Name, false, color);
    else if (a.Which == FaceSy && sy == FontSy) face = ResolveFontFamily(a.Name);
    else if (a.Which == CharSetSy) charSetName = a.Name;
  }
  // BASEFONT SIZE is computed against the old base, then becomes the base for later relative
  // sizes. BASEFONT still pushes its own "font" entry below.
  if (sy == BaseFontSy && size) baseFontSize_ = size;
  TProperties& props = props_.PushNewProps("font", &Attributes());
  props.UseBackgroundColor();
  if (hasColor) props.SetPropertyValue(color | PalRelative, css::Color);
  // A size of 0 means no SIZE was given: HtmlFontSize never returns less than 1.
  if (size) props.SetPropertyValue(inPre ? PreFontConv(size) : FontConv(size), css::FontSize);
  if (!face.empty()) props.SetPropertyValue(face, css::FontFamily);
  if (!charSetName.empty()) AssignCharSetName(charSetName, props);
}

// With HREF, any open link is ended first, so links do not nest, and the entry is pushed with the
// "link" pseudo-class. Without HREF a plain "a" entry is pushed.
void THtmlParser::DoAnchor() {
  const TAttribute* href = Attributes().Find(HrefSy);
  std::string pseudo;
  if (href) {
    EndLink();
    inLink_ = true;
    linkTarget_.Update(href->Name, AttributeText(TargetSy));
    pseudo = "link";
  }
  props_.PushNewProps("a", &Attributes(), pseudo).UseBackgroundColor();
  // With no open section, one is opened so the anchor below has a place to mark.
  if (section_)
    NewFontRun();
  else
    OpenSection();
  if (const TAttribute* name = Attributes().Find(NameSy)) {
    std::string anchor = name->Name;
    // "#top" is recorded as "top".
    if (anchor.starts_with('#')) anchor.erase(0, 1);
    AnchorHere(anchor);
  }
  NextSymbol();
}

// The "a" entry is popped even when no link is open, so an anchor with only a NAME is closed too.
void THtmlParser::EndLink() {
  if (inLink_) {
    linkTarget_.Clear();
    inLink_ = false;
  }
  props_.PopAProp("a");
  NewFontRun();
}

// The tag name comes from the reader's level: level 2 gives "h2".
void THtmlParser::DoHeader(const TSymbolSet& terminators) {
  if (TooDeep()) return;
  DepthScope scope(depth_);
  const std::string tag = "h" + std::to_string(reader_.HeaderLevel());
  TProperties& props = props_.PushNewProps(tag, &Attributes());
  AlignAsTextAlign(Attributes(), props);
  TCellBasic* outer = cell_;
  OpenBlock(tag, &Attributes());
  reader_.SkipWhiteSpace();
  NextSymbol();
  // A CENTER just after the start tag centres this header's text and is consumed.
  if (Sy() == CenterSy) {
    props.SetProp(css::TextAlign, std::string("center"));
    NextSymbol();
  }
  // Reads until a terminator or any symbol that is not phrasing. Unknown tags are skipped, and P
  // is read as a paragraph inside the header.
  while (!terminators[Sy()]) {
    if (Sy() == UnknownTagSymbol)
      NextSymbol();
    else if (Sy() == PSy)
      DoParagraph(terminators);
    else if (IsPhrasing(Sy()))
      DoTextAndFont(terminators);
    else
      break;
  }
  // The header's last section is closed before its properties are popped.
  AddSection();
  props_.PopAProp(tag);
  cell_ = outer;
  // Only the header's own end tag is consumed; any other stopping symbol is left for the caller.
  if (Sy() == HeadingEndSy) NextSymbol();
}

void THtmlParser::DoRule() {
  // The rule must stand between sections, never inside one.
  AddSection();
  TProperties& props = props_.PushNewProps("hr", &Attributes());
  // The rule writes its width and thickness into the properties its box reads.
  auto line = std::make_unique<THorzLine>(&list_, &props, &Attributes());
  auto box = std::make_unique<THRBlock>(&list_, &Attributes(), props, cell_, line->Align);
  // Box->Line does not own the line; the box's cell owns it.
  box->Line = line.get();
  box->MyCell->Add(std::move(line));
  cell_->Add(std::move(box));
  // A rule has no content, so its entry is popped at once.
  props_.PopAProp("hr");
  NextSymbol();
}

// Places an image or panel in the current section at the tag's position. Its properties stay
// pushed only while the object is made; only the image reads them.
void THtmlParser::DoInlineObject(Symb sy) {
  const std::string tag = sy == ImageSy ? "img" : "panel";
  EnsureSection();
  TProperties& props = props_.PushNewProps(tag, &Attributes());
  if (sy == ImageSy) {
    auto image = std::make_unique<TImageObj>(list_, 0, Attributes());
    image->ProcessProperties(props);
    section_->AddObject(std::move(image), reader_.TagPosition());
  } else {
    section_->AddObject(std::make_unique<TPanelObj>(list_, 0, &Attributes()), reader_.TagPosition());
  }
  props_.PopAProp(tag);
  NextSymbol();
}

void THtmlParser::DoPage() {
  // The page object goes into the cell between sections.
  AddSection();
  cell_->Add(std::make_unique<TPage>(&list_));
  NextSymbol();
}

void THtmlParser::DoBr(const TSymbolSet& terminators) {
  // When BR is a terminator, it is left unconsumed so the caller's loop ends on it.
  if (terminators[BRSy]) return;
  // With CLEAR, a new section carries the attribute; otherwise a break character ends the current
  // section.
  if (Attributes().Find(ClearSy)) {
    OpenSection(&Attributes());
  } else {
    EnsureSection();
    section_->AddChar(kBreakChar, reader_.TagPosition());
    AddSection();
  }
  NextSymbol();
}

void THtmlParser::DoWbr() {
  // Outside NOBR, WBR adds nothing. Inside it, the space is added while NoBreak is off, then
  // NoBreak is set again.
  if (ParserState().NoBreak && section_) {
    ParserState().NoBreak = false;
    section_->AddChar(' ', reader_.TagPosition());
    ParserState().NoBreak = true;
  }
  NextSymbol();
}

// ---- preformatted text ---------------------------------------------------------

void THtmlParser::OpenPreSection() {
  // Each call starts a new line of preformatted text as its own section.
  AddSection();
  TProperties& props = props_.Top();
  section_ = std::make_unique<TPreFormated>(&list_, ParagraphStyleOf(props, false), SharedRunFontOf(props),
                                             props.PropTitle);
  ChangeFont(*section_, props, inLink_ ? &linkTarget_ : nullptr);
  SettleOpenAnchors();
  // The tab counter restarts at column 0 of the new line.
  preLine_ = {section_.get(), 0, 0};
}

// Splits the text at each '\r'. Example "ab\rc": at i=2 "ab" is added and a new line opens; at i=4
// (the length) "c" is added.
void THtmlParser::AddPreText(const TokenObj& text) {
  std::int32_t start = 0;
  for (std::int32_t i = 0; i <= text.Leng(); ++i) {
    if (i < text.Leng() && text.C(i) != '\r') continue;
    for (std::int32_t k = start; k < i; ++k) {
      if (text.C(k) == '\t')
        AddPreTab(text.I(k));
      else
        section_->AddChar(text.C(k), text.I(k));
    }
    // The last pass, at i equal to the length, only flushes the remaining text and opens no line.
    if (i < text.Leng()) OpenPreSection();
    start = i + 1;
  }
}

// Blanks up to the next multiple of 8 columns, counted in characters of the
// line (its runs' code pages decide) from where the last tab left off.
void THtmlParser::AddPreTab(std::int32_t sourcePos) {
  // Counting resumes only in the same section, and only if it has not passed the text's end;
  // otherwise it starts again from column 0.
  if (preLine_.Section != section_.get() || preLine_.Counted > section_->Text().size())
    preLine_ = {section_.get(), 0, 0};
  const std::string& line = section_->Text();
  // Each character is decoded where the one before it ended, within its
  // run: finding a character's start again from the position would walk
  // back to the line's start in double-byte and 8-bit code pages.
  for (std::size_t& i = preLine_.Counted; i < line.size(); ++preLine_.Column) {
    const int at = static_cast<int>(i);
    const TFontObj* run = section_->Fonts.GetFontObjAt(at);
    const int runLength = section_->Fonts.GetFontCountAt(at, static_cast<int>(line.size()));
    const std::string_view upToRunEnd(line.data(), i + static_cast<std::size_t>(runLength));
    // Without a run, the character is decoded as UTF-8.
    i += DecodeChar(upToRunEnd, i, run ? run->CodePage() : CP_UTF8).Length;
  }
  // At least one blank is added. From column 3 five blanks reach 8; from column 8 eight blanks
  // reach 16.
  do {
    section_->AddChar(' ', sourcePos);
    ++preLine_.Column;
  } while (preLine_.Column % kPreTabColumns != 0);
  // `line` refers to the section's text, so this length includes the blanks just added, which the
  // loop above already counted as columns.
  preLine_.Counted = line.size();
}

namespace {

// A line break right after a start tag in PRE opens no line of its own.
void SkipLineBreakAfterTag(THtmlReader& reader) {
  if (reader.Ch() == '\r') reader.GetCh();
}

}  // namespace

// The reader is switched to preformatted reading, and the line break after the tag is skipped
// before the next symbol is read. `outerCells` holds the cells to return to from P and FORM blocks
// opened inside the PRE.
void THtmlParser::DoPre() {
  if (TooDeep()) return;
  DepthScope scope(depth_);
  props_.PushNewProps("pre", &Attributes());
  TCellBasic* outer = cell_;
  OpenBlock("pre", &Attributes());
  OpenPreSection();
  reader_.SetPreformatted(true);
  SkipLineBreakAfterTag(reader_);
  NextSymbol();
  std::vector<TCellBasic*> outerCells;
  // Ends at the end of input or when DoPreTag reports a tag that ends the PRE.
  while (Sy() != EndOfFileSymbol) {
    if (Sy() == TextSymbol) {
      AddPreText(reader_.Buff());
      NextSymbol();
    } else if (!DoPreTag(outerCells)) {
      break;
    }
  }
  // Preformatted reading is switched off before the last section is closed and the open blocks are
  // left.
  reader_.SetPreformatted(false);
  AddSection();
  while (!outerCells.empty()) ClosePreBlock(outerCells);
  props_.PopAProp("pre");
  cell_ = outer;
  // Only PRE's own end tag is consumed; a cell or table tag is left for the table reader.
  if (Sy() == PreEndSy) NextSymbol();
}

// Returns false when the current symbol ends the PRE, true after handling or skipping it.
bool THtmlParser::DoPreTag(std::vector<TCellBasic*>& outerCells) {
  const Symb sy = Sy();
  switch (sy) {
    case PreEndSy: case TDEndSy: case THEndSy: case TDSy: return false;
    case THSy: case TRSy: case TREndSy: case CaptionSy: case CaptionEndSy: case TableEndSy:
      // Inside a table an unclosed PRE ends with its cell, as the cell would.
      if (tableDepth_ > 0) return false;
      NextSymbol();
      return true;
    case PSy: case FormSy:
      // Past the nesting limit no block is opened, but the tag is still consumed, and FORM still
      // opens its form.
      if (depth_ + static_cast<int>(outerCells.size()) < kMaxNestingDepth) {
        const std::string tag = sy == PSy ? "p" : "form";
        props_.PushNewProps(tag, &Attributes());
        outerCells.push_back(cell_);
        OpenBlock(tag, &Attributes());
        OpenPreSection();
        if (sy == PSy) SkipLineBreakAfterTag(reader_);
      }
      if (sy == FormSy) OpenForm();
      NextSymbol();
      return true;
    case PEndSy: case FormEndSy:
      if (sy == FormEndSy) EndForm();
      // Closes the innermost block opened here, whichever tag opened it, and continues on a fresh
      // line.
      if (!outerCells.empty()) {
        ClosePreBlock(outerCells);
        OpenPreSection();
      }
      NextSymbol();
      return true;
    // In PRE a BR starts a new line rather than adding a break character.
    case BRSy:
      OpenPreSection();
      NextSymbol();
      return true;
    case ASy: DoAnchor(); return true;
    case AEndSy: EndLink(); NextSymbol(); return true;
    case ScriptSy: DoScript(); return true;
    case MapSy: DoMap(); return true;
    case InputSy: case SelectSy: DoFormControl(); return true;
    case ButtonSy: DoButton(); return true;
    case TextAreaSy: DoTextArea(); return true;
    case ImageSy: case PanelSy: DoInlineObject(sy); return true;
    case PageSy:
      DoPage();
      // Text after the page continues as preformatted text.
      OpenPreSection();
      return true;
    case FontSy: case BaseFontSy:
      DoFont(sy, true);
      NewFontRun();
      NextSymbol();
      return true;
    case FontEndSy:
      props_.PopAProp("font");
      NewFontRun();
      NextSymbol();
      return true;
    default:
      if (kStyleStarts[sy] || kStyleEnds[sy])
        DoTextStyle(sy);
      else
        NextSymbol();
      return true;
  }
}

// Must only be called with `outerCells` non-empty. The entry popped is the one named by the tag
// that opened the current cell.
void THtmlParser::ClosePreBlock(std::vector<TCellBasic*>& outerCells) {
  AddSection();
  props_.PopAProp(cell_->OwnersTag);
  cell_ = outerCells.back();
  outerCells.pop_back();
}

}  // namespace lark
