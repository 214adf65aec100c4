/*
 * Maps upper-case tag and attribute names to symbols, and tag symbols back to names. Each name
 * table gets a hashed NameIndex, built on the first lookup as a function-local static. The reverse
 * lookups scan kTags in order, so the first entry holding a symbol answers. Tag entries without an
 * end tag leave End empty.
 */
#include "reader/tag_symbols.h"

#include <array>
#include <cstdint>

#include "platform/core/string_routines.h"

namespace lark {

namespace {

// Searched in this order; the names with end tags come first.
constexpr std::array<TagSymbols, 71> kTags = {{
    {"HTML", HtmlSy, HtmlEndSy}, {"TITLE", TitleSy, TitleEndSy}, {"BODY", BodySy, BodyEndSy},
    {"HEAD", HeadSy, HeadEndSy}, {"B", BSy, BEndSy}, {"I", ISy, IEndSy},
    {"H", HeadingSy, HeadingEndSy}, {"EM", EmSy, EmEndSy}, {"STRONG", StrongSy, StrongEndSy},
    {"U", USy, UEndSy}, {"CITE", CiteSy, CiteEndSy}, {"VAR", VarSy, VarEndSy},
    {"TT", TTSy, TTEndSy}, {"CODE", CodeSy, CodeEndSy}, {"KBD", KbdSy, KbdEndSy},
    {"SAMP", SampSy, SampEndSy}, {"OL", OLSy, OLEndSy}, {"UL", ULSy, ULEndSy},
    {"DIR", DirSy, DirEndSy}, {"MENU", MenuSy, MenuEndSy}, {"DL", DLSy, DLEndSy},
    {"A", ASy, AEndSy}, {"ADDRESS", AddressSy, AddressEndSy},
    {"BLOCKQUOTE", BlockQuoteSy, BlockQuoteEndSy}, {"PRE", PreSy, PreEndSy},
    {"CENTER", CenterSy, CenterEndSy}, {"TABLE", TableSy, TableEndSy}, {"TD", TDSy, TDEndSy},
    {"TH", THSy, THEndSy}, {"CAPTION", CaptionSy, CaptionEndSy}, {"FORM", FormSy, FormEndSy},
    {"TEXTAREA", TextAreaSy, TextAreaEndSy}, {"SELECT", SelectSy, SelectEndSy},
    {"OPTION", OptionSy, OptionEndSy}, {"FONT", FontSy, FontEndSy}, {"SUB", SubSy, SubEndSy},
    {"SUP", SupSy, SupEndSy}, {"BIG", BigSy, BigEndSy}, {"SMALL", SmallSy, SmallEndSy},
    {"P", PSy, PEndSy}, {"MAP", MapSy, MapEndSy}, {"FRAMESET", FrameSetSy, FrameSetEndSy},
    {"NOFRAMES", NoFramesSy, NoFramesEndSy}, {"SCRIPT", ScriptSy, ScriptEndSy},
    {"DIV", DivSy, DivEndSy}, {"S", SSy, SEndSy}, {"STRIKE", StrikeSy, StrikeEndSy},
    {"TR", TRSy, TREndSy}, {"NOBR", NoBrSy, NoBrEndSy}, {"STYLE", StyleSy, StyleEndSy},
    {"SPAN", SpanSy, SpanEndSy}, {"BUTTON", ButtonSy, ButtonEndSy},
    {"LI", LISy, {}}, {"BR", BRSy, {}}, {"HR", HRSy, {}}, {"DD", DDSy, {}}, {"DT", DTSy, {}},
    {"IMG", ImageSy, {}}, {"BASE", BaseSy, {}}, {"INPUT", InputSy, {}},
    {"SELECTED", SelectedSy, {}}, {"BASEFONT", BaseFontSy, {}}, {"AREA", AreaSy, {}},
    {"FRAME", FrameSy, {}}, {"PAGE", PageSy, {}}, {"BGSOUND", BgSoundSy, {}}, {"WRAP", WrapSy, {}},
    {"META", MetaSy, {}}, {"PANEL", PanelSy, {}}, {"WBR", WbrSy, {}}, {"LINK", LinkSy, {}},
}};

// The attribute table's entry. NameIndex reads the Name field of either table's entries.
struct AttributeEntry {
  std::string_view Name;
  Symb Symbol;
};

// Separate from the tag index, so names in both tables, such as STYLE or TITLE, do not collide.
constexpr std::array<AttributeEntry, 73> kAttributes = {{
    {"HREF", HrefSy}, {"NAME", NameSy}, {"SRC", SrcSy}, {"ALT", AltSy}, {"ALIGN", AlignSy},
    {"TEXT", TextSy}, {"BGCOLOR", BGColorSy}, {"LINK", LinkSy}, {"BACKGROUND", BackgroundSy},
    {"COLSPAN", ColSpanSy}, {"ROWSPAN", RowSpanSy}, {"BORDER", BorderSy},
    {"CELLPADDING", CellPaddingSy}, {"CELLSPACING", CellSpacingSy}, {"VALIGN", VAlignSy},
    {"WIDTH", WidthSy}, {"START", StartSy}, {"VALUE", ValueSy}, {"TYPE", TypeSy},
    {"CHECKBOX", CheckBoxSy}, {"RADIO", RadioSy}, {"METHOD", MethodSy}, {"ACTION", ActionSy},
    {"CHECKED", CheckedSy}, {"SIZE", SizeSy}, {"MAXLENGTH", MaxLengthSy}, {"COLS", ColsSy},
    {"ROWS", RowsSy}, {"MULTIPLE", MultipleSy}, {"SELECTED", SelectedSy}, {"FACE", FaceSy},
    {"COLOR", ColorSy}, {"TRANSP", TranspSy}, {"CLEAR", ClearSy}, {"ISMAP", IsMapSy},
    {"BORDERCOLOR", BorderColorSy}, {"USEMAP", UseMapSy}, {"SHAPE", ShapeSy},
    {"COORDS", CoordsSy}, {"NOHREF", NoHrefSy}, {"HEIGHT", HeightSy}, {"PLAIN", PlainSy},
    {"TARGET", TargetSy}, {"NORESIZE", NoResizeSy}, {"SCROLLING", ScrollingSy},
    {"HSPACE", HSpaceSy}, {"LANGUAGE", LanguageSy}, {"FRAMEBORDER", FrameBorderSy},
    {"MARGINWIDTH", MarginWidthSy}, {"MARGINHEIGHT", MarginHeightSy}, {"LOOP", LoopSy},
    {"ONCLICK", OnClickSy}, {"WRAP", WrapSy}, {"NOSHADE", NoShadeSy}, {"HTTP-EQUIV", HttpEqSy},
    {"CONTENT", ContentSy}, {"ENCTYPE", EncTypeSy}, {"VLINK", VLinkSy}, {"OLINK", OLinkSy},
    {"ACTIVE", ActiveSy}, {"VSPACE", VSpaceSy}, {"CLASS", ClassSy}, {"ID", IDSy},
    {"STYLE", StyleSy}, {"REL", RelSy}, {"REV", RevSy}, {"NOWRAP", NoWrapSy},
    {"BORDERCOLORLIGHT", BorderColorLightSy}, {"BORDERCOLORDARK", BorderColorDarkSy},
    {"CHARSET", CharSetSy}, {"RATIO", RatioSy}, {"TITLE", TitleSy}, {"MEDIA", MediaSy},
}};

// An index over a name table: open addressing over slots that hold the
// names themselves, so a lookup touches one small block of memory. A name is
// entered only the first time it occurs, so a lookup answers as a search of
// the table in order would.
template <typename TableEntry>
class NameIndex {
 public:
  template <std::size_t N>
  explicit NameIndex(const std::array<TableEntry, N>& table) {
    // The table fills fewer than half of the slots (73 of 256 at most), so some slot is always
    // empty and each probe ends.
    static_assert(N < kSlots / 2, "keep the index sparse");
    for (const TableEntry& entry : table) {
      // Skipping a name already entered keeps the first entry, as an in-order search would.
      if (Find(entry.Name)) continue;
      std::size_t i = Hash(entry.Name);
      while (slots_[i].Found) i = (i + 1) % kSlots;
      Slot& slot = slots_[i];
      entry.Name.copy(slot.Name, kLongest);
      slot.Length = static_cast<std::uint8_t>(entry.Name.size());
      // Points into the table, which is static and outlives the index.
      slot.Found = &entry;
    }
  }

  [[nodiscard]] const TableEntry* Find(std::string_view name) const {
    // An empty name must be turned away before Hash, which reads its first character.
    if (name.empty() || name.size() > kLongest) return nullptr;
    for (std::size_t i = Hash(name);; i = (i + 1) % kSlots) {
      const Slot& slot = slots_[i];
      // An empty slot ends the probe: the name was never entered.
      if (!slot.Found) return nullptr;
      if (slot.Length == name.size() && Same(slot.Name, name)) return slot.Found;
    }
  }

 private:
  static constexpr std::size_t kSlots = 256;
  // The longest name in either table.
  static constexpr std::size_t kLongest = 16;  // BORDERCOLORLIGHT

  struct Slot {
    // Not zero-terminated; Length gives the size.
    char Name[kLongest] = {};
    std::uint8_t Length = 0;
    const TableEntry* Found = nullptr;
  };

  static std::size_t Hash(std::string_view name) {
    const auto at = [&](std::size_t i) { return static_cast<std::size_t>(static_cast<unsigned char>(name[i])); };
    // Uses the length and the first, last and middle characters. "TD": 2*37 + 'T'(84)*11 +
    // 'D'(68)*5 + 'D'(68) = 1406, and 1406 % 256 = 126.
    return (name.size() * 37 + at(0) * 11 + at(name.size() - 1) * 5 + at(name.size() / 2)) % kSlots;
  }
  // Table names are short: a plain loop beats a call to memcmp.
  static bool Same(const char* slotName, std::string_view name) {
    // The lengths are already known to match, so only `name.size()` characters are compared.
    for (std::size_t i = 0; i < name.size(); ++i)
      if (slotName[i] != name[i]) return false;
    return true;
  }

  // Zero-initialised, so every Found starts null and every slot starts empty.
  std::array<Slot, kSlots> slots_{};
};

const TagSymbols* FindTag(std::string_view upperName) {
  // Built on the first call; C++ initialises a local static only once, even across threads.
  static const NameIndex<TagSymbols> index(kTags);
  return index.Find(upperName);
}

}  // namespace

const TagSymbols* LookupTag(std::string_view upperName) { return FindTag(upperName); }

Symb LookupAttribute(std::string_view upperName) {
  static const NameIndex<AttributeEntry> index(kAttributes);
  const AttributeEntry* entry = index.Find(upperName);
  // Unknown names give UnknownAttributeSymbol rather than a null entry.
  return entry ? entry->Symbol : UnknownAttributeSymbol;
}

std::string SymbolToTagName(Symb sy) {
  // A linear scan of kTags in order. HeadingSy gives "h", not a numbered name.
  for (const TagSymbols& entry : kTags)
    if (entry.Start == sy) return LowerCase(entry.Name);
  return {};
}

std::string EndSymbolToTagName(Symb sy) {
  // Entries with no end tag hold an empty End, which never equals a symbol.
  for (const TagSymbols& entry : kTags)
    if (entry.End == sy) return LowerCase(entry.Name);
  return {};
}

std::optional<Symb> StartToEndSymbol(Symb sy) {
  for (const TagSymbols& entry : kTags)
    if (entry.Start == sy) return entry.End;
  return std::nullopt;
}

}  // namespace lark
