/*
 * Converts between byte strings in a fixed set of code pages and Unicode code points, and finds
 * where characters start in such strings. Each public call first maps the caller's code page
 * through ResolveCodePage. UTF-8 is decoded and encoded directly; every other page goes through a
 * CodePageTable that is built once from iconv and then shared. Malformed UTF-8 bytes decode one at
 * a time as Windows-1252, other undecodable input decodes to U+FFFD, and a code point a page
 * cannot hold encodes as "?". The boundary queries reuse the decoders, so they agree with
 * DecodeChar about where each character starts.
 */
#include "platform/core/code_page.h"

#include <iconv.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>

namespace lark {

namespace {

// Returned for bytes a table cannot map, for a lead byte with no valid trail, and whenever iconv
// does not produce exactly one character.
constexpr char32_t kReplacement = 0xFFFD;
// What every encode path returns for an invalid code point or one the target page lacks, so each
// input character gives at least one byte.
constexpr char kUnrepresentable[] = "?";

// Windows-1252 in 0x80..0x9F, where it differs from Latin-1. The five bytes
// that 1252 leaves undefined decode to U+FFFD.
constexpr std::array<char32_t, 32> kWindows1252High = {
    0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0xFFFD, 0x017D, 0xFFFD,
    0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0x017E, 0x0178};

// Bytes outside 0x80..0x9F map to the code point of equal value, as in Latin-1; for example 0xE9
// gives U+00E9.
char32_t Windows1252(unsigned char byte) {
  if (byte >= 0x80 && byte < 0xA0) return kWindows1252High[byte - 0x80];
  return byte;
}

bool IsContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// Length of the valid UTF-8 sequence at `pos`, or 0 when there is none
// (overlong forms, surrogates and values above U+10FFFF are not valid).
std::size_t Utf8SequenceLength(std::string_view text, std::size_t pos, char32_t& codePoint) {
  // Reads byte i of the sequence as unsigned; bytes after the lead are read only once the
  // remaining-length check below has passed.
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[pos + i]); };
  const unsigned char lead = byte(0);
  std::size_t length;
  // Example: E0 9F BF would spell U+07FF in three bytes, an overlong form; raising low to 0xA0 for
  // lead E0 rejects it at the second byte.
  unsigned char low = 0x80, high = 0xBF;  // range of the second byte
  // C0 and C1 are left out because they could only spell code points below U+0080.
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    codePoint = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    codePoint = lead & 0x0F;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    codePoint = lead & 0x07;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  // Checked before any continuation byte is read, so a sequence cut off by the end of text yields
  // 0 instead of reading past it.
  if (text.size() - pos < length) return 0;
  if (byte(1) < low || byte(1) > high) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    if (!IsContinuation(byte(i))) return 0;
    // Example: E2 82 AC starts at 0x2, becomes (0x2<<6)|0x02 = 0x82, then (0x82<<6)|0x2C = 0x20AC.
    codePoint = (codePoint << 6) | (byte(i) & 0x3F);
  }
  return length;
}

// Gives the byte length consumed and the code point; text[pos] must exist, which DecodeChar
// checks.
DecodedChar DecodeUtf8(std::string_view text, std::size_t pos) {
  const auto lead = static_cast<unsigned char>(text[pos]);
  if (lead < 0x80) return {1, lead};
  char32_t codePoint = 0;
  if (const std::size_t length = Utf8SequenceLength(text, pos, codePoint)) return {length, codePoint};
  // A byte that starts no valid sequence is read alone as Windows-1252, so decoding always
  // advances by at least one byte.
  return {1, Windows1252(lead)};
}

// Callers pass only values IsEncodable accepts; for example U+00E9 takes the two-byte branch and
// gives C3 A9.
std::string EncodeUtf8(char32_t c) {
  std::string out;
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
  return out;
}

// Rejects UTF-16 surrogate values and anything above U+10FFFF, which have no UTF-8 form.
bool IsEncodable(char32_t c) { return c <= 0x10FFFF && (c < 0xD800 || c > 0xDFFF); }

// An iconv conversion descriptor, closed with its owner.
class Iconv {
 public:
  // iconv_open returns (iconv_t)-1 for a name it does not know; ok() reports that, and the
  // destructor then skips iconv_close.
  Iconv(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
  ~Iconv() {
    if (ok()) iconv_close(cd_);
  }
  Iconv(const Iconv&) = delete;
  Iconv& operator=(const Iconv&) = delete;

  [[nodiscard]] bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

  // Converts all of `in`, flushing any state; false when iconv refuses it.
  bool Convert(const char* in, std::size_t inLength, char* out, std::size_t& outLength) {
    // Resets the shift state because one descriptor is reused for every byte while a table is
    // built, and an earlier conversion must not affect this one.
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    char* inPtr = const_cast<char*>(in);
    char* outPtr = out;
    std::size_t outLeft = outLength;
    // Input left over counts as failure even when iconv reports success, so a partial conversion
    // is never taken as whole.
    if (iconv(cd_, &inPtr, &inLength, &outPtr, &outLeft) == static_cast<std::size_t>(-1) ||
        inLength != 0)
      return false;
    // The flush call writes any final shift sequence a stateful target needs.
    if (iconv(cd_, nullptr, nullptr, &outPtr, &outLeft) == static_cast<std::size_t>(-1)) return false;
    // On return outLength holds the bytes written, not the room given.
    outLength -= outLeft;
    return true;
  }

 private:
  iconv_t cd_;
};

// Decodes bytes that should form exactly one character; U+FFFD otherwise.
char32_t DecodeOne(Iconv& toUtf32, const char* bytes, std::size_t length) {
  // Input that yields two characters fits here and fails the length check below; input that yields
  // more fails inside iconv; both give U+FFFD.
  char32_t out[2];
  std::size_t outLength = sizeof out;
  if (!toUtf32.Convert(bytes, length, reinterpret_cast<char*>(out), outLength) ||
      outLength != sizeof(char32_t))
    return kReplacement;
  return out[0];
}

// One supported code page: its number, the name given to iconv, and for double-byte pages the lead
// and trail predicates, which are both null for single-byte pages.
struct CodePageInfo {
  int Number;
  const char* IconvName;
  // Double-byte code pages: which bytes lead and which may follow a lead.
  bool (*IsLead)(unsigned char);
  bool (*IsTrail)(unsigned char);
};

bool InRange(unsigned char b, unsigned lo, unsigned hi) { return b >= lo && b <= hi; }

// ResolveCodePage sends any number not listed here (other than its aliases) to SystemCodePage.
// TableFor sizes its slot array from this table.
const std::array<CodePageInfo, 33> kCodePages = {{
    {437, "CP437", nullptr, nullptr},
    {874, "CP874", nullptr, nullptr},
    {932, "CP932", [](unsigned char b) { return InRange(b, 0x81, 0x9F) || InRange(b, 0xE0, 0xFC); },
     [](unsigned char b) { return InRange(b, 0x40, 0x7E) || InRange(b, 0x80, 0xFC); }},
    {936, "CP936", [](unsigned char b) { return InRange(b, 0x81, 0xFE); },
     [](unsigned char b) { return InRange(b, 0x40, 0x7E) || InRange(b, 0x80, 0xFE); }},
    {949, "CP949", [](unsigned char b) { return InRange(b, 0x81, 0xFE); },
     [](unsigned char b) {
       return InRange(b, 0x41, 0x5A) || InRange(b, 0x61, 0x7A) || InRange(b, 0x81, 0xFE);
     }},
    {950, "CP950", [](unsigned char b) { return InRange(b, 0x81, 0xFE); },
     [](unsigned char b) { return InRange(b, 0x40, 0x7E) || InRange(b, 0xA1, 0xFE); }},
    {1250, "CP1250", nullptr, nullptr},
    {1251, "CP1251", nullptr, nullptr},
    {1252, "CP1252", nullptr, nullptr},
    {1253, "CP1253", nullptr, nullptr},
    {1254, "CP1254", nullptr, nullptr},
    {1255, "CP1255", nullptr, nullptr},
    {1256, "CP1256", nullptr, nullptr},
    {1257, "CP1257", nullptr, nullptr},
    {1258, "CP1258", nullptr, nullptr},
    {1361, "JOHAB",
     [](unsigned char b) { return InRange(b, 0x84, 0xD3) || InRange(b, 0xD8, 0xDE) || InRange(b, 0xE0, 0xF9); },
     [](unsigned char b) { return InRange(b, 0x31, 0x7E) || InRange(b, 0x81, 0xFE); }},
    {10000, "MACINTOSH", nullptr, nullptr},
    {CP_KOI8_R, "KOI8-R", nullptr, nullptr},
    {CP_KOI8_U, "KOI8-U", nullptr, nullptr},
    {CodePageOfIso8859(2), "ISO-8859-2", nullptr, nullptr},
    {CodePageOfIso8859(3), "ISO-8859-3", nullptr, nullptr},
    {CodePageOfIso8859(4), "ISO-8859-4", nullptr, nullptr},
    {CodePageOfIso8859(5), "ISO-8859-5", nullptr, nullptr},
    {CodePageOfIso8859(6), "ISO-8859-6", nullptr, nullptr},
    {CodePageOfIso8859(7), "ISO-8859-7", nullptr, nullptr},
    {CodePageOfIso8859(8), "ISO-8859-8", nullptr, nullptr},
    {CodePageOfIso8859(9), "ISO-8859-9", nullptr, nullptr},
    {CodePageOfIso8859(10), "ISO-8859-10", nullptr, nullptr},
    {CodePageOfIso8859(11), "ISO-8859-11", nullptr, nullptr},
    {CodePageOfIso8859(13), "ISO-8859-13", nullptr, nullptr},
    {CodePageOfIso8859(14), "ISO-8859-14", nullptr, nullptr},
    {CodePageOfIso8859(15), "ISO-8859-15", nullptr, nullptr},
    {CodePageOfIso8859(16), "ISO-8859-16", nullptr, nullptr},
}};

// Linear search; null when the page is not listed.
const CodePageInfo* FindInfo(int codePage) {
  for (const CodePageInfo& info : kCodePages)
    if (info.Number == codePage) return &info;
  return nullptr;
}

// Decoding tables of one code page, built whole on first use and never
// changed afterwards, so readers need no lock.
class CodePageTable {
 public:
  // Fills all 256 single-byte entries and, for each lead byte of a double-byte page, a 256-entry
  // row. If iconv cannot open the page, bytes below 0x80 map to themselves and all others to
  // U+FFFD.
  explicit CodePageTable(const CodePageInfo& info) : info_(info) {
    Iconv toUtf32("UTF-32LE", info.IconvName);
    for (unsigned b = 0; b < 256; ++b) {
      const char byte = static_cast<char>(b);
      single_[b] = toUtf32.ok() ? DecodeOne(toUtf32, &byte, 1) : (b < 0x80 ? b : kReplacement);
      // Non-lead bytes keep an empty double_ slot, which Decode uses to tell a one-byte character
      // from a lead.
      if (!IsDoubleByte() || !info.IsLead(static_cast<unsigned char>(b))) continue;
      auto row = std::make_unique<std::array<char32_t, 256>>();
      for (unsigned t = 0; t < 256; ++t) {
        // Each lead and trail pair is converted as one two-byte string; trail bytes the predicate
        // rejects are never sent to iconv and stay U+FFFD.
        const char pair[2] = {byte, static_cast<char>(t)};
        (*row)[t] = toUtf32.ok() && info.IsTrail(static_cast<unsigned char>(t))
                        ? DecodeOne(toUtf32, pair, 2)
                        : kReplacement;
      }
      double_[b] = std::move(row);
    }
  }

  [[nodiscard]] bool IsDoubleByte() const { return info_.IsLead != nullptr; }

  // pos must lie inside text.
  DecodedChar Decode(std::string_view text, std::size_t pos) const {
    const auto lead = static_cast<unsigned char>(text[pos]);
    if (!double_[lead]) return {1, single_[lead]};
    // A lead at the end of text, or followed by a byte that cannot trail it, gives one replacement
    // of length 1, so the next byte is decoded afresh rather than swallowed.
    if (pos + 1 >= text.size()) return {1, kReplacement};
    const auto trail = static_cast<unsigned char>(text[pos + 1]);
    if (!info_.IsTrail(trail)) return {1, kReplacement};
    return {2, (*double_[lead])[trail]};
  }

  // For single-byte pages the reverse lookup scans single_ and returns the lowest byte whose entry
  // equals c.
  std::string Encode(char32_t c) const {
    if (IsDoubleByte()) return EncodeThroughIconv(c);
    for (unsigned b = 0; b < 256; ++b)
      if (single_[b] == c) return std::string(1, static_cast<char>(b));
    return kUnrepresentable;
  }

 private:
  // Double-byte pages keep no reverse table, so each call opens a fresh descriptor and hands the
  // char32_t's four bytes to iconv as UTF-32LE.
  std::string EncodeThroughIconv(char32_t c) const {
    Iconv fromUtf32(info_.IconvName, "UTF-32LE");
    char out[16];
    std::size_t outLength = sizeof out;
    // An unusable descriptor, a refused conversion, or empty output all give "?".
    if (!fromUtf32.ok() ||
        !fromUtf32.Convert(reinterpret_cast<const char*>(&c), sizeof c, out, outLength) ||
        outLength == 0)
      return kUnrepresentable;
    return std::string(out, outLength);
  }

  // Refers into kCodePages, which outlives every table.
  const CodePageInfo& info_;
  std::array<char32_t, 256> single_{};
  // A row exists only for the lead bytes of a double-byte page; a null row marks a byte that is a
  // whole character.
  std::array<std::unique_ptr<std::array<char32_t, 256>>, 256> double_;
};

// Tables by position in kCodePages; built once under the lock, then read
// through an atomic pointer without it.
const CodePageTable* TableFor(int codePage) {
  // One slot per kCodePages entry, null until that page's table is built.
  static std::array<std::atomic<const CodePageTable*>, kCodePages.size()> tables{};
  static std::mutex buildLock;
  const CodePageInfo* info = FindInfo(codePage);
  if (!info) return nullptr;
  // The slot index is the entry's position, taken from its address within kCodePages.
  auto& slot = tables[static_cast<std::size_t>(info - kCodePages.data())];
  // The acquire load pairs with the release store below, so a reader that sees the pointer also
  // sees the fully built table.
  if (const CodePageTable* table = slot.load(std::memory_order_acquire)) return table;
  std::lock_guard<std::mutex> lock(buildLock);
  // Checked again under the lock because another thread may have built the table between the first
  // load and locking; the mutex already orders this load, so relaxed is enough.
  if (const CodePageTable* table = slot.load(std::memory_order_relaxed)) return table;
  // Tables live as long as the program: they are shared by every run of text.
  const auto* table = new CodePageTable(*info);
  slot.store(table, std::memory_order_release);
  return table;
}

}  // namespace

// Always UTF-8, so CP_ACP and every unlisted page decode as UTF-8.
int SystemCodePage() { return CP_UTF8; }

// Turns aliases into concrete pages, leaves listed pages as they are, and sends anything else to
// the system page.
int ResolveCodePage(int codePage) {
  switch (codePage) {
    case CP_ACP: return SystemCodePage();
    case CP_UTF8: return CP_UTF8;  // the common case, without a table search
    case CP_OEMCP: return 437;
    case CP_MACCP: return 10000;
    // Pages that name Latin-1 mean Windows-1252, as every browser reads them.
    case CP_ISO_8859_1: return 1252;
    default: return FindInfo(codePage) ? codePage : SystemCodePage();
  }
}

// True only for listed entries that have a lead predicate; aliases such as CP_OEMCP are not
// resolved here and give false.
bool IsDoubleByteCodePage(int codePage) {
  const CodePageInfo* info = FindInfo(codePage);
  return info && info->IsLead;
}

namespace {

// DecodeChar for a code page already resolved, so that whole runs resolve once.
DecodedChar DecodeResolved(std::string_view text, std::size_t pos, int resolved) {
  const auto byte = static_cast<unsigned char>(text[pos]);
  if (resolved == CP_UTF8) return DecodeUtf8(text, pos);
  // Every code page here but Johab keeps ASCII as it is.
  if (byte < 0x80 && resolved != 1361) return {1, byte};
  // resolved is a kCodePages number here, since everything else was resolved to CP_UTF8, so
  // TableFor finds an entry.
  return TableFor(resolved)->Decode(text, pos);
}

}  // namespace

// Past the end gives a value-initialized DecodedChar.
DecodedChar DecodeChar(std::string_view text, std::size_t pos, int codePage) {
  if (pos >= text.size()) return {};
  return DecodeResolved(text, pos, ResolveCodePage(codePage));
}

// starts, when given, gets the byte offset of each decoded character, one per element of the
// result; the page is resolved once for the whole run.
std::u32string DecodeToUtf32(std::string_view text, int codePage, std::vector<std::size_t>* starts) {
  std::u32string out;
  // An upper bound, since every character uses at least one byte.
  out.reserve(text.size());
  if (starts) starts->clear();
  const int resolved = ResolveCodePage(codePage);
  for (std::size_t pos = 0; pos < text.size();) {
    const DecodedChar c = DecodeResolved(text, pos, resolved);
    if (starts) starts->push_back(pos);
    out += c.CodePoint;
    pos += c.Length;
  }
  return out;
}

std::u16string DecodeToUtf16(std::string_view text, int codePage) {
  std::u16string out;
  out.reserve(text.size());
  const int resolved = ResolveCodePage(codePage);
  for (std::size_t pos = 0; pos < text.size();) {
    const DecodedChar c = DecodeResolved(text, pos, resolved);
    if (c.CodePoint >= 0x10000) {
      // Example: U+1F600 minus 0x10000 is 0xF600; 0xF600>>10 = 0x3D gives 0xD83D, and 0xF600 &
      // 0x3FF = 0x200 gives 0xDE00.
      out += static_cast<char16_t>(0xD800 + ((c.CodePoint - 0x10000) >> 10));
      out += static_cast<char16_t>(0xDC00 + ((c.CodePoint - 0x10000) & 0x3FF));
    } else {
      out += static_cast<char16_t>(c.CodePoint);
    }
    pos += c.Length;
  }
  return out;
}

// Resolves the page on every call; EncodeUtf32 and EncodeUtf16 call this once per character.
std::string EncodeChar(char32_t codePoint, int codePage) {
  if (!IsEncodable(codePoint)) return kUnrepresentable;
  const int resolved = ResolveCodePage(codePage);
  if (resolved == CP_UTF8) return EncodeUtf8(codePoint);
  // The same ASCII shortcut as decoding, with the same Johab exception.
  if (codePoint < 0x80 && resolved != 1361) return std::string(1, static_cast<char>(codePoint));
  return TableFor(resolved)->Encode(codePoint);
}

std::string EncodeUtf32(std::u32string_view text, int codePage) {
  std::string out;
  out.reserve(text.size());
  // Each code point is encoded on its own; one that cannot be represented becomes "?" in place.
  for (char32_t c : text) out += EncodeChar(c, codePage);
  return out;
}

std::string EncodeUtf16(std::u16string_view text, int codePage) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    char32_t c = text[i];
    const bool highSurrogate = c >= 0xD800 && c <= 0xDBFF;
    if (highSurrogate && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
      // Example: D83D DE00 gives 0x10000 + (0x3D<<10) + 0x200 = 0x1F600.
      c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      ++i;
    }
    out += EncodeChar(c, codePage);  // a lone surrogate becomes "?"
  }
  return out;
}

bool IsCharBoundary(std::string_view text, std::size_t pos, int codePage) {
  // Offset 0 and text.size() are boundaries; anything past the end is not.
  if (pos == 0 || pos >= text.size()) return pos <= text.size();
  return FloorCharBoundary(text, pos, codePage) == pos;
}

// Returns the start of the character covering pos, or text.size() when pos is at or past the end.
std::size_t FloorCharBoundary(std::string_view text, std::size_t pos, int codePage) {
  if (pos >= text.size()) return text.size();
  const int resolved = ResolveCodePage(codePage);
  if (resolved == CP_UTF8) {
    // A valid sequence never holds a lead byte past its first, so the only
    // character that can cover `pos` starts at most three bytes before it.
    for (std::size_t back = 1; back <= 3 && back <= pos; ++back) {
      char32_t ignored;
      const std::size_t length = Utf8SequenceLength(text, pos - back, ignored);
      // length > back means the sequence starting back bytes earlier reaches over pos. Example:
      // with E2 82 AC at 0..2 and pos 2, back 1 finds 82 (length 0), back 2 finds E2 with length 3
      // > 2, so 0 is returned.
      if (length > back) return pos - back;
    }
    // No valid sequence covers pos, so it is a boundary of its own, as DecodeUtf8 reads such bytes
    // one at a time.
    return pos;
  }
  // In a single-byte code page every byte is a character.
  if (!IsDoubleByteCodePage(resolved)) return pos;
  // Double-byte text has no self-synchronising bytes: walk from the start.
  std::size_t start = 0;
  while (start < pos) {
    // Each call costs time linear in pos.
    const std::size_t next = start + DecodeResolved(text, start, resolved).Length;
    // The character starting at start reaches over pos, so start is the answer.
    if (next > pos) break;
    start = next;
  }
  return start;
}

// The start of the character after the one covering pos, or text.size() when pos is at or past the
// end.
std::size_t NextCharBoundary(std::string_view text, std::size_t pos, int codePage) {
  if (pos >= text.size()) return text.size();
  const std::size_t start = FloorCharBoundary(text, pos, codePage);
  return start + DecodeChar(text, start, codePage).Length;
}

}  // namespace lark
