#!/bin/bash
# Runs one of the fuzzers for a bounded time over its seeds and the sample
# pictures; fails on any crash, leak, hang or sanitizer report, and keeps
# the inputs it found in the work folder (BUILD_DIR/fuzz/NAME-run).
#   run_fuzz.sh exif|load|decode SECONDS [BUILD_DIR [SAMPLES_DIR]]
#     exif    the JPEG section reader and EXIF parser
#     load    a picture file down the load road: the guard, the toolkit's
#             readers and the picture widget (needs an X display: one is
#             started when none is set)
#     decode  the same without drawing: the guard, the readers and the
#             widget's pixmap conversion, several times faster
# FUZZ_WORK=FOLDER keeps the work folder there instead, and its corpus from
# one run to the next (a longer run can go on where the last one stopped);
# FUZZ_OPTIONS adds libFuzzer options (e.g. "-print_coverage=1").
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
name=$1 seconds=$2
build=$(cd "${3:-$here/../build}" && pwd)
samples=$(cd "${4:-$here/../tests/data}" && pwd)
fuzzer=$build/fuzz/${name}_fuzz
work=${FUZZ_WORK:-$build/fuzz/$name-run}
seeds=${name}
case $name in
  exif) options=(-max_len=100000) ;;
  load | decode)
    seeds=load
    # Files of up to 64 KB, the size whose decoding the guard keeps small.
    options=(-max_len=65536 -dict="$here/load_fuzz.dict")
    # The toolkit's PNG reader never frees its row table when the library
    # fails on damaged image data (at most 8 MB a load, left as it is).
    export LSAN_OPTIONS=suppressions=$here/load_fuzz.supp:print_suppressions=0
    if [ -z "${DISPLAY:-}" ]; then
      . "$here/../scripts/xvfb.sh"
      picscriber_start_xvfb
      trap picscriber_stop_xvfb EXIT
    fi
    ;;
  *) echo "run_fuzz.sh: no fuzzer named '$name'" >&2; exit 2 ;;
esac
# The default work folder starts afresh; one that was named keeps its corpus.
[ -n "${FUZZ_WORK:-}" ] || rm -rf "$work"
rm -rf "$work/seeds"
mkdir -p "$work/corpus" "$work/seeds"
"$build/fuzz/${seeds}_fuzz_seeds" "$work/seeds"
cd "$work"
# What a run finds, it leaves as files named after what went wrong; a run
# of one process also fails with them, one with -fork=N (and
# -ignore_crashes=1) may end 0 all the same. Those of this run are the ones
# newer than the stamp.
touch started
status=0
# shellcheck disable=SC2086
"$fuzzer" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 "${options[@]}" ${FUZZ_OPTIONS:-} \
  -print_final_stats=1 -artifact_prefix="$work/" \
  corpus seeds "$samples/cameras" "$samples/malformed" >log.txt 2>&1 || status=$?
found=$(find . -maxdepth 1 -type f -newer started \
  \( -name 'crash-*' -o -name 'leak-*' -o -name 'timeout-*' -o -name 'oom-*' \) | sort)
if [ $status -ne 0 ] || [ -n "$found" ]; then
  tail -n 80 log.txt
  echo "fuzzer failed with status $status${found:+, found:}" $found
  echo "inputs kept in $work"
  exit 1
fi
# A run of one process ends with "Done N runs in S second(s)" and its
# stats, one with -fork=N with "INFO: exiting: 0 time: S secs".
grep -E '^(Done|stat::|INFO: exiting:)' log.txt || tail -n 3 log.txt
