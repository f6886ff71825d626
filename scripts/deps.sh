# Sourced by run.sh and test.sh: installs, from Debian's packages, whatever of
# the build, test and virtual-display tools is missing.
picscriber_packages="cmake make g++ pkg-config dpkg-dev
  libfltk1.3-dev libsqlite3-dev libjpeg-dev sqlite3
  googletest libgtest-dev libbenchmark-dev
  clang libclang-rt-14-dev
  xvfb xauth xdotool x11-utils imagemagick fonts-dejavu-core"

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

# Starts Xvfb on the first free display number and exports DISPLAY (with
# -noreset: a server that resets whenever its last client leaves refuses the
# clients that connect meanwhile, which parallel tests hit); the
# caller stops it with picscriber_stop_xvfb.
picscriber_start_xvfb() {
  local n=90
  while [ -e /tmp/.X11-unix/X$n ] || [ -e /tmp/.X$n-lock ]; do n=$((n + 1)); done
  Xvfb :$n -screen 0 1280x1024x24 -nolisten tcp -noreset >/dev/null 2>&1 &
  picscriber_xvfb_pid=$!
  export DISPLAY=:$n
  local i
  for i in $(seq 1 50); do
    [ -e /tmp/.X11-unix/X$n ] && xdpyinfo >/dev/null 2>&1 && return 0
    sleep 0.1
  done
  echo "Xvfb did not start on :$n" >&2
  return 1
}

picscriber_stop_xvfb() {
  [ -n "${picscriber_xvfb_pid:-}" ] && kill "$picscriber_xvfb_pid" 2>/dev/null && wait "$picscriber_xvfb_pid" 2>/dev/null
  picscriber_xvfb_pid=
}
