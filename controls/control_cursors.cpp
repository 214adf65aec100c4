#include "controls/control_cursors.h"

#include <array>
#include <string_view>

#include "platform/windows/cursor.h"

namespace lark {
namespace {

// The pictures: "X" black, "o" white, anything else shows what lies below.
// The hot spot is the fingertip of the pointing hand and the middle of the
// gripping one.
constexpr std::array<std::string_view, 22> kPointingHand = {
    "     XX",
    "    XooX",
    "    XooX",
    "    XooX",
    "    XooX",
    "    XooXXX",
    "    XooXooXXX",
    "    XooXooXooXX",
    "XXX XooXooXooXoX",
    "XooXXooooooooXooX",
    "XoooXoooooooooooX",
    " XooXoooooooooooX",
    "  XoXoooooooooooX",
    "  XooooooooooooX",
    "   XoooooooooooX",
    "   XooooooooooX",
    "    XoooooooooX",
    "    XooooooooX",
    "     XoooooooX",
    "     XoooooooX",
    "     XXXXXXXXX",
    "",
};
constexpr std::array<std::string_view, 22> kGrippingHand = {
    "",
    "",
    "",
    "",
    "",
    "    XX XX XX",
    "   XooXooXooXX",
    "   XooXooXooXoX",
    "    XoooooooXooX",
    "   XXoooooooooooX",
    "  XooXooooooooooX",
    "  XoooooooooooooX",
    "   XooooooooooooX",
    "    XoooooooooooX",
    "    XooooooooooX",
    "     XoooooooooX",
    "     XooooooooX",
    "      XoooooooX",
    "      XoooooooX",
    "      XXXXXXXXX",
    "",
    "",
};

}  // namespace

void RegisterControlCursors() {
  RegisterDrawnCursor(crHand, "RX_HANDCUR", kPointingHand, 5, 0);
  RegisterDrawnCursor(crDragHand, "RX_DRAGCUR", kGrippingHand, 9, 12);
}

}  // namespace lark
