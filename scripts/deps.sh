#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, when missing.
# Sourced by ./test and ./run; uses sudo when not root.
set -euo pipefail

QMTR_PACKAGES=(
  cmake ninja-build g++ pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev   # tests and benchmarks
  libcli11-dev nlohmann-json3-dev              # qmtrctl's options and --json
  libevdev-dev                                 # system-wide macro recording
  clang libclang-rt-14-dev                     # fuzz targets (libFuzzer) and sanitizers
)

QMTR_GUI_PACKAGES=(
  qt6-base-dev qt6-svg-dev libgl-dev       # the desktop program
  qt6-translations-l10n                    # Qt's own dialogs (files, colours) in Russian and Chinese
  xvfb xauth fonts-crosextra-carlito fonts-liberation  # window tests and screenshots
  fonts-wqy-microhei                       # the Chinese texts where no CJK font is installed
)

# ./test checks the install tree and the Debian package with these.
QMTR_PACKAGING_PACKAGES=(
  librsvg2-bin                  # the icon's PNG sizes, rendered from its SVG at build time
  desktop-file-utils appstream  # desktop-file-validate, appstreamcli validate
  man-db groff-base             # man -l renders the man pages, with warnings
  dpkg-dev                      # cpack's DEB generator works out dependencies with dpkg-shlibdeps
)

qmtr_missing_packages() {
  local missing=()
  for package in "$@"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
      missing+=("$package")
    fi
  done
  echo "${missing[@]:-}"
}

qmtr_install_packages() {
  local missing
  missing=$(qmtr_missing_packages "$@")
  [ -z "$missing" ] && return 0
  local sudo=""
  if [ "$(id -u)" -ne 0 ]; then
    if command -v sudo >/dev/null; then sudo="sudo"; else
      echo "These packages are missing and I am not root: $missing" >&2
      return 1
    fi
  fi
  echo "Installing: $missing"
  export DEBIAN_FRONTEND=noninteractive
  # shellcheck disable=SC2086
  $sudo apt-get install -y --no-install-recommends $missing >/dev/null 2>&1 || {
    $sudo apt-get update >/dev/null
    $sudo apt-get install -y --no-install-recommends $missing >/dev/null
  }
}
