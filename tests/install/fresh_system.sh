#!/usr/bin/env bash
# The Debian package on fresh Debian 12 systems, run inside each one from the
# project's root by fresh_machines.sh (see docs/install.md):
#   fresh_system.sh build   sets up, builds the package and leaves it in /root/debs
#   fresh_system.sh check   on a system that never built anything: installs
#                           /root/debs/zorvanth_*.deb with apt-get, plays it as
#                           a user would, then installs twice, removes and
#                           reinstalls, and checks that nothing stray is left
set -euo pipefail
cd "$(dirname "$0")/../.."
export DEBIAN_FRONTEND=noninteractive

build() {
  scripts/setup.sh
  cmake --workflow --preset package
  rm -rf /root/debs && mkdir -p /root/debs
  cp build/package/zorvanth_*_amd64.deb /root/debs/
  ls -l /root/debs
}

# Every file and link on the system outside the folders that change by
# themselves or hold package-manager state.
snapshot() {
  find / -xdev \( -path /proc -o -path /sys -o -path /dev -o -path /run -o -path /tmp -o -path /root \
    -o -path /var/lib/dpkg -o -path /var/lib/apt -o -path /var/cache -o -path /var/log -o -path /var/tmp \
    -o -path /home \) -prune -o ! -type d -print | sort
}

removed_completely() {
  local listed=$1 before=$2
  while read -r path; do
    if [ -f "$path" ] || [ -L "$path" ]; then
      echo "left after removal: $path"
      return 1
    fi
  done <"$listed"
  if ! diff <(snapshot) "$before"; then
    echo "the system differs from before the package was installed (< now, > before)"
    return 1
  fi
}

check() {
  local deb
  deb=$(ls /root/debs/zorvanth_*_amd64.deb)
  if [ -d build ]; then
    echo "this system has a build folder: run check on a system that never built the package"
    exit 1
  fi
  apt-get update -qq
  # What the check itself uses: the end-to-end harness's X server and tools.
  apt-get install -y -qq --no-install-recommends python3 xvfb xauth xdotool x11-utils imagemagick >/dev/null
  echo "=== apt-get install $deb"
  apt-get install -y -qq "$deb"

  echo "=== played by a user, from the PATH of a login shell"
  id player >/dev/null 2>&1 || useradd --create-home player
  local work
  work=$(mktemp -d)
  cp tests/e2e/harness.py tests/install/installed_game.py "$work/"
  chmod -R a+rX "$work"
  runuser -l player -c "cd '$work' && PYTHONDONTWRITEBYTECODE=1 python3 -m unittest -v installed_game"
  rm -rf "$work"

  echo "=== dpkg -r removes every file"
  local listed before
  listed=$(mktemp) before=$(mktemp)
  dpkg-query -L zorvanth | while read -r path; do [ -d "$path" ] || echo "$path"; done >"$listed"
  dpkg -r zorvanth
  # The dependencies stay; this is the system without the package.
  snapshot >"$before"
  removed_completely "$listed" "$before"

  echo "=== installed twice, removed, reinstalled, removed"
  apt-get install -y -qq "$deb"
  apt-get install -y -qq --reinstall "$deb"
  dpkg --verify zorvanth
  dpkg -r zorvanth
  removed_completely "$listed" "$before"
  apt-get install -y -qq "$deb"
  dpkg --verify zorvanth
  cmp <(dpkg-query -L zorvanth | while read -r path; do [ -d "$path" ] || echo "$path"; done) "$listed"
  dpkg --purge zorvanth
  removed_completely "$listed" "$before"
  echo "=== the package on a fresh system: all checks passed"
}

case "${1:-}" in
  build) build ;;
  check) check ;;
  *) echo "usage: $0 build|check" >&2; exit 2 ;;
esac
