#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs the Debian packages that Tintavo needs and this machine lacks.
#   scripts/setup.sh        what building and running needs
#   scripts/setup.sh test   that, and what the test suite needs (X server, window manager, tools)
#   scripts/setup.sh bench  that, and what only the benchmark uses (a peer program, the profiler)
# As root it installs them with apt-get; as another user it prints the sudo line and stops.
set -euo pipefail

mode=${1:-run}
packages=(build-essential cmake ninja-build pkgconf qt6-base-dev qt6-tools-dev qt6-l10n-tools libxcb1-dev libx11-dev libfontconfig-dev qt6-wayland fonts-ipafont-gothic fonts-liberation2)
if [ "$mode" = test ] || [ "$mode" = bench ]; then
    packages+=(xvfb xauth openbox xdotool xclip x11-utils x11-xserver-utils clang-format clang-tidy shellcheck
              dpkg-dev desktop-file-utils appstream librsvg2-bin file dbus-daemon qt6-translations-l10n lintian man-db systemd
              at-spi2-core python3-pyatspi orca dbus-bin)
    # The Wayland desk of tests/e2e/wayland.sh: the compositor and its X server, the portal with
    # its backends and pipewire, the tools that read the screen and clipboard and type, and what
    # builds our pointer client.
    packages+=(sway xwayland xdg-desktop-portal xdg-desktop-portal-wlr xdg-desktop-portal-gtk pipewire pipewire-bin grim slurp
              wl-clipboard wtype jq qt6-wayland libwayland-dev libwayland-bin wayland-protocols)
fi
if [ "$mode" = bench ]; then
    packages+=(kcolorchooser linux-perf)
fi

missing=()
for package in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
        missing+=("$package")
    fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -ne 0 ]; then
    echo "Tintavo needs these Debian packages. Install them, then run this command again:" >&2
    echo "  sudo apt-get install --no-install-recommends ${missing[*]}" >&2
    exit 1
fi

echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
apt-get install -y -qq --no-install-recommends "${missing[@]}"
