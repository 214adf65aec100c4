/*
 * ASCII-only text helpers: blank trimming, case folding and comparison, searching, integer and
 * float parsing, hex and percent encoding, and replacement. Folding goes through UpperChar and
 * LowerChar, never the locale, and case-insensitive search compares each window with SameText.
 * Every integer entry point goes through ParseInteger, which accepts one syntax at both widths and
 * differs only in the range passed; the Str forms raise EConvertError where the Try forms return
 * false.
 */
#include "platform/core/string_routines.h"

#include <charconv>
#include <limits>

#include "platform/core/exception.h"

namespace lark {
namespace {

// Taken as unsigned char so that bytes above 127 are not read as negative, and thus not as blanks;
// every control code counts as blank.
bool IsBlank(char c) { return static_cast<unsigned char>(c) <= ' '; }

char UpperChar(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }
char LowerChar(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

std::string_view SkipBlanks(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size() && IsBlank(s[i])) ++i;
  return s.substr(i);
}

// Parses the integer syntax of StrToInt into a 64-bit value; false on bad
// text or when the magnitude leaves the range [min, max].
bool ParseInteger(std::string_view text, std::int64_t min, std::int64_t max, std::int64_t& value) {
  // Only leading blanks are skipped; a trailing blank stops from_chars short of the end, so the
  // text fails.
  std::string_view s = SkipBlanks(text);
  bool negative = false;
  if (!s.empty() && (s[0] == '-' || s[0] == '+')) {
    negative = s[0] == '-';
    s.remove_prefix(1);
  }
  int base = 10;
  // The hex mark comes after the sign, so "-$1F" gives -31.
  if (!s.empty() && s[0] == '$') {
    base = 16;
    s.remove_prefix(1);
  } else if (s.size() > 1 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
    base = 16;
    s.remove_prefix(2);
  }
  if (s.empty()) return false;
  std::uint64_t magnitude = 0;
  // Read as unsigned so that the magnitude of the most negative value fits; from_chars takes no
  // sign here, so a second sign fails.
  auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), magnitude, base);
  if (error != std::errc() || end != s.data() + s.size()) return false;
  if (negative) {
    // The largest negative magnitude is computed as -(min+1)+1 without overflow: for int that is
    // 2147483647 + 1 = 2147483648, so "-2147483648" passes and "-2147483649" fails.
    if (magnitude > static_cast<std::uint64_t>(-(min + 1)) + 1) return false;
    // Negated as -(magnitude-1)-1 so that 2^63 never has to be held as a signed value.
    value = magnitude == 0 ? 0 : -static_cast<std::int64_t>(magnitude - 1) - 1;
  } else {
    if (magnitude > static_cast<std::uint64_t>(max)) return false;
    value = static_cast<std::int64_t>(magnitude);
  }
  return true;
}

[[noreturn]] void RaiseNotInteger(std::string_view s) {
  throw EConvertError("'" + std::string(s) + "' is not a valid integer value");
}

}  // namespace

std::string TrimLeft(std::string_view s) { return std::string(SkipBlanks(s)); }

std::string TrimRight(std::string_view s) {
  std::size_t n = s.size();
  while (n > 0 && IsBlank(s[n - 1])) --n;
  return std::string(s.substr(0, n));
}

std::string Trim(std::string_view s) { return TrimRight(SkipBlanks(s)); }

std::string UpperCase(std::string_view s) {
  std::string r(s);
  for (char& c : r) c = UpperChar(c);
  return r;
}

std::string LowerCase(std::string_view s) {
  std::string r(s);
  for (char& c : r) c = LowerChar(c);
  return r;
}

int CompareText(std::string_view a, std::string_view b) {
  const std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    // Both sides fold to upper case, so "_" (0x5F) sorts after every letter: "a_" against "ab"
    // compares 0x5F with 0x42 and gives 1.
    const auto ca = static_cast<unsigned char>(UpperChar(a[i]));
    const auto cb = static_cast<unsigned char>(UpperChar(b[i]));
    if (ca != cb) return ca < cb ? -1 : 1;
  }
  // On an equal common prefix the shorter string sorts first.
  return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

int CompareStr(std::string_view a, std::string_view b) {
  const int r = a.compare(b);  // char_traits<char> compares as unsigned char
  return r < 0 ? -1 : (r > 0 ? 1 : 0);
}

bool SameText(std::string_view a, std::string_view b) {
  // Unequal lengths are rejected before the byte loop runs.
  return a.size() == b.size() && CompareText(a, b) == 0;
}

std::size_t Pos(std::string_view sub, std::string_view s, std::size_t from) {
  if (sub.empty()) return std::string::npos;
  return s.find(sub, from);
}

std::size_t PosText(std::string_view sub, std::string_view s, std::size_t from) {
  if (sub.empty() || sub.size() > s.size()) return std::string::npos;
  // A from past the end fails the loop condition at once and gives npos.
  for (std::size_t i = from; i + sub.size() <= s.size(); ++i) {
    if (SameText(s.substr(i, sub.size()), sub)) return i;
  }
  return std::string::npos;
}

bool StartsText(std::string_view sub, std::string_view s) {
  return s.size() >= sub.size() && SameText(s.substr(0, sub.size()), sub);
}

std::string IntToStr(std::int64_t value) { return std::to_string(value); }

std::string IntToHex(std::int64_t value, int digits) {
  char buffer[16];
  // Sixteen bytes hold any 64-bit value in hex; the unsigned cast makes -1 come out as
  // FFFFFFFFFFFFFFFF.
  auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, static_cast<std::uint64_t>(value), 16);
  std::string hex = UpperCase(std::string_view(buffer, static_cast<std::size_t>(end - buffer)));
  // Padding only widens: IntToHex(255, 4) gives 00FF, and digits below the length removes nothing.
  if (static_cast<int>(hex.size()) < digits) hex.insert(0, static_cast<std::size_t>(digits) - hex.size(), '0');
  return hex;
}

bool TryStrToInt64(std::string_view s, std::int64_t& value) {
  return ParseInteger(s, std::numeric_limits<std::int64_t>::min(), std::numeric_limits<std::int64_t>::max(),
                      value);
}

bool TryStrToInt(std::string_view s, int& value) {
  std::int64_t wide = 0;
  if (!ParseInteger(s, std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), wide)) return false;
  // The cast cannot change the value, since ParseInteger already limited it to int's range.
  value = static_cast<int>(wide);
  return true;
}

int StrToInt(std::string_view s) {
  int value = 0;
  if (!TryStrToInt(s, value)) RaiseNotInteger(s);
  return value;
}

std::int64_t StrToInt64(std::string_view s) {
  std::int64_t value = 0;
  if (!TryStrToInt64(s, value)) RaiseNotInteger(s);
  return value;
}

int StrToIntDef(std::string_view s, int fallback) {
  int value = 0;
  return TryStrToInt(s, value) ? value : fallback;
}

bool TryStrToFloat(std::string_view text, double& value) {
  std::string_view s = SkipBlanks(text);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  bool negative = false;
  if (!s.empty() && (s[0] == '-' || s[0] == '+')) {
    negative = s[0] == '-';
    s.remove_prefix(1);
  }
  // from_chars would also take "inf" and "nan", which are not numbers here.
  if (s.empty() || !(s[0] == '.' || (s[0] >= '0' && s[0] <= '9'))) return false;
  double parsed = 0;
  // General format takes fixed and exponent forms, so " 1.5e3 " gives 1500; a leading "." is
  // allowed, so "-.5" gives -0.5.
  auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), parsed, std::chars_format::general);
  if (error != std::errc() || end != s.data() + s.size()) return false;
  value = negative ? -parsed : parsed;
  return true;
}

double StrToFloat(std::string_view s) {
  double value = 0;
  if (!TryStrToFloat(s, value)) throw EConvertError("'" + std::string(s) + "' is not a valid floating point value");
  return value;
}

std::string StringReplace(std::string_view s, std::string_view from, std::string_view to, ReplaceAll all,
                          IgnoreCase ignore_case) {
  std::string result;
  std::size_t start = 0;
  // An empty from is never found by Pos or PosText, so s comes back unchanged; "aXbx" with from
  // "x" and to "-" gives "aXb-", or "a-b-" with IgnoreCase::Yes.
  while (start <= s.size()) {
    const std::size_t at = ignore_case == IgnoreCase::Yes ? PosText(from, s, start) : Pos(from, s, start);
    if (at == std::string::npos) break;
    result.append(s.substr(start, at - start)).append(to);
    // Scanning resumes after the match, so inserted text is never searched again: "aa" with from
    // "a" and to "aa" gives "aaaa".
    start = at + from.size();
    if (all == ReplaceAll::No) break;
  }
  // Appends whatever follows the last match, or all of s when nothing matched.
  result.append(s.substr(std::min(start, s.size())));
  return result;
}

std::string QuotedStr(std::string_view s) {
  std::string r = "'";
  for (char c : s) {
    r += c;
    // Each quote is doubled: it's becomes 'it''s'.
    if (c == '\'') r += '\'';
  }
  return r + "'";
}

int HexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::string PercentEncode(std::string_view s, std::string_view alsoEscaped) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string encoded;
  // Reserved at the input size, the least the result can take.
  encoded.reserve(s.size());
  for (const char c : s) {
    const auto byte = static_cast<unsigned char>(c);
    // Printable ASCII other than space passes through unless listed in alsoEscaped; a space gives
    // %20 and byte 0xE9 gives %E9, high nibble first.
    if (byte > ' ' && byte < 0x7F && alsoEscaped.find(c) == std::string_view::npos) {
      encoded += c;
      continue;
    }
    encoded += '%';
    encoded += kHex[byte >> 4];
    encoded += kHex[byte & 0x0F];
  }
  return encoded;
}

}  // namespace lark
