#!/usr/bin/env bash
# Shared by ./run and ./test: installs what a fresh Debian 12 machine lacks, then configures and builds.
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
JOBS="${JOBS:-$(nproc)}"
# A fresh clone in another folder is served by the same compiler cache: paths are hashed relative to
# the clone, and the compile folder is left out of the hash (it only names where debug sources lie).
export CCACHE_BASEDIR="$ROOT"
export CCACHE_NOHASHDIR=1

PACKAGES=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-svg-dev libgl-dev
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  clang libclang-rt-14-dev lld
  xvfb xauth ccache
  python3-ezdxf libpotrace-dev
)

install_missing_packages() {
  local missing=()
  for p in "${PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  local sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# The plain build's flags, shared by ./run and ./test so that each reuses the other's objects. Line
# tables are all a failing test's stack trace needs; full debug information makes the objects five
# times larger and a build a quarter slower.
PLAIN_BUILD=(-DCMAKE_BUILD_TYPE=RelWithDebInfo "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -g1 -DNDEBUG")

# configure_and_build DIR [cmake options...]; with BUILD_TARGETS set, builds only those targets.
configure_and_build() {
  local dir="$1"; shift
  local launcher=()
  # Rebuilds of an unchanged file come from the cache, which keeps repeated test runs short.
  command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
  cmake -S "$ROOT" -B "$ROOT/$dir" -G Ninja "${launcher[@]}" "$@" >/dev/null
  local targets=()
  # shellcheck disable=SC2206
  [ -n "${BUILD_TARGETS:-}" ] && targets=(--target ${BUILD_TARGETS})
  cmake --build "$ROOT/$dir" -j "$JOBS" "${targets[@]}"
}
