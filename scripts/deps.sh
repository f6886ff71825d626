# Sourced by run.sh and test.sh: installs, from Debian's packages, whatever of
# the build, test and virtual-display tools is missing, and brings in the
# virtual X server's starter (scripts/xvfb.sh).
#
# What each package is for:
#   cmake make g++                   the build
#   libfltk1.3-dev libx11-dev        the toolkit and Xlib (also the e2e helpers)
#   libsqlite3-dev libjpeg-dev       the caption database, JPEG decoding
#   googletest libgtest-dev          the unit and GUI tests
#   libbenchmark-dev zlib1g-dev      bench/; zlib deflates the PNG pictures of
#                                    the load guard's tests and benchmark
#   clang libclang-rt-14-dev         the EXIF fuzzer (clang++ and libFuzzer)
#   xvfb                             the virtual X server (Xvfb)
#   xdotool x11-utils                e2e: driving windows (xdotool), xwininfo
#   imagemagick                      e2e: import, convert, identify, compare
#   sqlite3                          e2e: reading the program's database
#   fonts-dejavu-core                the fonts the toolkit draws its text with
# Packages are checked by name, not by command: a stand-in command of the
# same name (say a convert that is not ImageMagick's) must not hide a missing
# package. The rest the scripts use (bash, coreutils' timeout and mktemp,
# util-linux's setpriv and prlimit, diffutils, awk, sed, grep) is part of every Debian.
picscriber_packages="cmake make g++
  libfltk1.3-dev libx11-dev libsqlite3-dev libjpeg-dev
  googletest libgtest-dev libbenchmark-dev zlib1g-dev
  clang libclang-rt-14-dev
  xvfb xdotool x11-utils imagemagick sqlite3 fonts-dejavu-core"

picscriber_install_deps() {
  local missing=()
  local p
  for p in $picscriber_packages; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  local sudo=""
  [ "$(id -u)" -ne 0 ] && sudo=sudo
  $sudo apt-get update -qq &&
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

. "$(dirname "${BASH_SOURCE[0]}")/xvfb.sh"
