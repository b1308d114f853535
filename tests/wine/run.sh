#!/usr/bin/env bash
# Runs a Windows program under Wine: CTest's emulator for the windows preset,
# and the end-to-end harness's launcher for zorvanth.exe.
#
# The Wine prefix is private to the build tree (build/windows/wine, or
# ZORVANTH_WINEPREFIX) and made once, under a lock, by the first program that
# needs it: Wine's first start in a fresh prefix takes a while, every later
# one is quick. Wine's own diagnostics are off; the program's standard
# output, standard error and exit code pass through.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
export WINEPREFIX=${ZORVANTH_WINEPREFIX:-$here/../../build/windows/wine}
export WINEDEBUG=${ZORVANTH_WINEDEBUG:--all}
# No installer dialogs for the .NET and HTML engines the programs never use.
export WINEDLLOVERRIDES="mscoree,mshtml=;${WINEDLLOVERRIDES:-}"
export WINEARCH=win64

# Written last, once the prefix is complete.
ready=$WINEPREFIX/zorvanth-prefix-ready
if [ ! -f "$ready" ]; then
  mkdir -p "$(dirname "$WINEPREFIX")"
  (
    flock 9
    if [ ! -f "$ready" ]; then
      DISPLAY= wine wineboot --init >/dev/null 2>&1 </dev/null
      # The end-to-end tests' X server (Xvfb) has no window manager: Wine
      # draws the windows' frames itself and waits for no manager to map or
      # withdraw them (Managed), and the X focus itself activates a window, as
      # a click on it does on a desktop (nothing sends WM_TAKE_FOCUS).
      for setting in Managed UseTakeFocus; do
        DISPLAY= wine reg add 'HKCU\Software\Wine\X11 Driver' /v $setting /d N /f >/dev/null 2>&1 </dev/null
      done
      wineserver --wait
      touch "$ready"
    fi
  ) 9>"$WINEPREFIX.lock"
fi

# Without a program: only make the prefix.
[ $# -eq 0 ] && exit 0
exec wine "$@"
