#!/usr/bin/env bash
# Installs what is missing, builds and runs every test.
#   scripts/test.sh             plain build and tests
#   scripts/test.sh --sanitize  ASan/UBSan build, its tests, then each fuzz target
#                               for LARK_FUZZ_SECONDS (default 20) seconds
#   scripts/test.sh --tsan      ThreadSanitizer build of the network tests, and those tests
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
dir=$(scripts/build.sh "$@" | tail -n 1)

export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$PWD/tests/support/lsan.supp:print_suppressions=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export TSAN_OPTIONS=${TSAN_OPTIONS:-halt_on_error=1:second_deadlock_stack=1}
if [[ ${1:-} == --tsan ]]; then
  # Only the network binaries are built there; the others are listed as not
  # built. Half the cores: each test runs real servers, and the sanitizer
  # slows every step several times over. A test that fails is run once more
  # (the deadline cases race real servers under that slowdown); ctest's log
  # keeps the first failure, so a race report is still there to read.
  ctest --test-dir "$dir" --output-on-failure --parallel "$(( ($(nproc) + 1) / 2 ))" --timeout 600 \
    --repeat until-pass:2 -E '_NOT_BUILT$'
  exit
fi
ctest --test-dir "$dir" --output-on-failure --parallel "$(nproc)" --timeout 600

if [[ ${1:-} == --sanitize && -d $dir/fuzz ]]; then
  seconds=${LARK_FUZZ_SECONDS:-20}
  # The targets that read pages also start from the real pages the corpus
  # test reads (those installed here): the first and a middle 4 KB of each,
  # libFuzzer's default input size.
  pages="$dir/fuzz-seeds/real-pages"
  mkdir -p "$pages"
  for page in $(grep -o '"/usr/share/[^"]*\.html"' tests/real_pages/corpus.cpp | tr -d '"'); do
    [[ -f $page ]] || continue
    name=$(echo "${page#/usr/share/}" | tr '/' '_')
    head -c 4096 "$page" > "$pages/$name.head"
    # Read in place, not through a pipe: a reader that stops after 4 KB
    # kills the writer of a longer pipe, which ends this script.
    dd if="$page" of="$pages/$name.middle" iflag=skip_bytes,count_bytes \
      skip=$(( $(stat -c %s "$page") / 2 - 1 )) count=4096 status=none
  done
  for fuzzer in "$dir"/fuzz/fuzz_*; do
    [[ -x $fuzzer ]] || continue
    name=$(basename "$fuzzer")
    # Each run starts from the seeds alone. A corpus kept from earlier runs
    # grows by hundreds of pages a run, and libFuzzer runs all of it before
    # its first new input, past the time limit: after a few runs this stage
    # only replayed old inputs, for longer every time.
    corpus="$dir/fuzz-corpus/$name"
    rm -rf "$corpus"
    mkdir -p "$corpus"
    seeds=$(find tests -type d -path "*/corpus/$name" | head -n 1)
    case $name in
      fuzz_html_parser | fuzz_html_viewer | fuzz_print_preview | fuzz_frame_browser) page_seeds=$pages ;;
      *) page_seeds= ;;
    esac
    echo "Fuzzing $name for ${seconds}s"
    # Findings (crash-, leak-, slow-unit- files) go beside the log, never into the tree.
    "$fuzzer" -max_total_time="$seconds" -print_final_stats=0 -artifact_prefix="$dir/fuzz-$name-" \
      "$corpus" ${seeds:+"$seeds"} ${page_seeds:+"$page_seeds"} \
      > "$dir/fuzz-$name.log" 2>&1 || { tail -n 60 "$dir/fuzz-$name.log"; exit 1; }
  done
  echo "Fuzz targets ran without a finding."
fi
