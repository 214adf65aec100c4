#pragma once

#include <cstdint>

#include "html/id_object.h"

namespace lark {

class TSection;

// An ID or anchor name on an element inside running text (A, SPAN, an
// element the reader has no other use for): the text position where the
// element starts, held as an offset into the paragraph that received it.
// The paragraph owns its anchors, so one never outlives its text.
class TTextAnchor : public TIDObject {
 public:
  TTextAnchor(TSection& section, int offset) : Section(section), Offset(offset) {}
  // The top of the line that holds the position. An anchor after the last
  // character stands where the paragraph ends, the top of what follows it.
  [[nodiscard]] std::int32_t GetYPosition() override;

  TSection& Section;
  int Offset;  // moves back with characters removed before it
};

}  // namespace lark
