// Runs a command and prints its wall time in seconds, start to exit: the
// network rows time both sides' whole processes alike with it.
//   bench_wall COMMAND...
#include <cstdio>

#include "bench/common/wall_clock.h"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: bench_wall COMMAND...\n");
    return 2;
  }
  return lark::bench::RunAndPrintWallSeconds(argv + 1);
}
