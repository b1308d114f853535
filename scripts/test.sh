#!/usr/bin/env bash
# Sets everything up, builds and runs every test: the whole suite (unit and
# end-to-end) in the default build, then the unit tests under AddressSanitizer
# with UndefinedBehaviorSanitizer, and under ThreadSanitizer, then the Windows
# build's tests (unit and end-to-end) under Wine.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh

jobs=$(nproc)
for preset in default asan tsan windows; do
  echo "=== $preset ==="
  started=$SECONDS
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
  built=$SECONDS
  ctest --preset "$preset" -j "$jobs"
  echo "=== $preset: built in $((built - started)) s, tested in $((SECONDS - built)) s ==="
done
