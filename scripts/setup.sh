#!/usr/bin/env bash
# Installs what Mathloom needs on Debian 12, builds it, then runs it or its tests.
#   scripts/setup.sh run     install, build and start Mathloom
#   scripts/setup.sh test    install, build and run every test
#   scripts/setup.sh build   install and build only
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build="${MATHLOOM_BUILD_DIR:-$here/build}"
mode="${1:-build}"

# Every Debian package the project needs; later subsystems add theirs here.
packages=(
  build-essential cmake ninja-build ccache pkg-config
  googletest libgtest-dev libgmock-dev libbenchmark-dev libmuparser-dev
  nlohmann-json3-dev zlib1g-dev libsqlite3-dev
  qt6-base-dev
  python3 python3-sympy
  fonts-katex qt6-svg-dev python3-fonttools
  xvfb xauth fonts-nanum
  clang-format
  librsvg2-bin
  libpcre2-dev
)

as_root() {
  if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  as_root apt-get update -qq
  as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}"
fi

# Interface fonts, compiled in when present (the build warns when not).
"$here/scripts/fetch_fonts.sh" "$build/_fonts"

generator=()
if command -v ninja >/dev/null 2>&1 && [ ! -f "$build/CMakeCache.txt" ]; then
  generator=(-G Ninja)
fi
# CI builds treat every compiler warning as an error.
werror=OFF
if [ -n "${CI:-}" ]; then werror=ON; fi
cmake -S "$here" -B "$build" "${generator[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMATHLOOM_WERROR="$werror" >/dev/null
jobs=$(nproc 2>/dev/null || echo 2)
cmake --build "$build" --parallel "$jobs"

case "$mode" in
  run)
    exec "$build/bin/mathloom"
    ;;
  test)
    cd "$build"
    exec ctest --output-on-failure --parallel "$jobs" --timeout 600
    ;;
  build) ;;
  *)
    echo "usage: scripts/setup.sh run|test|build" >&2
    exit 2
    ;;
esac
