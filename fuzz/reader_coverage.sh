#!/bin/bash
# Runs a load fuzzer once over the inputs in the given folders (a corpus a
# run kept) and prints, for each source file of the toolkit's image readers
# compiled into it, the edges those inputs reach of the edges it has, then
# the same for the load guard's files. Meant for a build configured with
# PICSCRIBER_TOOLKIT_READERS_DIR: without it the readers are not
# instrumented and only the guard's files are listed.
#   reader_coverage.sh BUILD_DIR FOLDER...
# FUZZER=load measures load_fuzz instead of decode_fuzz.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "$1" && pwd)
shift
fuzzer=$build/fuzz/${FUZZER:-decode}_fuzz
export LSAN_OPTIONS=suppressions=$here/load_fuzz.supp:print_suppressions=0
if [ -z "${DISPLAY:-}" ]; then
  . "$here/../scripts/xvfb.sh"
  picscriber_start_xvfb
  trap picscriber_stop_xvfb EXIT
fi
log=$(mktemp)
"$fuzzer" -runs=0 -max_len=65536 -timeout=10 -rss_limit_mb=2048 -print_coverage=1 "$@" \
  >"$log" 2>&1 || { tail -n 40 "$log"; rm -f "$log"; exit 1; }
grep -E '^#[0-9]+[[:space:]]+DONE' "$log" || true
# COVERED_FUNC: hits: N edges: A/B NAME FILE:LINE, once per function.
grep -E '^(UN)?COVERED_FUNC: ' "$log" | sort -u | awk '
  {
    split($5, e, "/")
    file = $NF
    sub(/:[0-9]+$/, "", file)
    n = split(file, parts, "/")
    name = parts[n]
    if (file !~ /(Fl_[A-Za-z]+_Image|Fl_Shared_Image|Fl_Image|fl_draw_pixmap|fl_images_core)\.cxx$/ &&
        file !~ /picture_guard\//) next
    reached[name] += e[1]
    total[name] += e[2]
  }
  END { for (f in total) printf "%-24s %5d of %5d edges\n", f ":", reached[f], total[f] }
' | sort
rm -f "$log"
