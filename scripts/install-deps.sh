#!/usr/bin/env bash
# Installs the Debian packages Tarvento needs to build, run and test (only those missing).
set -euo pipefail
packages=(qt6-base-dev qt6-base-private-dev qt6-charts-dev libqt6opengl6-dev zlib1g-dev libsqlite3-dev libcurl4-openssl-dev libxlsxwriter-dev
          pkg-config cmake ninja-build g++ fonts-dejavu-core fonts-wine
          python3-aiosmtpd python3-openpyxl openssl xvfb xauth xdg-utils poppler-utils ca-certificates
          sqlite3 python3-xlsxwriter qt6-translations-l10n)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
