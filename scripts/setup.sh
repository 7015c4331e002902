#!/usr/bin/env bash
# Installs every Debian package the project needs to build, run and test.
# Idempotent: packages already present are left alone. Runs as root or through sudo.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build ccache pkg-config clang lld clang-format clang-tidy
  qt6-base-dev qt6-base-dev-tools libqt6svg6
  qt6-translations-l10n  # the toolkit's own words (file dialogs, message boxes' buttons) in the program's languages
  libfbclient2 firebird3.0-server-core firebird3.0-utils firebird-dev
  libftdi1-dev libusb-1.0-0-dev
  zlib1g-dev libjpeg62-turbo-dev libfreetype-dev libfontconfig-dev libharfbuzz-dev
  fonts-liberation2 fonts-wine fonts-dejavu-core
  libgtest-dev libgmock-dev
  qpdf poppler-utils unzip xvfb
  openbox x11-utils  # user sessions run under a window manager as well as on a bare display
  python3-pikepdf  # the PDF tests read outlines, links, attachments and metadata back
  cups cups-client cups-filters printer-driver-cups-pdf libcups2-dev  # printing; its tests run a private print queue
  libpugixml-dev  # the report XML benchmark compares with it
  python3-odf libreoffice-calc-nogui  # the table exports' tests read their files back
  libxlsxwriter-dev python3-openpyxl  # the spreadsheet automation server writes workbooks; its tests read them
  dosfstools fusefat  # the safe file writes are tested on a FAT image, mounted as a user's stick would be
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi

if [ "${#missing[@]}" -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# Lets a real meter be opened without root (FTDI bridge, vendor 0403).
rules_src="$(cd "$(dirname "$0")/.." && pwd)/resources/udev/99-korvi-meter.rules"
if [ -f "$rules_src" ] && [ -d /etc/udev/rules.d ]; then
  if ! cmp -s "$rules_src" /etc/udev/rules.d/99-korvi-meter.rules 2>/dev/null; then
    $SUDO cp "$rules_src" /etc/udev/rules.d/99-korvi-meter.rules || true
    command -v udevadm >/dev/null 2>&1 && $SUDO udevadm control --reload-rules 2>/dev/null || true
  fi
fi
