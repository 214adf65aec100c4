/*
 * Drives one parse of HTML or plain text into a section list. Begin prepares the text, the default
 * fonts and a body block; DoBody then dispatches each symbol the reader yields to a handler; End
 * flushes what is pending and resets. Text goes into the current section, and AddSection moves
 * that section into the current cell. Handlers that open a block point cell_ at the new block's
 * cell and restore the outer cell themselves. Head elements fill the document info, the style list
 * and the charset in force.
 */
#include "reader/html_parser.h"

#include <algorithm>
#include <cstdint>

#include "html/attribute_list.h"
#include "html/colors.h"
#include "html/document_utils.h"
#include "html/id_name_list.h"
#include "html/parser_state.h"
#include "html/section_list.h"
#include "html/section_style.h"
#include "html/style_list.h"
#include "html/style_sheet_parser.h"
#include "html/url_helpers.h"
#include "platform/core/stream.h"
#include "platform/core/string_routines.h"
#include "reader/charset_names.h"
#include "reader/html_parser_state.h"
#include "reader/japanese_conversion.h"
#include "reader/tag_symbols.h"

namespace lark {

namespace {

// One parse at a time: the model shares state with the parser
// (ParserState(), the font-size tables).
bool parsing = false;

// Sets the flag for as long as it lives. A second guard made while the first is alive throws
// before anything is touched, and the destructor clears the flag however the parse ends.
class ParseGuard {
 public:
  ParseGuard() {
    if (parsing) throw EParseError("A document is already being parsed");
    parsing = true;
  }
  ~ParseGuard() { parsing = false; }
  ParseGuard(const ParseGuard&) = delete;
  ParseGuard& operator=(const ParseGuard&) = delete;
};

// Loads the whole file and copies its Size() bytes into a string.
std::string ReadLinkedFile(const std::string& path) {
  TMemoryStream stream;
  stream.LoadFromFile(path);
  return {static_cast<const char*>(stream.Memory()), static_cast<std::size_t>(stream.Size())};
}

}  // namespace

void AlignAsTextAlign(const TAttributeList& attributes, TProperties& props) {
  const TAttribute* align = attributes.Find(AlignSy);
  if (!align) return;
  // Values are compared lower-cased, so ALIGN=Center is kept as "center"; any other value, such as
  // "top", sets nothing.
  std::string value = LowerCase(align->Name);
  if (value == "middle") value = "center";
  if (value == "left" || value == "center" || value == "right" || value == "justify")
    props.SetProp(css::TextAlign, value);
}

TSymbolSet Symbols(std::initializer_list<Symb> symbols) {
  TSymbolSet set;
  for (const Symb sy : symbols) set.set(sy);
  return set;
}

THtmlParser::THtmlParser(TSectionList& list, THtmlParserHooks hooks) : list_(list), hooks_(std::move(hooks)) {}

THtmlParser::~THtmlParser() = default;

// ---- the life of one parse ---------------------------------------------------

void THtmlParser::Begin(std::string_view text, bool plainText) {
  // A page with a JIS escape is converted to Shift-JIS into converted_, and text_ then views that
  // copy instead of the caller's buffer.
  InstallStyleAttributeParser();
  const bool jis = HasJisEscape(text);
  converted_.clear();
  if (jis) converted_ = JisToShiftJis(text);
  text_ = jis ? std::string_view(converted_) : text;
  // Fonts are set only when the list has no default entry yet, so a caller's earlier SetFonts
  // stays in force.
  if (!list_.Styles->DefProp())
    list_.SetFonts("Times New Roman", "Courier New", 10, 10, DEFAULT_CHARSET, true, false, clWhite, clRed,
                   clPurple, clBlue, clBlack, 12);
  list_.ClearLists();
  // The property stack starts from the default entry and the global parser state is reset, so
  // nothing from an earlier parse carries over.
  props_.Reset(*list_.Styles->DefProp(), *list_.Styles);
  if (jis) props_.Top().AssignCharSet(SHIFTJIS_CHARSET);
  ParserState() = TParserState{};

  // A body block exists from the start, so text before any BODY tag still has a cell; DoBodyTag
  // may later swap in a new block around that same cell.
  auto body = std::make_unique<TBodyBlock>(&list_, nullptr, props_.Top(), &list_, "body");
  body_ = body.get();
  list_.Add(std::move(body));
  cell_ = body_->MyCell.get();

  if (plainText) return;  // plain text is read without the reader
  TReaderSetup setup;
  setup.Text = text_;
  setup.OnInclude = hooks_.OnInclude;
  // A lambda, so the reader asks for the code page in force at each point rather than the one in
  // force at Begin.
  setup.CodePageInForce = [this] { return props_.Top().CodePage(); };
  reader_.Begin(std::move(setup));
  NoteSymbolRead();
}

void THtmlParser::End() {
  ResetForms();
  form_ = looseForm_ = nullptr;
  // The section being filled is flushed first. Both pointers are checked because End also runs
  // after a throw, possibly before Begin has set them.
  if (section_ && cell_) cell_->Add(std::move(section_));
  section_.reset();
  openAnchors_.clear();
  openListEnds_.clear();
  // The title gathered by DoTitle is copied to whichever body block is current, which is the
  // replacement block if BODY was read.
  if (body_) body_->DocumentTitle = info_.Title;
  props_.Clear();
  linkTarget_.Clear();
  inLink_ = false;
  reader_.Reset();
  ParserState() = TParserState{};
}

THtmlDocumentInfo THtmlParser::ParseDocument(std::string_view text) {
  // End runs on both paths, so the shared state is reset even when a hook or the reader throws;
  // the exception then goes on to the caller.
  try {
    Begin(text, false);
    DoBody({});
  } catch (...) {
    End();
    throw;
  }
  End();
  return info_;
}

void THtmlParser::ParsePlainText(std::string_view text) {
  try {
    Begin(text, true);
    props_.PushNewProps("pre", nullptr);
    OpenPreSection();
    // Read byte by byte: nothing here is markup. Line ends (CR LF, LF CR, CR
    // and LF, as the reader folds them) start a new line; tab is a blank; the
    // document's own marks read as "?".
    for (std::size_t i = 0; i < text_.size(); ++i) {
      const char ch = text_[i];
      if (ch == '\r' || ch == '\n') {
        // A CR followed by LF, or an LF followed by CR, counts as one line end: "a\r\nb" opens one
        // new line, while "a\n\nb" opens two.
        if (i + 1 < text_.size() && text_[i + 1] == (ch == '\r' ? '\n' : '\r')) ++i;
        OpenPreSection();
      } else {
        const char shown = ch == '\t' ? ' ' : ch == '\0' || ch == kNbspChar || ch == kBreakChar ? '?' : ch;
        // The byte offset serves as the source position, capped at INT32_MAX to fit the int the
        // section takes.
        section_->AddChar(shown, static_cast<int>(std::min<std::size_t>(i, INT32_MAX)));
      }
    }
  } catch (...) {
    End();
    throw;
  }
  End();
}

THtmlDocumentInfo ParseHTMLDocument(std::string_view text, TSectionList& list, const THtmlParserHooks& hooks) {
  // The guard is made before the parser, so a refused parse builds nothing and leaves the list
  // untouched.
  ParseGuard guard;
  return THtmlParser(list, hooks).ParseDocument(text);
}

void ParseTextDocument(std::string_view text, TSectionList& list) {
  ParseGuard guard;
  THtmlParser(list, {}).ParsePlainText(text);
}

// ---- sections, blocks and depth ------------------------------------------------

std::string THtmlParser::AttributeText(Symb which) {
  // Gives an empty string when the tag lacks the attribute, so callers cannot tell an absent
  // attribute from an empty one.
  const TAttribute* attribute = Attributes().Find(which);
  return attribute ? attribute->Name : std::string();
}

void THtmlParser::OpenSection(TAttributeList* attributes) {
  AddSection();
  // After the old section is flushed, the new one takes the top properties and, inside a link, the
  // link target; anchors waiting for a paragraph then settle into it.
  section_ = CreateSection(&list_, attributes, props_.Top(), inLink_ ? &linkTarget_ : nullptr,
                           cell_->AddTarget()->Empty());
  SettleOpenAnchors();
}

void THtmlParser::NextSymbol() {
  reader_.NextSymbol();
  NoteSymbolRead();
}

void THtmlParser::NoteSymbolRead() {
  if (!IsTagSymbol()) return;
  // Every tag ends the element before it in the ID list, and a tag with a non-empty ID also
  // records an anchor at that point.
  list_.IDNameList->EndElement();
  if (const TAttribute* id = TagID()) AnchorHere(id->Name);
}

bool THtmlParser::IsTagSymbol() {
  const Symb sy = Sy();
  return sy != TextSymbol && sy != OtherCharSymbol && sy != EndOfFileSymbol;
}

const TAttribute* THtmlParser::TagID() {
  if (!IsTagSymbol()) return nullptr;
  const TAttribute* id = Attributes().Find(IDSy);
  return id && !id->Name.empty() ? id : nullptr;
}

// The first element of a name keeps it; a later one is passed over.
void THtmlParser::AnchorHere(const std::string& name) {
  // With no open section there is no text position yet, so a null anchor is kept and
  // SettleOpenAnchors gives it one in the next section.
  TTextAnchor* anchor = section_ ? &section_->AddAnchor() : nullptr;
  list_.IDNameList->AddPlaceHolder(name, anchor);
  openAnchors_.push_back({name, anchor});
}

// An anchor still at the end of its paragraph's text belongs to what comes
// next: the paragraph that has just opened. A name that an element took
// for itself meanwhile (a block, an image, a control), or that an earlier
// element holds, stays where it is.
void THtmlParser::SettleOpenAnchors() {
  TIDNameList& ids = *list_.IDNameList;
  for (const TOpenAnchor& open : openAnchors_) {
    int index = -1;
    const bool listed = ids.Find(open.Name, index);
    if (!open.Anchor) {
      // A name not yet listed gets the new section's first position; a name already listed was
      // taken meanwhile and stays where it is.
      if (!listed) ids.AddObject(open.Name, &section_->AddAnchor());
    } else if (listed && ids.Objects(index) == open.Anchor &&
               open.Anchor->Offset >= static_cast<int>(open.Anchor->Section.Text().size())) {
      ids.PutObject(index, &section_->AddAnchor());
    }
  }
  // The list is cleared in every case, so each waiting anchor is settled only once.
  openAnchors_.clear();
}

void THtmlParser::EnsureSection() {
  if (!section_) OpenSection();
}

void THtmlParser::AddSection() {
  if (section_) cell_->Add(std::move(section_));
}

void THtmlParser::NewFontRun() {
  if (section_) ChangeFont(*section_, props_.Top(), inLink_ ? &linkTarget_ : nullptr);
}

bool THtmlParser::TooDeep() {
  // At the limit the start tag is consumed and the caller returns at once, so what the element
  // holds is read by the outer handler.
  if (depth_ < kMaxNestingDepth) return false;
  NextSymbol();
  return true;
}

// ---- the block loop --------------------------------------------------------------

void THtmlParser::DoBody(const TSymbolSet& terminators) {
  // Runs until a symbol in the caller's terminators or the end of the text. A symbol that no case
  // handles and that is not text level is passed over.
  while (!terminators[Sy()] && Sy() != EndOfFileSymbol) {
    switch (Sy()) {
      case TitleSy: DoTitle(); break;
      case BodySy: DoBodyTag(); break;
      case PSy: DoParagraph(terminators); break;
      case BaseSy: DoBase(); break;
      case OLSy: case ULSy: case DirSy: case MenuSy: case DLSy: DoLists(Sy(), terminators); break;
      case LISy: DoListItem(TListType::Outside, LISy, 1, terminators, false, '1'); break;
      case DDSy: case DTSy: DoListItem(TListType::Definition, Sy(), 1, terminators, false, '1'); break;
      case AddressSy: case BlockQuoteSy: case CenterSy: case FormSy: case DivSy: DoDivision(terminators); break;
      case LinkSy: DoLink(); break;
      case FormEndSy:
        EndForm();
        NextSymbol();
        break;
      case BgSoundSy: DoBgSound(); break;
      case MetaSy: DoMeta(); break;
      case StyleSy: DoStyle(); break;
      default:
        if (IsTextLevel(Sy()))
          DoTextAndFont(terminators);
        else
          NextSymbol();
    }
  }
}

void THtmlParser::DoTitle() {
  NextSymbol();
  // TITLE's text may arrive as several text symbols; all of them are appended until the first
  // symbol that is not text.
  while (Sy() == TextSymbol) {
    info_.Title += reader_.Buff().GetString();
    NextSymbol();
  }
}

void THtmlParser::DoBodyTag() {
  // Honoured once, and only at the top level: the blocks open around the
  // reader hold cells of the body block it replaces.
  if (bodyTaken_ || cell_ != body_->MyCell.get()) {
    NextSymbol();
    return;
  }
  bodyTaken_ = true;
  // The pushed entry stays on the stack for the rest of the parse; no matching pop follows.
  TProperties& props = props_.PushNewProps("body", &Attributes());
  TakeViewerMargins(props);
  ApplyBodyAttributes(props);
  ReplaceBodyBlock(props);
  std::string image;
  // The background image and color apply to the whole list and are taken from the body's
  // properties after its attributes are applied.
  if (props.GetBackgroundImage(image) && !image.empty()) list_.SetBackgroundBitmap(image);
  if (const TColor background = props.GetBackgroundColor(); background != NoColor) list_.SetBackground(background);
  NextSymbol();
}

// Margins are not inherited, so the body's own properties start without
// them (not given counts as 0): the viewer's margins, which the document's
// default entry holds, apply unless a style rule for the body gave one.
void THtmlParser::TakeViewerMargins(TProperties& props) {
  const TProperties& viewer = *list_.Styles->DefProp();
  for (const int side : {css::MarginTop, css::MarginBottom, css::MarginLeft, css::MarginRight})
    if (!props.IsSet(side)) props.SetProp(side, viewer.Props(side));
}

void THtmlParser::ApplyBodyAttributes(TProperties& props) {
  for (std::size_t i = 0; i < Attributes().Count(); ++i) {
    const TAttribute& a = *Attributes()[i];
    TColor color = 0;
    // Each attribute is tried as a color once. Only the color cases use the result, so a bad color
    // value is ignored while BACKGROUND and the margins still apply.
    const bool isColor = ColorFromString(a.Name, false, color);
    switch (a.Which) {
      case LinkSy: if (isColor) list_.Styles->ModifyLinkColor("link", color); break;
      case VLinkSy: if (isColor) list_.Styles->ModifyLinkColor("visited", color); break;
      case OLinkSy:
        if (isColor) {
          list_.Styles->ModifyLinkColor("hover", color);
          list_.LinksActive = true;
        }
        break;
      case TextSy: if (isColor) props.SetProp(css::Color, color | PalRelative); break;
      case BGColorSy: if (isColor) props.SetProp(css::BackgroundColor, color | PalRelative); break;
      case BackgroundSy: props.SetProp(css::BackgroundImage, "url(" + a.Name + ")"); break;
      case MarginWidthSy:
        // Margins are clamped to 0..200: MARGINWIDTH=500 gives 200 on both sides, and a negative
        // value gives 0.
        props.SetProp(css::MarginLeft, std::clamp(a.Value, 0, 200));
        props.SetProp(css::MarginRight, std::clamp(a.Value, 0, 200));
        break;
      case MarginHeightSy:
        props.SetProp(css::MarginTop, std::clamp(a.Value, 0, 200));
        props.SetProp(css::MarginBottom, std::clamp(a.Value, 0, 200));
        break;
      default: break;
    }
  }
}

// What was read before BODY stays: the new body block takes over the old
// one's cell with its sections (and the controls they hold stay listed).
void THtmlParser::ReplaceBodyBlock(TProperties& props) {
  // The current section is flushed into the old cell first, so it moves along with that cell.
  AddSection();
  std::unique_ptr<TSectionBase> old;
  // Only the entry that is the current body block is taken out, and the loop stops at the first
  // match.
  for (std::size_t i = 0; i < list_.Count() && !old; ++i)
    if (list_[i] == body_) old = list_.Extract(i);
  auto body = std::make_unique<TBodyBlock>(&list_, &Attributes(), props, &list_, "body");
  // Swapping the cells hands the new block everything read so far and leaves the old block,
  // destroyed when this function returns, holding the new empty cell.
  std::swap(body->MyCell, static_cast<TBodyBlock&>(*old).MyCell);
  body_ = body.get();
  list_.Add(std::move(body));
}

void THtmlParser::DoBase() {
  if (const TAttribute* href = Attributes().Find(HrefSy)) info_.Base = href->Name;
  if (const TAttribute* target = Attributes().Find(TargetSy)) info_.BaseTarget = target->Name;
  NextSymbol();
}

namespace {

void CopyAttributes(const TAttributeList& from, TAttributeList& to) {
  to.Clear();
  // A copy is needed because the loop below reads on past the P tag, while the paragraph's
  // properties and block still need its attributes.
  for (std::size_t i = 0; i < from.Count(); ++i) to.AddAttribute(from[i]->Which, from[i]->Value, from[i]->Name);
}

}  // namespace

void THtmlParser::DoParagraph(const TSymbolSet& terminators) {
  if (terminators[PSy] || TooDeep()) return;
  DepthScope scope(depth_);
  AddSection();
  TAttributeList attributes;
  // A run of P and end-P tags makes one paragraph, and the attributes of the last P in the run are
  // the ones kept.
  do {
    if (Sy() == PSy) CopyAttributes(Attributes(), attributes);
    reader_.SkipWhiteSpace();
    NextSymbol();
  } while (Sy() == PSy || Sy() == PEndSy);
  TProperties& props = props_.PushNewProps("p", &attributes);
  AlignAsTextAlign(attributes, props);
  TCellBasic* outer = cell_;
  OpenBlock("p", &attributes);
  // Only phrasing content belongs to the paragraph; the first block-level symbol or terminator
  // ends it without being consumed.
  while (!terminators[Sy()] && IsPhrasing(Sy())) {
    if (Sy() == UnknownTagSymbol)
      NextSymbol();
    else
      DoTextAndFont(terminators);
  }
  AddSection();
  props_.PopAProp("p");
  cell_ = outer;
  // A closing P, if that is what stopped the loop, is consumed here; any other symbol is left to
  // the caller.
  if (Sy() == PEndSy) NextSymbol();
}

void THtmlParser::DoDivision(const TSymbolSet& terminators) {
  switch (Sy()) {
    case FormSy: DoBlockElement("form", FormEndSy, terminators); break;
    case DivSy: DoBlockElement("div", DivEndSy, terminators); break;
    case CenterSy: DoCenter(terminators); break;
    default:
      AddSection();
      DoLists(Sy(), terminators);
  }
}

void THtmlParser::DoBlockElement(const std::string& tag, Symb endSy, const TSymbolSet& terminators) {
  if (TooDeep()) return;
  DepthScope scope(depth_);
  AddSection();
  TProperties& props = props_.PushNewProps(tag, &Attributes());
  if (tag == "div") AlignAsTextAlign(Attributes(), props);
  TCellBasic* outer = cell_;
  TBlock* block = OpenBlock(tag, &Attributes());
  // A FORM gets its form object once its block is open, so the controls inside it land in that
  // form.
  if (endSy == FormEndSy) OpenForm();
  NextSymbol();
  TSymbolSet inner = terminators;
  inner.set(endSy);
  DoBody(inner);
  AddSection();
  props_.PopAProp(tag);
  // Checked after the closing AddSection, so text that was still in the section counts as content.
  if (block->MyCell->Empty()) MarkEmpty(*block);
  cell_ = outer;
  // When the loop stopped at an outer terminator, the end tag is left unconsumed and, for a FORM,
  // the form stays open.
  if (Sy() == endSy) {
    if (endSy == FormEndSy) EndForm();
    NextSymbol();
  }
}

void THtmlParser::MarkEmpty(TBlock& block) {
  block.MarginBottom = kEmptyBlockSpace;
  block.CollapseBottomMargin = false;
}

void THtmlParser::DoCenter(const TSymbolSet& terminators) {
  if (TooDeep()) return;
  DepthScope scope(depth_);
  AddSection();
  // CENTER opens no block of its own; its alignment comes only from the pushed properties.
  props_.PushNewProps("center", nullptr);
  NextSymbol();
  TSymbolSet inner = terminators;
  inner.set(CenterEndSy);
  DoBody(inner);
  AddSection();
  props_.PopAProp("center");
  if (Sy() == CenterEndSy) NextSymbol();
}

// ---- head elements -------------------------------------------------------------

// A sheet for other media (print, speech...) is neither fetched nor
// applied: the document is laid out for the screen only.
void THtmlParser::DoLink() {
  const std::string href = AttributeText(HrefSy);
  const std::string rel = LowerCase(AttributeText(RelSy)), rev = LowerCase(AttributeText(RevSy));
  // Both REL and REV are checked, each lower-cased, so REV=Stylesheet also links a sheet.
  if (!href.empty() && (rel == "stylesheet" || rev == "stylesheet") &&
      MediaListIncludesScreen(AttributeText(MediaSy))) {
    std::string text, address;
    try {
      if (hooks_.OnFetchStyleSheet) {
        hooks_.OnFetchStyleSheet(href, info_.Base, text, address);
      } else {
        // Without a hook, the address is resolved against BASE when one was read, and a file URL
        // becomes a local path before loading.
        address = info_.Base.empty() ? href : Combine(GetBase(info_.Base), href);
        text = ReadLinkedFile(LowerCase(address).starts_with("file://") ? FileURLToPath(address) : address);
      }
    } catch (const Exception&) {
      // Only an Exception is caught, and the text is cleared so that a partly read sheet is not
      // parsed.
      text.clear();  // a sheet that cannot be fetched is skipped
    }
    if (!text.empty()) ParseLinkedStyleSheet(*list_.Styles, text, address);
  }
  NextSymbol();
}

void THtmlParser::DoBgSound() {
  const TAttribute* src = Attributes().Find(SrcSy);
  if (src && hooks_.OnSoundRequest) {
    const TAttribute* loop = Attributes().Find(LoopSy);
    hooks_.OnSoundRequest(list_.TheOwner, src->Name, loop ? loop->Value : 1, false);
  }
  NextSymbol();
}

void THtmlParser::DoMeta() {
  const std::string httpEq = AttributeText(HttpEqSy), name = AttributeText(NameSy);
  const std::string content = AttributeText(ContentSy);
  if (LowerCase(httpEq) == "content-type") {
    // The charset applies to the top properties from here on, and a new font run starts so that
    // the text which follows uses it.
    AssignCharSetName(content, props_.Top());
    NewFontRun();
  }
  // The hook sees every META, the content-type one included, with its attributes as written.
  if (hooks_.OnMeta) hooks_.OnMeta(list_.TheOwner, httpEq, name, content);
  NextSymbol();
}

void THtmlParser::AssignCharSetName(const std::string& name, TProperties& props) {
  const std::optional<TCharSetName> charSet = FindCharSetName(name);
  if (!charSet) return;
  // EUC-JP conversion happens at most once per parse and covers the bytes from the reader's
  // current offset onward.
  if (charSet->EucJp && !eucJpDone_) {
    eucJpDone_ = true;
    // When text_ still views the caller's buffer, it is first copied into converted_ and handed to
    // the reader, so the conversion never writes into the caller's text.
    if (text_.data() != converted_.data()) {
      converted_.assign(text_);
      text_ = converted_;
      reader_.ReplaceText(text_);
    }
    EucJpToShiftJis(converted_, reader_.TextOffset());
  }
  // A code page of 0 means none was derived, so the charset's own code page is used.
  if (charSet->CodePage)
    props.AssignCharSet(charSet->CharSet, charSet->CodePage);
  else
    props.AssignCharSet(charSet->CharSet);
}

// A STYLE for other media is read as any other, so that the reader goes on
// where it would, into a sheet that is then thrown away.
void THtmlParser::DoStyle() {
  // The reader's current character goes into the sheet parser and then, as it stands afterwards,
  // back to the reader to resume on.
  int ch = reader_.Ch();
  if (MediaListIncludesScreen(AttributeText(MediaSy))) {
    ParseStyleSheet(*list_.Styles, ch, reader_.StyleSheetSource(), "");
  } else {
    TStyleList otherMedia;
    ParseStyleSheet(otherMedia, ch, reader_.StyleSheetSource(), "");
  }
  reader_.ResumeAfterStyleSheet(ch);
  NextSymbol();
}

}  // namespace lark
