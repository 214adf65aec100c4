#pragma once

// The status bar's texts while a page loads and as it ends.

#include <cstdint>
#include <string>

namespace lark {

// "State: ..." for a connection state (its lower 7 bits); "" for a state
// without a text.
[[nodiscard]] std::string ConnectionStateText(int state);
// "Loading HTML file. Size: N bytes.", or "Loading HTML file." before the
// first byte.
[[nodiscard]] std::string LoadingText(std::int64_t bytesReceived);
// Shown when a link would hand its document to another program while the
// allow or deny list is in force; the language's text of that id when it
// has one.
inline constexpr const char* kHandOffRefused = "Opening this in another program is not allowed here.";
inline constexpr const char* kHandOffRefusedId = "202";
// Shown once a page whose body was cut short is shown as far as it came.
inline constexpr const char* kIncompletePage = "The page is incomplete: the connection closed before the body ended.";

}  // namespace lark
