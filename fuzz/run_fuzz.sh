#!/bin/bash
# Runs the EXIF reader fuzzer for a bounded time over the hand-made seeds,
# the camera files and the malformed samples; fails on any crash, leak,
# hang or sanitizer report.
#   run_fuzz.sh FUZZER SEED_WRITER WORK_DIR SAMPLES_DIR SECONDS
set -euo pipefail
fuzzer=$1 seed_writer=$2 work=$3 samples=$4 seconds=$5
rm -rf "$work"
mkdir -p "$work/corpus" "$work/seeds"
"$seed_writer" "$work/seeds"
cd "$work"
status=0
"$fuzzer" -max_total_time="$seconds" -max_len=100000 -timeout=10 -rss_limit_mb=2048 \
  -print_final_stats=1 -artifact_prefix="$work/" \
  corpus seeds "$samples/cameras" "$samples/malformed" >log.txt 2>&1 || status=$?
if [ $status -ne 0 ]; then
  tail -n 80 log.txt
  echo "fuzzer failed with status $status; inputs kept in $work"
  exit 1
fi
grep -E '^(Done|stat::)' log.txt
