#include "html/style_memos.h"

#include <vector>

namespace lark {

namespace {

// Style is computed on the GUI thread only; so are these calls.
std::vector<std::function<void()>>& Memos() {
  static std::vector<std::function<void()>> memos;
  return memos;
}

}  // namespace

void RegisterStyleMemo(std::function<void()> forget) { Memos().push_back(std::move(forget)); }

void ForgetStyleMemos() {
  for (const auto& forget : Memos()) forget();
}

}  // namespace lark
