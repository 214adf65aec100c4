#pragma once

#include <functional>

namespace lark {

// The tables that let like styles share what they compute (stamps, fonts,
// run fonts, paragraph styles) live as long as the process, each bounded.
// A table registers how to empty itself the first time it is used.
void RegisterStyleMemo(std::function<void()> forget);

// Empties every table: nothing a document holds changes, later documents
// compute afresh. For a process that shows unrelated documents one after
// another and wants each one's memory back with it, as the fuzz targets do
// so that an input frees what it allocated.
void ForgetStyleMemos();

}  // namespace lark
