#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs the Debian packages that one or more purposes need:
#   install-deps.sh run|test|package|bench|sanitizers|fuzz|format ...
# run: build and run the two programs; every other purpose adds to it.
# Quick when everything is present: apt-get runs only for what is missing, and waits for a dpkg
# or apt lock that another process holds instead of failing.
set -euo pipefail

usage="usage: $0 run|test|package|bench|sanitizers|fuzz|format ..."
[ $# -gt 0 ] || { echo "$usage" >&2; exit 2; }

# Building and running titration-logger and titration-curve.
# libmosquitto (the class view's MQTT client) and QtKeychain (its password in the keyring);
# minizip and libxlsxwriter (spreadsheets read and written); GSL (the curve fit's solver).
run=(build-essential cmake ninja-build qt6-base-dev qt6-serialport-dev libqcustomplot-dev
    libmosquitto-dev qtkeychain-qt6-dev libminizip-dev libxlsxwriter-dev libgsl-dev)
# The end-to-end runs (tests/e2e/harness.py): an X server, the driver's Xlib and xdotool, a
# D-Bus session with the accessibility bus for pyatspi, and one font for offscreen and Xvfb.
desktop=(python3 xvfb python3-xlib xdotool dbus at-spi2-core python3-pyatspi fonts-dejavu-core)
# The Debian package (CPack runs dpkg-shlibdeps, and file to find the binaries).
package=(dpkg-dev file)
# Google Benchmark: bench/; `make test` runs each benchmark once.
benchmark=(libbenchmark-dev)
# The package's checks (tests/packaging): the desktop entry, AppStream metadata and lintian.
package_checks=(desktop-file-utils appstream lintian)
# The lab report's checks: pdftoppm, pdftotext and pdfinfo read the PDF as a reader would. The
# locales' sources, which the tests compile into a folder of their own (localedef) to run the
# programs in a decimal-comma locale.
pdf_checks=(poppler-utils locales)
# The class view's tests start their own broker (mosquitto, mosquitto_passwd) on a free loopback
# port with their own configuration; the system broker the package may start is never used.
# openssl makes the certificates of the TLS listener.
broker=(mosquitto openssl)
# Spreadsheets written and read back by the tests: openpyxl (.xlsx) and odfpy (.ods).
spreadsheet_checks=(python3-openpyxl python3-odf)

packages=("${run[@]}")
for purpose in "$@"; do
    case "$purpose" in
    run) ;;
    package) packages+=("${package[@]}") ;;
    test) packages+=("${desktop[@]}" "${package[@]}" "${package_checks[@]}" "${pdf_checks[@]}"
        "${broker[@]}" "${spreadsheet_checks[@]}" "${benchmark[@]}") ;;
    # The same suite instrumented, benchmarks left out.
    sanitizers) packages+=("${desktop[@]}" "${package[@]}" "${package_checks[@]}" "${pdf_checks[@]}"
        "${broker[@]}" "${spreadsheet_checks[@]}") ;;
    # run_bench.py drives the programs on Xvfb through Xlib.
    bench) packages+=("${benchmark[@]}" python3 xvfb python3-xlib fonts-dejavu-core "${broker[@]}") ;;
    # clang and its libFuzzer runtime: the unversioned packages follow Debian's default clang.
    fuzz) packages+=(clang libclang-rt-dev) ;;
    # The code's layout, checked against .clang-format.
    format) packages+=(clang-format) ;;
    *) echo "$0: unknown purpose '$purpose'" >&2; echo "$usage" >&2; exit 2 ;;
    esac
done

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${db:Status-Abbrev}' "$p" 2>/dev/null | grep -q '^ii'; then
        [[ " ${missing[*]} " == *" $p "* ]] || missing+=("$p")
    fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=()
if [ "$(id -u)" -ne 0 ]; then
    command -v sudo >/dev/null || { echo "Run as root or install sudo to install: ${missing[*]}" >&2; exit 1; }
    sudo=(sudo)
fi
# Waits up to 10 minutes for dpkg's lock while another apt-get or dpkg holds it.
apt_get=("${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600)
# apt-get update (apt 2.6) does not wait for the lock of the package lists that another apt-get
# update holds: it is tried again every 5 s while that lock is held, for up to 10 minutes too.
waited=0
until out=$("${apt_get[@]}" update -q 2>&1); do
    if ! grep -q 'Could not get lock' <<<"$out" || [ $waited -ge 600 ]; then
        printf '%s\n' "$out" >&2
        exit 1
    fi
    [ $waited -gt 0 ] || echo "Waiting for another apt-get to release the package lists..." >&2
    sleep 5
    waited=$((waited + 5))
done
printf '%s\n' "$out"
"${apt_get[@]}" install -y -q --no-install-recommends "${missing[@]}"
