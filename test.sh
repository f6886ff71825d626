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

# -j counts cores, not tests: a scenario (its X server and the program)
# counts as two of them and a fuzz run as one (PROCESSORS), so a run never
# asks for more cores than the machine has, and the long tests start first
# (COST). Every test carries its own time-out, set far above what it takes
# on a loaded machine (see tests/e2e/CMakeLists.txt and
# cmake/PicscriberTargets.cmake); --timeout only covers a test added
# without one (900 s).
echo "== normal build"
ctest --test-dir build -j"$jobs" --output-on-failure --timeout 900
normal=$?

# The sanitizers' options come with the tests themselves (tests/CMakeLists.txt).
echo "== sanitizer build (address, undefined)"
ctest --test-dir build-asan -j"$jobs" --output-on-failure --timeout 900
sanitized=$?

picscriber_stop_xvfb
[ $normal -eq 0 ] && [ $sanitized -eq 0 ]
