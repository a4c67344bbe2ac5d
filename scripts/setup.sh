#!/usr/bin/env bash
# Installs what Mathloom needs on Debian 12, builds it, then runs it or its tests.
#   scripts/setup.sh run     install, build and start Mathloom
#   scripts/setup.sh test    install, build and run every test, then the Windows ones
#   scripts/setup.sh build   install and build only
#   scripts/setup.sh windows install, cross-build the Qt-free cores for Windows
#                            and run their tests under Wine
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
  # The cores' cross-build for Windows and its test run; tcl and dpkg-dev
  # make SQLite's single-file source from Debian's source package.
  g++-mingw-w64-x86-64-posix libz-mingw-w64-dev wine wine64 tcl dpkg-dev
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

# CI builds treat every compiler warning as an error.
werror=OFF
if [ -n "${CI:-}" ]; then werror=ON; fi
jobs=$(nproc 2>/dev/null || echo 2)

build_native() {
  # Interface fonts, compiled in when present (the build warns when not).
  "$here/scripts/fetch_fonts.sh" "$build/_fonts"

  local generator=()
  if command -v ninja >/dev/null 2>&1 && [ ! -f "$build/CMakeCache.txt" ]; then
    generator=(-G Ninja)
  fi
  cmake -S "$here" -B "$build" "${generator[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMATHLOOM_WERROR="$werror" >/dev/null
  cmake --build "$build" --parallel "$jobs"
}

winbuild="${MATHLOOM_WINDOWS_BUILD_DIR:-$here/build-windows}"
winprefix="$winbuild/_deps"

# SQLite has no Windows build in Debian: its single-file source is made from
# Debian's source package (the deb-src entry is added when missing) and
# compiled with the cross-compiler into the build folder.
build_sqlite_for_windows() {
  local work="$winprefix/sqlite-src"
  rm -rf "$work" && mkdir -p "$work" "$winprefix/include" "$winprefix/lib"
  if ! (cd "$work" && apt-get source --download-only sqlite3 >/dev/null 2>&1); then
    as_root tee /etc/apt/sources.list.d/mathloom-deb-src.sources >/dev/null <<'SOURCES'
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: bookworm
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
SOURCES
    as_root apt-get update -qq
    (cd "$work" && apt-get source --download-only sqlite3 >/dev/null 2>&1)
  fi
  (cd "$work" && dpkg-source -x --no-check ./sqlite3_*.dsc tree >/dev/null \
    && mkdir amalgamation && cd amalgamation \
    && ../tree/configure --disable-tcl >/dev/null && make sqlite3.c >/dev/null)
  local cc=(x86_64-w64-mingw32-gcc-posix)
  if command -v ccache >/dev/null 2>&1; then cc=(ccache "${cc[@]}"); fi
  "${cc[@]}" -O2 -DSQLITE_THREADSAFE=1 -DSQLITE_OMIT_LOAD_EXTENSION -c "$work/amalgamation/sqlite3.c" \
    -o "$work/sqlite3.o"
  x86_64-w64-mingw32-ar rcs "$winprefix/lib/libsqlite3.a" "$work/sqlite3.o"
  cp "$work/amalgamation/sqlite3.h" "$work/amalgamation/sqlite3ext.h" "$winprefix/include/"
  rm -rf "$work"
}

build_windows() {
  if [ ! -f "$winprefix/lib/libsqlite3.a" ]; then build_sqlite_for_windows; fi
  local generator=()
  if command -v ninja >/dev/null 2>&1 && [ ! -f "$winbuild/CMakeCache.txt" ]; then
    generator=(-G Ninja)
  fi
  cmake -S "$here" -B "$winbuild" "${generator[@]}" -DCMAKE_TOOLCHAIN_FILE="$here/cmake/mingw-w64.cmake" \
    -DMATHLOOM_WINDOWS_PREFIX="$winprefix" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMATHLOOM_BENCH=OFF \
    -DMATHLOOM_WERROR="$werror" >/dev/null
  cmake --build "$winbuild" --parallel "$jobs"
}

# The Windows tests under Wine, in a clean prefix of their own made once per
# build folder. Wine's session (its server and services) is started here, not
# by the first test: services started by a test would hold that test's output
# open, and CTest would wait for them.
test_windows() {
  export WINEPREFIX="$winbuild/wine" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
  wineboot --init >/dev/null 2>&1 || true
  wineserver --persistent=60 || true
  local status=0
  (cd "$winbuild" && ctest -L windows --output-on-failure --parallel "$jobs" --timeout 600) || status=$?
  wineserver --kill || true
  return $status
}

case "$mode" in
  run)
    build_native
    exec "$build/bin/mathloom"
    ;;
  test)
    build_native
    status=0
    (cd "$build" && ctest --output-on-failure --parallel "$jobs" --timeout 600) || status=$?
    build_windows
    test_windows || status=$?
    exit $status
    ;;
  build)
    build_native
    ;;
  windows)
    build_windows
    test_windows
    ;;
  *)
    echo "usage: scripts/setup.sh run|test|build|windows" >&2
    exit 2
    ;;
esac
