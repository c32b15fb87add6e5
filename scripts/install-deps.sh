#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs the Debian packages that building, running and testing need.
# Quick when everything is present: apt-get runs only for what is missing.
set -euo pipefail

packages=(
    # build
    build-essential cmake ninja-build qt6-base-dev qt6-serialport-dev libqcustomplot-dev
    # tests: offscreen fonts, an X server and a driver for end-to-end runs, accessibility bus
    fonts-dejavu-core xvfb xauth xdotool x11-utils python3-xlib at-spi2-core python3-pyatspi dbus
    # packaging and its checks
    dpkg-dev file desktop-file-utils appstream
    # benchmarks, sanitizers and fuzzing
    libbenchmark-dev clang libclang-rt-14-dev hyperfine
)

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${db:Status-Abbrev}' "$p" 2>/dev/null | grep -q '^ii'; then
        missing+=("$p")
    fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=()
if [ "$(id -u)" -ne 0 ]; then
    command -v sudo >/dev/null || { echo "Run as root or install sudo to install: ${missing[*]}" >&2; exit 1; }
    sudo=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -q
"${sudo[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
