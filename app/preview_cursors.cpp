#include "app/preview_cursors.h"

#include <array>
#include <string_view>

#include "platform/windows/cursor.h"

namespace lark {
namespace {

// "X" black, "o" white, anything else shows what lies below. The magnifier's
// hot spot is the middle of its glass, the hand's the middle of its palm.
constexpr std::array<std::string_view, 22> kMagnifier = {
    "     XXXXX",
    "   XXoooooXX",
    "  XoooooooooX",
    " XoooooooooooX",
    " XoooooooooooX",
    "XoooooooooooooX",
    "XoooooooooooooX",
    "XoooooooooooooX",
    "XoooooooooooooX",
    "XoooooooooooooX",
    " XoooooooooooX",
    " XoooooooooooX",
    "  XoooooooooXXX",
    "   XXoooooXXXXX",
    "     XXXXX  XXXX",
    "             XXXX",
    "              XXXX",
    "               XXXX",
    "                XXXX",
    "                 XXXX",
    "                  XXX",
    "",
};
constexpr std::array<std::string_view, 22> kOpenHand = {
    "       XX",
    "   XX XooXXX",
    "  XooXXooXooX",
    "  XooXXooXooX X",
    "   XooXooXooXXoX",
    "   XooXooXooXooX",
    " XX XoooooooXooX",
    "XooXXooooooooooX",
    "XoooXooooooooooX",
    " XooooooooooooX",
    "  XoooooooooooX",
    "  XooooooooooX",
    "   XoooooooooX",
    "    XooooooooX",
    "     XoooooooX",
    "     XoooooooX",
    "     XXXXXXXXX",
    "",
    "",
    "",
    "",
    "",
};

}  // namespace

void RegisterPreviewCursors() {
  RegisterDrawnCursor(crZoom, "ZOOM_CURSOR", kMagnifier, 7, 7);
  RegisterDrawnCursor(crPan, "HAND_CURSOR", kOpenHand, 8, 9);
}

}  // namespace lark
