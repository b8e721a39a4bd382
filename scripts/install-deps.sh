#!/usr/bin/env bash
# Installs the Debian packages a task needs, by name, when any of them is missing.
# Usage: scripts/install-deps.sh GROUP...   (groups: core gui windows e2e wine-e2e icons clang packaging format look)
set -euo pipefail

packages_for() {
    case "$1" in
        core) echo "cmake g++ make libgtest-dev libgmock-dev googletest libbenchmark-dev" ;;
        # The notification tests run a private session bus of their own (dbus-daemon).
        gui) echo "qt6-base-dev qt6-svg-dev libqt6svg6 qt6-qpa-plugins libgl-dev qt6-tools-dev qt6-l10n-tools dbus-daemon" ;;
        windows) echo "g++-mingw-w64-x86-64-posix wine64 googletest" ;;
        # The German leg reads the windows' texts through the accessibility bus (AT-SPI).
        e2e) echo "xvfb xauth openbox trayer xdotool x11-utils imagemagick python3 dbus at-spi2-core gir1.2-atspi-2.0 python3-gi" ;;
        wine-e2e) echo "xvfb xauth openbox xdotool x11-utils imagemagick wine64 g++-mingw-w64-x86-64-posix" ;;
        icons) echo "librsvg2-bin imagemagick" ;;
        # libFuzzer and the sanitizers' run-time libraries come with Debian's clang.
        clang) echo "clang libclang-rt-14-dev googletest" ;;
        packaging) echo "desktop-file-utils appstream dpkg-dev man-db lintian devscripts" ;;
        format) echo "clang-format git" ;;
        # dunst: a notification server, to look at the notice after sorting as a desktop shows it.
        look) echo "adwaita-qt6 dunst" ;;
        *) echo "unknown package group: $1" >&2; return 1 ;;
    esac
}

wanted=()
for group in "$@"; do
    read -r -a list <<<"$(packages_for "$group")"
    wanted+=("${list[@]}")
done

missing=()
for package in "${wanted[@]}"; do
    status=$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)
    if [[ "$status" != *"install ok installed"* ]]; then
        missing+=("$package")
    fi
done

if [[ ${#missing[@]} -eq 0 ]]; then
    exit 0
fi

sudo=()
if [[ $(id -u) -ne 0 ]]; then
    sudo=(sudo)
fi
# Another install may hold the package manager's lock (an unattended upgrade on a fresh
# machine, say): wait for it rather than fail.
lock_wait=(-o DPkg::Lock::Timeout=900)
echo "Installing: ${missing[*]}"
"${sudo[@]}" apt-get "${lock_wait[@]}" update -qq
DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get "${lock_wait[@]}" install -y -qq \
    --no-install-recommends "${missing[@]}"
