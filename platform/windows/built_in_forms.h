#pragma once

// The form resources (forms/*.lfm) compiled into the program at build time.

#include <optional>
#include <string_view>

namespace lark {

// The text of form resource `name` ("frmMain"), or none.
[[nodiscard]] std::optional<std::string_view> BuiltInFormResource(std::string_view name);

}  // namespace lark
