/*
 * Converts Japanese text to Shift-JIS. HasJisEscape spots a 7-bit JIS page by its escapes into
 * double-byte mode. JisToShiftJis builds a new string and tracks the mode the escapes set, while
 * EucJpToShiftJis rewrites pairs in place from an offset. Both send each two-byte character
 * through the one row and cell formula in JisPairToShiftJis.
 */
#include "reader/japanese_conversion.h"

namespace lark {

namespace {

constexpr char kEsc = '\x1B';

// The Shift-JIS pair of a JIS row and cell (each 0x21..0x7E).
void JisPairToShiftJis(unsigned row, unsigned cell, char& first, char& second) {
  // Two rows share each lead byte, and odd and even rows differ in the trail byte. Row 0x30, cell
  // 0x21 gives 0x18 + 0x70 = 0x88 and 0x21 + 0x7E = 0x9F; row 0x21, cell 0x21 gives 0x81 and 0x21
  // + 0x1F = 0x40.
  first = static_cast<char>(((row + 1) >> 1) + (row < 0x5F ? 0x70 : 0xB0));
  if (row & 1)
    second = static_cast<char>(cell + (cell < 0x60 ? 0x1F : 0x20));
  else
    second = static_cast<char>(cell + 0x7E);
}

bool IsJisByte(unsigned char b) { return b >= 0x21 && b <= 0x7E; }

}  // namespace

bool HasJisEscape(std::string_view text) {
  return text.find("\x1B$@") != std::string_view::npos || text.find("\x1B$B") != std::string_view::npos;
}

std::string JisToShiftJis(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  bool doubleByte = false;
  for (std::size_t i = 0; i < text.size();) {
    // An escape is taken only when both bytes after ESC exist; a cut escape at the end falls
    // through and is copied.
    if (text[i] == kEsc && i + 2 < text.size()) {
      const std::string_view escape = text.substr(i + 1, 2);
      // "(B" and "(J" return to single-byte mode, while "$@" and "$B" enter double-byte mode. Any
      // other escape is copied byte by byte and leaves the mode as it was.
      if (escape == "(B" || escape == "(J" || escape == "$@" || escape == "$B") {
        doubleByte = escape[0] == '$';
        i += 3;
        continue;
      }
    }
    const auto b = static_cast<unsigned char>(text[i]);
    // Both bytes must be in 0x21..0x7E. A line end inside double-byte mode is copied alone, and
    // the mode stays on for the next line.
    if (doubleByte && i + 1 < text.size() && IsJisByte(b) && IsJisByte(static_cast<unsigned char>(text[i + 1]))) {
      char first, second;
      JisPairToShiftJis(b, static_cast<unsigned char>(text[i + 1]), first, second);
      out += first;
      out += second;
      i += 2;
      continue;
    }
    out += text[i++];
  }
  return out;
}

void EucJpToShiftJis(std::string& text, std::size_t from) {
  for (std::size_t i = from; i < text.size();) {
    const auto b = static_cast<unsigned char>(text[i]);
    // A 0 stands in past the end, so a high last byte fails the test below and stays.
    const auto next = i + 1 < text.size() ? static_cast<unsigned char>(text[i + 1]) : 0u;
    if (b >= 0xA1 && next >= 0xA1) {
      // The high bits are stripped to give the JIS row and cell: 0xB0 0xA1 becomes row 0x30, cell
      // 0x21, which is written back as 0x88 0x9F. The length never changes, so the offsets the
      // reader holds stay valid.
      JisPairToShiftJis(b & 0x7Fu, next & 0x7Fu, text[i], text[i + 1]);
      i += 2;
    } else {
      ++i;
    }
  }
}

}  // namespace lark
