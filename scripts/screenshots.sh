#!/usr/bin/env bash
# Screenshots of what a user sees, on a real X server (Xvfb, Qt's xcb platform, Qt's own dialogs:
# no desktop portal nor platform theme): the pages with a long currency and 12-digit amounts, an
# editor's calendar, the logo's file dialog, the print window's page setup, all in French.
# Usage: [SCREEN=1024x768] scripts/screenshots.sh [folder]
# (default: a 1280x800 screen, build/screenshots; the folder is emptied first)
set -euo pipefail
cd "$(dirname "$0")/.."
out="$(realpath -m "${1:-build/screenshots}")"
cmake -S . -B build -G Ninja >/dev/null
cmake --build build --target tarvento-screenshots
rm -rf "$out"; mkdir -p "$out"
env -u QT_QPA_PLATFORMTHEME -u XDG_CURRENT_DESKTOP -u DESKTOP_SESSION QT_QPA_PLATFORM=xcb \
  xvfb-run -a -s "-screen 0 ${SCREEN:-1280x800}x24" build/tarvento-screenshots "$out" "$PWD/shell/schema.sql" "$PWD/reports"
ls "$out"
