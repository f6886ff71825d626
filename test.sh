#!/bin/bash
# Installs what is missing, builds the normal and the sanitizer flavour, and
# runs every test of both under a virtual X server. Exits non-zero on any
# failure.
set -u
cd "$(dirname "$0")"
. scripts/deps.sh
picscriber_install_deps || exit 1
jobs=$(nproc)

cmake -S . -B build -DCMAKE_BUILD_TYPE=Release || exit 1
cmake --build build -j"$jobs" || exit 1
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DPICSCRIBER_SANITIZE=ON || exit 1
cmake --build build-asan -j"$jobs" || exit 1

picscriber_start_xvfb || exit 1
trap picscriber_stop_xvfb EXIT

echo "== normal build"
ctest --test-dir build -j"$jobs" --output-on-failure --timeout 900
normal=$?

echo "== sanitizer build (address, undefined)"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:strict_string_checks=1
export LSAN_OPTIONS=suppressions=$PWD/tests/lsan.supp:print_suppressions=0
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
ctest --test-dir build-asan -j"$jobs" --output-on-failure --timeout 900
sanitized=$?

picscriber_stop_xvfb
[ $normal -eq 0 ] && [ $sanitized -eq 0 ]
