#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/windows/form_registry.h"

namespace lark {

// Parses a resource (EFormResourceError on bad syntax).
struct TFormObject {
  std::string name;
  std::string className;
  std::vector<TPropAssignment> properties;
  std::vector<TFormObject> children;
  int line = 0;
};
[[nodiscard]] TFormObject ParseFormResource(std::string_view text, const std::string& resourceName);

// Reads a resource into `root` (normally from its constructor): creates the
// nested components owned by root, sets their properties, binds handlers,
// resolves references, then calls Loaded on everything.
void ReadFormResource(TComponent* root, std::string_view text, const std::string& resourceName);

// Reads the resource `name` compiled into the program (built_in_forms.h)
// into root; nothing beside the program is read.
void LoadFormResource(TComponent* root, const std::string& name);

}  // namespace lark
