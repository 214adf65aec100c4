#pragma once

#include <string>

#include "tests/support/child_process.h"
#include "tests/support/test_files.h"

namespace lark::test {

// openbox on an X display, so that the program's windows get frames, focus
// on click and stacking as on a user's desktop; stopped when the object goes.
class WindowManager {
 public:
  explicit WindowManager(const std::string& display);
  // True once openbox manages the screen (it owns the WM_S0 selection).
  [[nodiscard]] bool Started() const { return error_.empty(); }
  [[nodiscard]] const std::string& Error() const { return error_; }

 private:
  TempDir home_;
  ChildProcess process_;
  std::string error_;
};

}  // namespace lark::test
