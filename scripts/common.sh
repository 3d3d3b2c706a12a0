# Shared by the scripts: configure and build one preset when needed.
# shellcheck shell=bash
repo_root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
# FABULA_JOBS caps the build's parallel jobs on a shared machine.
jobs="${FABULA_JOBS:-$(nproc 2>/dev/null || echo 2)}"

build_preset() {
  local preset="$1"; shift
  local dir="$repo_root/build/$preset"
  if [ ! -f "$dir/build.ninja" ]; then
    cmake --preset "$preset" -S "$repo_root" >&2
  fi
  cmake --build "$dir" -j "$jobs" "$@" >&2
}

# install_missing WHO PACKAGE...: installs the Debian packages that are not
# installed yet (refreshing the package lists first, once). Installing needs
# root: as another user it goes through sudo, and without a sudo that works
# it says so and fails, naming what is missing.
install_missing() {
  local who="$1"; shift
  local missing=() p
  for p in "$@"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
      missing+=("$p")
    fi
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  local sudo_cmd=()
  if [ "$(id -u)" -ne 0 ]; then
    local need="$who: installing the missing packages (${missing[*]}) needs root"
    local how="run it as root ('su -c ./scripts/setup'), or install sudo and allow yourself to use it, then run the command again"
    if ! command -v sudo >/dev/null 2>&1; then
      echo "$need, and this system has no sudo: $how" >&2
      return 1
    fi
    if ! sudo -v; then
      echo "$need, and sudo does not work for $(id -un) here: $how" >&2
      return 1
    fi
    sudo_cmd=(sudo)
  fi
  echo "$who: installing ${missing[*]}" >&2
  # Through env: sudo would drop the variable.
  "${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq
  "${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# The web build's tools: emcc runs its JavaScript passes with Debian's node
# modules (acorn), and node 20 runs emscripten's output only without its own
# fetch (CMake's try_run during a library's configure).
web_env() {
  export NODE_PATH="/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}"
  web_node="$(command -v node);--no-experimental-fetch"
}
