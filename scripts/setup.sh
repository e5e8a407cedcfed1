#!/usr/bin/env bash
# Installs the Debian packages the build needs, and with --tests those the
# tests need too. Packages already present are left alone.
set -euo pipefail

# The game (SDL2), the level editor (Qt 6 Widgets; Qt's OpenGL module needs
# the GL headers), the Tiled importer (XML and JSON libraries), the icons
# (libpng) and the manual pages (gzip).
packages=(build-essential cmake libgtest-dev libbenchmark-dev libsdl2-dev
          qt6-base-dev qt6-base-dev-tools libgl-dev libpugixml-dev nlohmann-json3-dev
          libpng-dev gzip)
if [ "${1:-}" = "--tests" ]; then
  # A window manager (openbox) for the fullscreen test; clang and its runtime
  # libraries: the fuzz targets and the determinism check.
  packages+=(xvfb xdotool imagemagick x11-utils openbox clang libclang-rt-14-dev)
  # The real Tiled for the import tests; the packaging checks.
  # devscripts: hardening-check for the installed programs.
  packages+=(tiled desktop-file-utils appstream mandoc lintian dpkg-dev fakeroot file zip unzip devscripts)
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=()
if [ "$(id -u)" != "0" ]; then
  command -v sudo >/dev/null || { echo "setup: need root or sudo to install: ${missing[*]}" >&2; exit 1; }
  sudo=(sudo)
fi
echo "setup: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
