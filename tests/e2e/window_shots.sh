#!/usr/bin/env bash
# Screenshots of the main window under three looks, for a person to look at: Qt's default
# style, the dark Adwaita style (package adwaita-qt6) and a scale factor of 2 on a screen
# 900 pixels high. Prints each window's size.
# Usage: tests/e2e/window_shots.sh PATH/TO/sortwick [OUTPUT-FOLDER]
set -euo pipefail

program=$(realpath "$1")
here=$(cd "$(dirname "$0")" && pwd)
"$here/../../scripts/install-deps.sh" e2e look
out=$(realpath -m "${2:-$(dirname "$program")/window-shots}")
mkdir -p "$out"

run=$(mktemp -d "${TMPDIR:-/tmp}/sortwick-shots.XXXXXX")
source "$here/lib.sh"
cleanup() {
    stop_processes
    rm -rf "$run"
}
trap cleanup EXIT

export HOME=$run/home XDG_RUNTIME_DIR=$run/runtime TMPDIR=$run/tmp QT_QPA_PLATFORM=xcb
unset DBUS_SESSION_BUS_ADDRESS WAYLAND_DISPLAY XDG_CONFIG_HOME XDG_DATA_HOME XDG_CACHE_HOME \
    XDG_CURRENT_DESKTOP QT_QPA_PLATFORMTHEME QT_STYLE_OVERRIDE QT_SCALE_FACTOR
mkdir -p "$HOME/Desktop/Sortwick" "$TMPDIR" "$run/app"
mkdir -m 700 "$XDG_RUNTIME_DIR"
cp "$program" "$run/app/sortwick"
printf 'pdf,Documents\r\njpg,Pictures/Holidays\r\nTimer,30\r\n' >"$run/app/Settings.ini"

Xvfb -displayfd 9 -screen 0 1440x900x24 -nolisten tcp 9>"$run/display" 2>/dev/null &
pids+=($!)
poll 20 test -s "$run/display"
export DISPLAY=:$(head -n1 "$run/display")
openbox --sm-disable >/dev/null 2>&1 &
pids+=($!)
trayer --edge bottom --align right --widthtype pixel --width 120 --height 28 >/dev/null 2>&1 &
pids+=($!)
sleep 1

main_window() {
    local id
    for id in $(xdotool search --all --onlyvisible --pid "$1" 2>/dev/null); do
        if xprop -id "$id" WM_WINDOW_ROLE 2>/dev/null | grep -q '"main"'; then
            echo "$id"
            return 0
        fi
    done
    return 1
}

shoot() {  # shoot NAME [ENV=VALUE...] -- [ARGUMENTS...]
    local name=$1
    shift
    local settings=()
    while [[ $1 != -- ]]; do
        settings+=("$1")
        shift
    done
    shift
    env "${settings[@]}" "$run/app/sortwick" "$@" >"$run/$name.log" 2>&1 &
    local pid=$!
    pids+=("$pid")
    sleep 1.5
    # A second start shows the window of the first.
    env "${settings[@]}" "$run/app/sortwick" "$@" >/dev/null 2>&1 || true
    poll 10 main_window "$pid" || { echo "$name: no window"; cat "$run/$name.log"; return 1; }
    local id
    id=$(main_window "$pid")
    sleep 0.5
    eval "$(xdotool getwindowgeometry --shell "$id")"
    echo "$name: ${WIDTH}x${HEIGHT} at $X,$Y on a 1440x900 screen"
    import -window "$id" -frame "$out/$name.png" 2>/dev/null || import -window "$id" "$out/$name.png"
    kill -TERM "$pid"
    wait "$pid" || true
}

shoot default -- 
shoot adwaita-dark -- -style Adwaita-Dark
shoot fusion-scale2 QT_SCALE_FACTOR=2 -- -style fusion
shoot default-scale2 QT_SCALE_FACTOR=2 --
LANG=de_DE.UTF-8 shoot german LANG=de_DE.UTF-8 --

# The notice after sorting as a notification server shows it (dunst), on a session bus of this
# run's own: one file, then a burst of three files into two folders.
notice_shot() {  # notice_shot NAME [ENV=VALUE...]
    local name=$1
    shift
    local started bus
    mapfile -t started < <(dbus-daemon --session --fork --print-address=1 --print-pid=1)
    bus=${started[0]}
    pids+=("${started[1]}")
    DBUS_SESSION_BUS_ADDRESS=$bus dunst >"$run/dunst.log" 2>&1 &
    pids+=($!)
    sleep 1
    rm -f "$run/app/sortwick.conf"
    env DBUS_SESSION_BUS_ADDRESS="$bus" "$@" "$run/app/sortwick" >"$run/$name.log" 2>&1 &
    local pid=$!
    pids+=("$pid")
    sleep 3  # the first pass, then into the tray
    echo photo >"$HOME/Desktop/Sortwick/$name-holiday.jpg"
    sleep 3
    import -window root -crop 700x200+740+0 "$out/$name-one.png" 2>/dev/null || true
    sleep 9  # past the burst
    echo a >"$HOME/Desktop/Sortwick/$name-beach.jpg"
    echo b >"$HOME/Desktop/Sortwick/$name-dunes.jpg"
    echo c >"$HOME/Desktop/Sortwick/$name-ticket.pdf"
    sleep 3
    import -window root -crop 700x200+740+0 "$out/$name-burst.png" 2>/dev/null || true
    echo "$name: $out/$name-one.png, $out/$name-burst.png"
    kill -TERM "$pid"
    wait "$pid" || true
}
notice_shot notice
notice_shot notice-german LANG=de_DE.UTF-8
echo "Screenshots: $out"
