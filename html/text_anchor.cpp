/*
 * Places a text anchor vertically: the top of its line, or its paragraph's top or bottom when
 * outside the text.
 */
#include "html/text_anchor.h"

#include "html/document_coordinates.h"
#include "html/paragraph_section.h"

namespace lark {

std::int32_t TTextAnchor::GetYPosition() {
  int y = 0;
  if (Offset < Section.Len && Section.LineTopAt(Section.StartCurs + Offset, y)) return y;
  return Offset == 0 ? Section.YValue : SumCoordinates(Section.YValue, Section.SectionHeight);
}

}  // namespace lark
