#pragma once
// Defaults the engine's fuzz targets give libFuzzer before it reads its flags.
// Header-only, since fuzz targets link no test support library.
#include <string>
#include <vector>

namespace test {

// libFuzzer's entropic schedule keeps a frequency for every feature an input
// reaches; a page reaches some 100,000 of them in this engine, and that
// bookkeeping took three quarters of each input's time. The plain schedule
// runs about four times as many inputs in the same time. A flag given on
// the command line still wins. Call from LLVMFuzzerInitialize.
inline void UsePlainSchedule(int* argc, char*** argv) {
  static std::vector<char*> args;
  static std::string plain = "-entropic=0";
  args.assign(*argv, *argv + *argc);
  for (const char* arg : args)
    if (std::string(arg).rfind("-entropic=", 0) == 0) return;
  args.push_back(plain.data());
  args.push_back(nullptr);
  *argc = static_cast<int>(args.size()) - 1;
  *argv = args.data();
}

}  // namespace test
