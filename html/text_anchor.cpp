#include "html/text_anchor.h"

#include "html/document_coordinates.h"
#include "html/paragraph_section.h"
#include "platform/graphics/bitmap.h"

namespace lark {

std::int32_t TTextAnchor::GetYPosition() {
  if (Offset < Section.Len) {
    TBitmap scratch(1, 1);
    int x = 0, y = 0;
    if (Section.CursorToXY(scratch.Canvas(), Section.StartCurs + Offset, x, y)) return y;
  }
  return Offset == 0 ? Section.YValue : SumCoordinates(Section.YValue, Section.SectionHeight);
}

}  // namespace lark
