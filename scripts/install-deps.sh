#!/usr/bin/env bash
# Installs the Debian 12 packages this project needs to build, run and test.
# Only what is missing is installed; run as root (or with sudo available).
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config git
  # A faster linker for the large test programs.
  lld
  qt6-base-dev qt6-base-dev-tools libqt6sql6-sqlite qt6-5compat-dev
  qt6-serialport-dev qt6-multimedia-dev libgl-dev qt6-translations-l10n
  libsqlite3-dev nettle-dev libxlsxwriter-dev libfreexl-dev libzint-dev
  libicu-dev googletest libgtest-dev libgmock-dev
  fonts-noto-cjk xvfb xauth
  # The end-to-end test: a window manager on the virtual screen, and the
  # keyboard of the X server's test extension.
  openbox libx11-dev libxtst-dev
  # Its report of a step that waited in vain shows the threads' stacks.
  elfutils
  libminizip-dev
  # The label tests read printed barcodes back with an independent decoder.
  libzbar-dev
  # The printed-page tests read a saved PDF's text back (pdftotext, pdfinfo).
  poppler-utils
  # Typing Chinese: Qt 6's input-method plugin for fcitx5 (the one for ibus
  # comes with libqt6gui6).
  fcitx5-frontend-qt6
  # The camera: GStreamer's V4L2 source, which Qt Multimedia uses.
  gstreamer1.0-plugins-good
  # The format check of CI.
  clang-format
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
echo "Installing: ${missing[*]}"
$SUDO env DEBIAN_FRONTEND=noninteractive apt-get update -qq
$SUDO env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
