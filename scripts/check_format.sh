#!/usr/bin/env bash
# Checks that every C++ file in the repository is formatted as .clang-format
# says. With --fix it formats them instead.
#   scripts/check_format.sh [--fix]
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

format=$(command -v clang-format || true)
if [ -z "$format" ]; then
  echo "check_format: clang-format is not installed (apt-get install clang-format)" >&2
  exit 1
fi
jobs=$(nproc 2>/dev/null || echo 2)
if [ "${1:-}" = "--fix" ]; then
  git ls-files -z '*.cpp' '*.h' | xargs -0 -r -n 20 -P "$jobs" "$format" -i
  exit 0
fi
report=$(mktemp)
trap 'rm -f "$report"' EXIT
if ! git ls-files -z '*.cpp' '*.h' | xargs -0 -r -n 20 -P "$jobs" "$format" --dry-run --Werror 2>"$report"; then
  head -n 60 "$report" >&2
  echo "check_format: files differ from .clang-format; run scripts/check_format.sh --fix" >&2
  exit 1
fi
echo "check_format: every C++ file follows .clang-format"
