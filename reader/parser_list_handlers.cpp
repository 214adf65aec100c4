// The parser's handlers for lists and list items, image maps and scripts.
#include <algorithm>

#include "html/attribute_list.h"
#include "html/image_map.h"
#include "html/section_list.h"
#include "platform/core/string_routines.h"
#include "reader/html_parser_state.h"
#include "reader/script_text.h"
#include "reader/tag_symbols.h"

namespace lark {

namespace {

// Only these open a nested list and count in openLists_.
const TSymbolSet kListStarts = Symbols({OLSy, ULSy, DirSy, MenuSy, DLSy});
// When the first symbol after a list's start tag is one of these, the list is taken as empty, and
// its content loop is skipped.
const TSymbolSet kEmptyListEnds = Symbols({OLEndSy, ULEndSy, DirEndSy, MenuEndSy, DLEndSy, BlockQuoteEndSy});
const TSymbolSet kListAndItemTags =
    Symbols({OLSy, OLEndSy, LISy, ULSy, ULEndSy, DirSy, DirEndSy, MenuSy, MenuEndSy, DLSy, DLEndSy, DDSy, DTSy,
             BlockQuoteEndSy});

TListType ListTypeOf(Symb sy) {
  switch (sy) {
    case OLSy: return TListType::Ordered;
    case ULSy: case DirSy: case MenuSy: return TListType::Unordered;
    case DLSy: return TListType::Definition;
    default: return TListType::Outside;
  }
}

}  // namespace

// Reads a list's content until its own end tag, end of input, a caller's terminator or an
// enclosing list's end tag. It pushes the tag's properties and opens a block, then pops the
// properties and restores cell_ on the way out.
void THtmlParser::DoLists(Symb sy, const TSymbolSet& terminators) {
  if (TooDeep()) return;
  DepthScope scope(depth_);
  int number = 1;
  char numberType = '1';
  bool plain = false;
  if (sy == OLSy) {
    // A negative START keeps 1. From TYPE only the first character is kept: "A" gives 'A' and "iv"
    // gives 'i'.
    if (const TAttribute* start = Attributes().Find(StartSy); start && start->Value >= 0) number = start->Value;
    if (const TAttribute* type = Attributes().Find(TypeSy); type && !type->Name.empty()) numberType = type->Name[0];
  } else if (sy == ULSy) {
    plain = Attributes().Find(PlainSy) != nullptr;
  }
  const std::string tag = SymbolToTagName(sy);
  // A list symbol without an end symbol waits for itself as its end.
  const Symb endSy = StartToEndSymbol(sy).value_or(sy);
  const bool isList = sy == OLSy || sy == ULSy || sy == DirSy || sy == MenuSy;
  props_.PushNewProps(tag, &Attributes());
  TCellBasic* outer = cell_;
  TBlock* block = OpenBlock(tag, &Attributes());
  // Only OL, UL, DIR and MENU force a minimum indent; DL does not.
  block->MinimumIndent = isList;
  NextSymbol();
  // This push comes before the emptiness test, so EndsOuterList sees this list's end tag as the
  // innermost and does not count it as an outer one.
  openListEnds_.push_back(endSy);
  // "<ul></ul>" is empty because ULEndSy is the innermost end. For "<ol></ul>" inside an open UL,
  // the end tag closes an outer list, so this list is not empty: the loop below ends at once and
  // leaves "</ul>" for the UL.
  const bool empty = kEmptyListEnds[Sy()] && !EndsOuterList(Sy());
  if (!empty) {
    if (isList) ++listLevel_;
    if (kListStarts[sy]) ++openLists_;
    const TListType kind = ListTypeOf(sy);
    // Inside the list, a CENTER, DIV or FORM also stops at list and item tags, so a following LI
    // still starts a new item.
    const TSymbolSet divisionTerminators = terminators | kListAndItemTags;
    while (Sy() != EndOfFileSymbol && Sy() != endSy && !terminators[Sy()] && !EndsOuterList(Sy())) {
      const Symb current = Sy();
      if (current == PSy)
        DoParagraph(terminators);
      else if (kListStarts[current])
        DoLists(current, terminators);
      else if (current == LISy || current == DDSy || current == DTSy) {
        DoListItem(kind, current, number, terminators, plain, numberType);
        // The count goes on after every item, DD and DT included.
        number = NextListNumber(number);
      } else if (current == AddressSy || current == BlockQuoteSy)
        DoDivision(terminators);
      else if (current == CenterSy || current == DivSy || current == FormSy)
        DoDivision(divisionTerminators);
      else if (IsTextLevel(current))
        DoTextAndFont(terminators);
      else
        NextSymbol();
    }
    if (isList) --listLevel_;
    if (kListStarts[sy]) --openLists_;
  }
  // Popped before returning, so the enclosing list tests against its own end tag again.
  openListEnds_.pop_back();
  AddSection();
  if (block->MyCell->Empty()) MarkEmpty(*block);
  props_.PopAProp(tag);
  cell_ = outer;
  // The end symbol is consumed only when it is this list's own, or when it made the list empty. A
  // terminator or an outer list's end tag stays current for the caller.
  if (empty || Sy() == endSy) NextSymbol();
}

// The end tag of a list that encloses the innermost one ("</ul>" in an OL
// inside a UL) closes the lists up to it; the end tag of a list that is not
// open is passed over.
bool THtmlParser::EndsOuterList(Symb sy) const {
  // back() needs a list open. In this file it is called only between the push and the pop in
  // DoLists.
  return sy != openListEnds_.back() &&
         std::find(openListEnds_.begin(), openListEnds_.end(), sy) != openListEnds_.end();
}

// Reads one item's content. It ends on a terminator or on any symbol it has no case for, such as
// the next LI or the list's end tag, and leaves that symbol for DoLists; the item's own end tag is
// never consumed here.
void THtmlParser::DoListItem(TListType kind, Symb sy, int number, const TSymbolSet& terminators, bool plain,
                             char numberType) {
  if (TooDeep()) return;
  DepthScope scope(depth_);
  const std::string tag = SymbolToTagName(sy);
  // A menu bar of items (li {display: inline}) runs on in one line: the
  // items share the list's paragraph, with no box or bullet of their own.
  const bool inlineItem = props_.PushNewProps(tag, &Attributes()).DisplayInline();
  TCellBasic* outer = cell_;
  if (inlineItem) {
    NewFontRun();
  } else {
    // listLevel_ gives the nesting depth of OL, UL, DIR and MENU lists around the item. Skipping
    // white space keeps blanks after the tag out of the item's text.
    OpenBlock<TBlockLI>(tag, &Attributes(), kind, numberType, plain, number, listLevel_);
    reader_.SkipWhiteSpace();
  }
  NextSymbol();
  // A P starts a paragraph only while some list is open; otherwise it falls to the break and ends
  // the item.
  const bool inList = openLists_ > 0;
  const TSymbolSet divisionTerminators = terminators | kListAndItemTags;
  while (!terminators[Sy()]) {
    const Symb current = Sy();
    if (IsTextLevel(current))
      DoTextAndFont(terminators);
    else if (current == PSy && inList)
      DoParagraph(terminators);
    else if (kListStarts[current])
      DoLists(current, terminators);
    else if (current == AddressSy || current == BlockQuoteSy || current == CenterSy || current == DivSy ||
             current == FormSy)
      DoDivision(divisionTerminators);
    else if (current == UnknownTagSymbol)
      NextSymbol();
    else
      break;
  }
  if (!inlineItem) AddSection();
  props_.PopAProp(tag);
  // Font runs on both sides set an inline item's text apart from its neighbours in the shared
  // paragraph.
  if (inlineItem) NewFontRun();
  // Restored so the next item opens in the list's cell, not inside this item's.
  cell_ = outer;
}

void THtmlParser::DoMap() {
  auto map = std::make_unique<TMapItem>();
  // The name is stored upper-cased.
  map->MapName = UpperCase(AttributeText(NameSy));
  NextSymbol();
  // A map without its end tag ends at the third symbol that is neither text
  // nor an area, and is dropped.
  int foreign = 0;
  while (Sy() != MapEndSy && Sy() != EndOfFileSymbol && foreign < 3) {
    if (Sy() == AreaSy)
      map->AddArea(Attributes());
    else if (Sy() != TextSymbol)
      ++foreign;
    if (foreign < 3) NextSymbol();
  }
  // Only a map closed by its end tag is kept.
  if (Sy() == MapEndSy) {
    list_.MapList.Add(std::move(map));
    NextSymbol();
  }
}

void THtmlParser::DoScript() {
  const std::string name = AttributeText(NameSy), language = AttributeText(LanguageSy);
  if (!list_.OnScript) {
    // The script text is still read past with a null target, so its body never reaches the parser
    // as markup.
    ReadScriptText(reader_, nullptr);
    NoteSymbolRead();
    return;
  }
  std::string script;
  ReadScriptText(reader_, &script);
  NoteSymbolRead();
  list_.OnScript(list_.TheOwner, name, language, script);
}

}  // namespace lark
