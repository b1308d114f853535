#!/usr/bin/env bash
# The package end to end on two fresh Debian 12 systems (docs/install.md):
# one builds the .deb from the committed state (commit first), the other,
# made afresh each time so that it never held a build dependency, installs it
# with apt-get and runs it. Needs root and ../shared/tools/fresh-machine.sh.
#   BUILD_ROOT   the building system (default /tmp/fresh-package-build; kept)
#   PLAYER_ROOT  the installing system (default /tmp/fresh-package-player;
#                deleted and made again on every run)
set -euo pipefail
cd "$(dirname "$0")/../.."
fresh=../shared/tools/fresh-machine.sh
build_root=${BUILD_ROOT:-/tmp/fresh-package-build}
player_root=${PLAYER_ROOT:-/tmp/fresh-package-player}

FRESH_ROOT=$build_root "$fresh" 'tests/install/fresh_system.sh build'

for m in dev/pts dev sys proc; do
  if mountpoint -q "$player_root/$m"; then
    echo "$player_root/$m is still mounted; not deleting $player_root" >&2
    exit 2
  fi
done
rm -rf "$player_root" "$player_root.debootstrap.log"
FRESH_ROOT=$player_root "$fresh" true
mkdir -p "$player_root/root/debs"
cp "$build_root"/root/debs/zorvanth_*_amd64.deb "$player_root/root/debs/"
FRESH_ROOT=$player_root "$fresh" 'tests/install/fresh_system.sh check'
