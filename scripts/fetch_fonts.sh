#!/usr/bin/env bash
# Fetches the interface faces (IBM Plex Sans 400/500/600, IBM Plex Mono 400)
# from their npm packages into a folder the build compiles in. Offline or
# without npm it warns and succeeds: the application then uses system fonts.
#   scripts/fetch_fonts.sh [DEST]     (default: build/_fonts)
set -uo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
dest="${1:-$here/build/_fonts}"

# package  file inside the package tarball
wanted=(
  "@ibm/plex-sans package/fonts/complete/woff/IBMPlexSans-Regular.woff"
  "@ibm/plex-sans package/fonts/complete/woff/IBMPlexSans-Medium.woff"
  "@ibm/plex-sans package/fonts/complete/woff/IBMPlexSans-SemiBold.woff"
  "@ibm/plex-mono package/fonts/complete/woff/IBMPlexMono-Regular.woff"
)

missing=0
for entry in "${wanted[@]}"; do
  [ -s "$dest/$(basename "${entry#* }")" ] || missing=1
done
if [ "$missing" -eq 0 ]; then
  exit 0
fi

warn() {
  echo "fetch_fonts: $*; Mathloom will use the system's fonts instead" >&2
  exit 0
}

command -v npm >/dev/null 2>&1 || warn "npm is not installed"
mkdir -p "$dest" || warn "can't create $dest"
work=$(mktemp -d) || warn "can't make a temporary folder"
trap 'rm -rf "$work"' EXIT

for package in @ibm/plex-sans @ibm/plex-mono; do
  (cd "$work" && timeout 120 npm pack --silent "$package" >/dev/null 2>&1) ||
    warn "can't download $package (offline?)"
done

for entry in "${wanted[@]}"; do
  package=${entry%% *}
  member=${entry#* }
  tarball=$(ls "$work"/"$(echo "${package#@}" | tr / -)"-*.tgz 2>/dev/null | head -n 1)
  [ -n "$tarball" ] || warn "no tarball for $package"
  name=$(basename "$member")
  # Extracted beside the target and renamed, so an interrupted run never
  # leaves a truncated face that later runs would take as present.
  tar -xzf "$tarball" -C "$work" "$member" 2>/dev/null || warn "$member is not in $package"
  [ -s "$work/$member" ] || warn "$member is empty"
  cp "$work/$member" "$dest/$name.partial" && mv "$dest/$name.partial" "$dest/$name" ||
    warn "can't write $dest/$name"
done
# The faces come under the SIL Open Font License; keep it beside them.
tar -xzf "$(ls "$work"/ibm-plex-sans-*.tgz | head -n 1)" -C "$work" package/LICENSE.txt 2>/dev/null &&
  cp "$work/package/LICENSE.txt" "$dest/LICENSE-IBM-Plex.txt"
echo "fetch_fonts: IBM Plex faces in $dest"
