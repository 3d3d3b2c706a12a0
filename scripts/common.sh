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

# The web build's tools: emcc runs its JavaScript passes with Debian's node
# modules (acorn), and node 20 runs emscripten's output only without its own
# fetch (CMake's try_run during a library's configure).
web_env() {
  export NODE_PATH="/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}"
  web_node="$(command -v node);--no-experimental-fetch"
}
