#!/usr/bin/env bash
# End-to-end test: the real program under Xvfb with a window manager (openbox) and a tray
# host (trayer, XEmbed), driven with xdotool as a user would drive it.
# Usage: tests/e2e/e2e_test.sh PATH/TO/sortwick
# Leaves a screenshot of the shown window in $SORTWICK_E2E_SHOTS (default: beside the
# program, in e2e-shots/).
set -euo pipefail

program=$(realpath "$1")
here=$(cd "$(dirname "$0")" && pwd)
"$here/../../scripts/install-deps.sh" e2e
shots=${SORTWICK_E2E_SHOTS:-$(dirname "$program")/e2e-shots}
mkdir -p "$shots"

run=$(mktemp -d "${TMPDIR:-/tmp}/sortwick-e2e.XXXXXX")
source "$here/lib.sh"
cleanup() {
    stop_processes
    rm -rf "$run"
}
trap cleanup EXIT

# A fresh user: own home, runtime and temporary folders, no session bus.
export HOME=$run/home
export XDG_RUNTIME_DIR=$run/runtime
export TMPDIR=$run/tmp
mkdir -p "$HOME" "$TMPDIR" "$run/app"
mkdir -m 700 "$XDG_RUNTIME_DIR"
unset DBUS_SESSION_BUS_ADDRESS WAYLAND_DISPLAY XDG_CONFIG_HOME XDG_DATA_HOME XDG_CACHE_HOME \
    XDG_CURRENT_DESKTOP XDG_SESSION_TYPE QT_QPA_PLATFORMTHEME
export QT_QPA_PLATFORM=xcb

# The program runs from a folder of its own, so its Settings.ini lands there.
cp "$program" "$run/app/sortwick"
app=$run/app/sortwick
settings=$run/app/Settings.ini

Xvfb -displayfd 9 -screen 0 800x600x24 -nolisten tcp 9>"$run/display" 2>"$run/xvfb.log" &
pids+=($!)
poll 20 test -s "$run/display" || { echo "Xvfb did not start"; cat "$run/xvfb.log"; exit 1; }
export DISPLAY=:$(head -n1 "$run/display")

# Owner of an X selection (0 when none), through Xlib itself.
selection_owner() {
    python3 - "$1" <<'EOF'
import ctypes, sys
x = ctypes.cdll.LoadLibrary("libX11.so.6")
x.XOpenDisplay.restype = ctypes.c_void_p
x.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
x.XInternAtom.restype = ctypes.c_ulong
x.XGetSelectionOwner.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
x.XGetSelectionOwner.restype = ctypes.c_ulong
d = x.XOpenDisplay(None)
print(x.XGetSelectionOwner(d, x.XInternAtom(d, sys.argv[1].encode(), 0)) if d else 0)
EOF
}
owned() { [[ $(selection_owner "$1") != 0 ]]; }

openbox --sm-disable >"$run/openbox.log" 2>&1 &
pids+=($!)
poll 20 owned WM_S0 || { echo "openbox did not start"; exit 1; }
trayer --edge bottom --align right --widthtype pixel --width 120 --height 28 \
    >"$run/trayer.log" 2>&1 &
trayer_pid=$!
pids+=("$trayer_pid")
# Ready when it owns the selection, not when its window appears.
poll 20 owned _NET_SYSTEM_TRAY_S0 || { echo "trayer did not start"; exit 1; }

alive() {  # a zombie passes kill -0; its state in /proc does not
    [[ -e /proc/$1/stat ]] && [[ $(awk '{print $3}' "/proc/$1/stat") != Z ]]
}
visible_windows() { xdotool search --all --onlyvisible --pid "$1" 2>/dev/null; }
has_role() {  # has_role WINDOW ROLE
    xprop -id "$1" WM_WINDOW_ROLE 2>/dev/null | grep -q "\"$2\""
}
main_window() {  # the window of the role "main"; the prompt has the same caption
    local id
    for id in $(visible_windows "$1"); do
        if has_role "$id" main; then
            echo "$id"
            return 0
        fi
    done
    return 1
}
# The tray icon: a small visible window of the program (the main window is hidden).
tray_icon() {
    local id
    for id in $(visible_windows "$1"); do
        eval "$(xdotool getwindowgeometry --shell "$id")"
        if ((WIDTH <= 64 && HEIGHT <= 64)); then
            echo "$id"
            return 0
        fi
    done
    return 1
}
prompt_window() {  # the clash question: a window of the role "clash"
    local id
    for id in $(visible_windows "$1"); do
        if has_role "$id" clash; then
            echo "$id"
            return 0
        fi
    done
    return 1
}
# Clicks the question's button 0, 1 or 2 (they share its width equally, in the row above
# the box for every clash), once its input guard of half a second is over.
answer() {  # answer WINDOW INDEX
    eval "$(xdotool getwindowgeometry --shell "$1")"
    sleep 0.7
    click_at "$1" $((WIDTH * (2 * $2 + 1) / 6)) $((HEIGHT - 56))
}
tray_menu() {  # the pop-up menu: none of the icon, the tip, the window or the question
    local id
    for id in $(visible_windows "$1"); do
        eval "$(xdotool getwindowgeometry --shell "$id")"
        if ((WIDTH > 64 && HEIGHT >= 40 && HEIGHT < 400)) && ! has_role "$id" clash &&
            ! has_role "$id" main &&
            ! xprop -id "$id" _NET_WM_WINDOW_TYPE 2>/dev/null | grep -q TOOLTIP; then
            echo "$id"
            return 0
        fi
    done
    return 1
}
# Right-clicks the icon once no menu of the program is open any more, and waits for the menu.
open_tray_menu() {  # open_tray_menu PID ICON
    local pid=$1 try
    no_menu() { ! tray_menu "$pid"; }
    poll 5 no_menu || return 1
    # A click while the host still closes the last menu, or shows the tip, can be lost.
    for try in 1 2 3; do
        click_at "$2" 8 8 3
        poll_briefly 3 tray_menu "$pid" && return 0
    done
    return 1
}
click_at() {  # click_at WINDOW X Y [BUTTON] [REPEAT]
    xdotool mousemove --window "$1" "$2" "$3" sleep 0.2 click --repeat "${5:-1}" --delay 120 "${4:-1}"
}

drop=$HOME/Desktop/Sortwick
mkdir -p "$drop/Trip"
echo before >"$drop/before.txt"
echo notes >"$drop/Trip/notes.dat"
mkdir -p "$drop/Misc"
echo waiting >"$drop/Misc/early.log"
echo incoming >"$drop/early.log"
# A short interval so the timed passes come within the test's time.
printf 'Timer,1\r\n' >"$settings"

"$app" >"$run/sortwick.log" 2>&1 &
pid=$!
pids+=("$pid")

# The first pass asks about its clash at once, and the tray icon is there already, so the
# program can be reached before its first pass has ended.
check "a clash of the first pass is asked at once" poll 20 prompt_window "$pid"
check "the tray icon is there while the first pass runs" poll 10 tray_icon "$pid"
early=$(prompt_window "$pid" || true)
[[ -n "$early" ]] && answer "$early" 2
check "the answer Move To Err moves the incoming file to ERR" \
    poll 10 grep -qx incoming "$drop/ERR/early.log"
check "files dropped before the start are sorted by the first pass" \
    poll 20 test -f "$drop/Misc/before.txt" -a -f "$drop/Misc/notes.dat"
check "the tray icon appears" poll 20 tray_icon "$pid"
hidden() { ! main_window "$pid"; }
check "the window stays hidden at start" hidden
icon=$(tray_icon "$pid" || true)

if [[ -n "$icon" ]]; then
    xdotool mousemove --window "$icon" 8 8
    tip_shown() {
        local id
        for id in $(visible_windows "$pid"); do
            [[ $id != "$icon" ]] && { echo "$id"; return 0; }
        done
        return 1
    }
    check "resting on the icon shows a tip" poll 10 tip_shown
    tip=$(tip_shown || true)
    check "the tip is the window's caption" test "$(xdotool getwindowname "$tip")" = Sortwick
    import -window root "$shots/tray-tip.png" 2>/dev/null || true

    click_at "$icon" 8 8 1 2
fi
check "a double-click on the icon shows the window" poll 10 main_window "$pid"
window=$(main_window "$pid" | head -n1 || true)

if [[ -n "$window" ]]; then
    xdotool windowactivate --sync "$window" 2>/dev/null || true
    import -window root "$shots/main-window.png" 2>/dev/null || true
    # From the keyboard alone: the fields by their labels' access keys, Enter to save.
    xdotool key --delay 100 alt+x
    xdotool type --delay 30 txt
    xdotool key --delay 100 alt+n
    xdotool type --delay 30 Texts
    import -window root "$shots/fields-filled.png" 2>/dev/null || true
    xdotool key Return
    check "Enter in a field saves the new group to Settings.ini" \
        poll 10 grep -q '^txt,Texts' "$settings"
    check "Save sorts the waiting file out of Misc" poll 10 test -f "$drop/Texts/before.txt"

    # Tab from the folder field runs through the toolbar: Save, Delete, Move, then "Tray".
    xdotool key --delay 100 Tab Tab Tab Tab space
    check "the toolbar's Tray, reached with Tab, hides the window" poll 10 hidden

    echo old >"$drop/Texts/clash.txt"
    echo new >"$drop/clash.txt"
    check "a clash is put to the user" poll 20 prompt_window "$pid"
    question=$(prompt_window "$pid" || true)
    if [[ -n "$question" && -n "$icon" ]]; then
        # The tray menu's "&Settings" while the question is open: the window comes back
        # and the question stays answerable.
        click_at "$icon" 8 8 3
        check "the tray menu opens during a question" poll 5 tray_menu "$pid"
        import -window root "$shots/menu-during-question.png" 2>/dev/null || true
        xdotool key s
        check "&Settings during a question shows the window" poll 10 main_window "$pid"
        import -window root "$shots/settings-during-question.png" 2>/dev/null || true
        question_open() { prompt_window "$pid" >/dev/null; }
        check "the question stays open meanwhile" question_open
    fi
    if [[ -n "$question" ]]; then
        import -window root "$shots/prompt.png" 2>/dev/null || true
        answer "$question" 1
        check "the answer Rename keeps both files" \
            poll 10 test -f "$drop/Texts/clash(1).txt" -a ! -e "$drop/clash.txt"
        check "the waiting file is untouched" grep -qx old "$drop/Texts/clash.txt"
    fi
fi

if [[ -n "$window" ]] && main_window "$pid" >/dev/null; then
    # The Delete key in the list removes the selected group (the newest is the first row).
    xdotool windowactivate --sync "$window" 2>/dev/null || true
    xdotool key --delay 100 alt+f Home space Delete
    no_txt_group() { ! grep -q '^txt,' "$settings"; }
    check "the Delete key in the list deletes the selected group" poll 10 no_txt_group
    # A dated group, typed as any other; a file of a known time goes into its year's folder.
    xdotool key --delay 100 alt+x
    xdotool type --delay 30 jpg
    xdotool key --delay 100 alt+n
    xdotool type --delay 30 'Pictures/<year>'
    xdotool key Return
    check "a dated group is saved as typed" poll 10 grep -q '^jpg,Pictures/<year>' "$settings"
    photo=$(mktemp -d)
    printf x >"$photo/photo.jpg"
    touch -d '2024-06-01 12:00' "$photo/photo.jpg"
    mv "$photo/photo.jpg" "$drop/photo.jpg"
    rmdir "$photo"
    check "the file goes into the folder of its year" poll 20 test -f "$drop/Pictures/2024/photo.jpg"
    # Ctrl+P: the preview of the next sort, which moves nothing.
    preview_window() {
        local id
        for id in $(visible_windows "$pid"); do
            has_role "$id" preview && { echo "$id"; return 0; }
        done
        return 1
    }
    xdotool windowactivate --sync "$window" 2>/dev/null || true
    xdotool key --delay 100 ctrl+p
    check "Ctrl+P opens the preview" poll 10 preview_window
    preview=$(preview_window || true)
    if [[ -n "$preview" ]]; then
        import -window root "$shots/preview.png" 2>/dev/null || true
        xdotool windowactivate --sync "$preview" 2>/dev/null || true
        xdotool key --delay 100 alt+F4
        no_preview() { ! preview_window >/dev/null; }
        check "the preview closes" poll 10 no_preview
    fi
    check "the sorted file stayed where it was" test -f "$drop/Pictures/2024/photo.jpg"
    xdotool windowactivate --sync "$window" 2>/dev/null || true
    # The close box (Alt+F4 in openbox) hides the window into the tray.
    xdotool key --delay 100 alt+F4
    check "the close box hides the window" poll 10 hidden
fi

# The question and the focus. With Sortwick's window active the question takes the focus; from
# another program it takes nothing, but asks for attention and marks the tray icon, and a
# click on the icon brings it up.
active_window() { xdotool getactivewindow 2>/dev/null; }
question_active() {
    local question
    question=$(prompt_window "$pid") && [[ $(active_window) == "$question" ]]
}
picture() { import -window "$1" rgba:- 2>/dev/null | sha256sum; }
if [[ -n "$icon" ]]; then
    click_at "$icon" 8 8 1 2
    check "the window comes for the focus test" poll 10 main_window "$pid"
    window=$(main_window "$pid" || true)
    [[ -n "$window" ]] && xdotool windowactivate --sync "$window" 2>/dev/null || true
    echo old >"$drop/Misc/focus.txt"
    echo new >"$drop/focus.txt"
    check "with Sortwick active, a clash is asked" poll 20 prompt_window "$pid"
    check "with Sortwick active, the question takes the focus" poll 5 question_active
    import -window root "$shots/question-focused.png" 2>/dev/null || true
    question=$(prompt_window "$pid" || true)
    # The window activated again (a click on it) does not bury the question.
    [[ -n "$window" ]] && xdotool windowactivate --sync "$window" 2>/dev/null || true
    stacked_above() {  # stacked_above UPPER LOWER: in the window manager's stacking order
        local order
        order=$(xprop -root _NET_CLIENT_LIST_STACKING | sed 's/.*# //; s/,/ /g')
        local upper lower i=0
        for id in $order; do
            ((id == $1)) && upper=$i
            ((id == $2)) && lower=$i
            i=$((i + 1))
        done
        [[ -n "$upper" && -n "$lower" ]] && ((upper > lower))
    }
    check "the question stays in front of the activated window" stacked_above "$question" "$window"
    # Minimised by the window manager, the window goes into the tray: the question stays up.
    [[ -n "$window" ]] && xdotool windowminimize "$window" 2>/dev/null || true
    check "the minimised window goes into the tray" poll 10 hidden
    viewable() { xwininfo -id "$1" 2>/dev/null | grep -q IsViewable; }
    check "and the question stays on the screen" poll_briefly 3 viewable "$question"
    [[ -n "$question" ]] && answer "$question" 1
    check "the focused question is answered" poll 10 test -f "$drop/Misc/focus(1).txt"
    [[ -n "$window" ]] && xdotool windowactivate --sync "$window" key --delay 100 alt+F4 2>/dev/null
    poll 10 hidden || true

    xmessage -name other -geometry 300x80+40+40 "Another program" 2>/dev/null &
    other_pid=$!
    pids+=("$other_pid")
    other_window() { xdotool search --onlyvisible --classname '^other$' 2>/dev/null | head -n1; }
    check "another program shows its window" poll 10 other_window
    other=$(other_window || true)
    [[ -n "$other" ]] && xdotool windowactivate --sync "$other" 2>/dev/null || true
    resting=$(picture "$icon")
    echo old >"$drop/Misc/away.txt"
    echo new >"$drop/away.txt"
    check "with another program active, a clash is asked" poll 20 prompt_window "$pid"
    question=$(prompt_window "$pid" || true)
    keeps_focus() { ! poll_briefly 2 question_active && [[ $(active_window) == "$other" ]]; }
    check "the question does not take the focus from the other program" keeps_focus
    asks_attention() {
        xprop -id "$question" _NET_WM_STATE | grep -q _NET_WM_STATE_DEMANDS_ATTENTION ||
            xprop -id "$question" WM_HINTS | grep -qi urgency
    }
    check "the question asks for attention" poll 5 asks_attention
    icon_marked() { [[ $(picture "$icon") != "$resting" ]]; }
    check "the tray icon shows that a question waits" poll 5 icon_marked
    import -window root "$shots/question-waiting.png" 2>/dev/null || true
    click_at "$icon" 8 8
    check "a click on the icon brings the question up, with the focus" poll 5 question_active
    [[ -n "$question" ]] && answer "$question" 1
    check "the question brought up is answered" poll 10 test -f "$drop/Misc/away(1).txt"
    icon_resting() { [[ $(picture "$icon") == "$resting" ]]; }
    check "the tray icon is as before once it is answered" poll 5 icon_resting
    kill "$other_pid" 2>/dev/null || true
fi

# A backup of twenty files sorted once before: one answer, given from the keyboard with the
# box for every clash checked (Alt+D, then Alt+R), settles them all.
mkdir -p "$run/backup"
for i in $(seq 1 20); do
    echo "old $i" >"$drop/Misc/dup$i.txt"
    echo "new $i" >"$run/backup/dup$i.txt"
done
mv "$run/backup" "$drop/Backup"
check "twenty clashes bring a question" poll 20 prompt_window "$pid"
question=$(prompt_window "$pid" || true)
if [[ -n "$question" ]]; then
    xdotool windowactivate --sync "$question" 2>/dev/null || true
    sleep 0.7
    xdotool key --delay 200 alt+d alt+r
fi
renamed_all() { (($(find "$drop/Misc" -name 'dup*(1).txt' | wc -l) == 20)); }
check "one answer for every clash renames all twenty" poll 20 renamed_all
kept_all() {
    local i
    for i in $(seq 1 20); do
        grep -qx "old $i" "$drop/Misc/dup$i.txt" && grep -qx "new $i" "$drop/Misc/dup$i(1).txt" ||
            return 1
    done
}
check "nothing was replaced" kept_all
no_more_questions() { ! poll_briefly 3 prompt_window "$pid"; }
check "and no second question came" no_more_questions
# The journal, read by a start of its own beside the running copy.
recent_lists_renames() {
    local out
    out=$("$app" --recent 5) && grep -q 'renamed .*Backup/dup[0-9]*\.txt .* Misc/dup[0-9]*(1)\.txt' <<<"$out"
}
check "--recent 5 lists the renamed files, status 0" poll 10 recent_lists_renames
# The preview, by a start of its own beside the running copy: a download under way stays,
# the counts come last, and nothing moves.
printf x >"$drop/film.mkv.part"
preview_lists_the_download() {
    local out
    out=$("$app" --preview) &&
        grep -qx 'film.mkv.part: stays: in use or still downloading' <<<"$out" &&
        tail -n1 <<<"$out" |
        grep -Eqx '[0-9]+ files?: [0-9]+ to move, [0-9]+ would clash, [0-9]+ stay'
}
check "--preview lists each waiting file, then the counts, status 0" poll 10 \
    preview_lists_the_download
check "and moves nothing" test -f "$drop/film.mkv.part"
rm -f "$drop/film.mkv.part"

# Undo Last Sort from the tray menu puts the twenty back where they were found, and the
# timed passes that follow leave them there.
if [[ -n "$icon" ]] && open_tray_menu "$pid" "$icon"; then
    xdotool key u
fi
put_back() { grep -qx "new 1" "$drop/Backup/dup1.txt" && ! [[ -e "$drop/Misc/dup1(1).txt" ]]; }
check "Undo Last Sort in the tray menu puts the files back" poll 20 put_back
notice() {
    local id
    for id in $(visible_windows "$pid"); do
        xprop -id "$id" WM_WINDOW_ROLE 2>/dev/null | grep -q '"' && continue
        [[ $(xdotool getwindowname "$id" 2>/dev/null) == Sortwick ]] && { echo "$id"; return 0; }
    done
    return 1
}
check "and says what it put back" poll 10 notice
box=$(notice || true)
[[ -n "$box" ]] && import -window root "$shots/undo-notice.png" 2>/dev/null || true
[[ -n "$box" ]] && xdotool windowactivate --sync "$box" key Return 2>/dev/null || true
sleep 3  # a timed pass or two
check "the files put back are not sorted straight back" put_back
if [[ -n "$icon" ]] && open_tray_menu "$pid" "$icon"; then
    xdotool key m
fi
recent_moves() {
    local id
    for id in $(visible_windows "$pid"); do
        has_role "$id" recent-moves && { echo "$id"; return 0; }
    done
    return 1
}
check "Recent Moves opens from the tray menu" poll 10 recent_moves
moves=$(recent_moves || true)
if [[ -n "$moves" ]]; then
    import -window root "$shots/recent-moves.png" 2>/dev/null || true
    xdotool windowactivate --sync "$moves" key --delay 100 alt+F4 2>/dev/null || true
fi

# A pass while the window is hidden tells what it sorted. Without a session bus there is no
# notification server: the tray icon's own message says it, and a click on it opens Recent
# Moves.
no_recent_moves() { ! recent_moves >/dev/null; }
poll 5 no_recent_moves || true
balloon() {  # a pop-up of the program that is not the icon's tip (the pointer is away)
    local id
    for id in $(visible_windows "$pid"); do
        [[ $id == "$icon" ]] && continue
        xprop -id "$id" _NET_WM_WINDOW_TYPE 2>/dev/null | grep -q TOOLTIP && { echo "$id"; return 0; }
    done
    return 1
}
xdotool mousemove 400 100
echo holiday >"$drop/holiday.dat"
check "a pass while hidden sorts the file" poll 20 test -f "$drop/Misc/holiday.dat"
check "and shows a notice at the tray icon" poll 10 balloon
note=$(balloon || true)
if [[ -n "$note" ]]; then
    import -window root "$shots/sort-notice.png" 2>/dev/null || true
    click_at "$note" 20 20
    check "a click on the notice opens Recent Moves" poll 10 recent_moves
    moves=$(recent_moves || true)
    [[ -n "$moves" ]] && import -window root "$shots/recent-moves-at-notice.png" 2>/dev/null
    [[ -n "$moves" ]] && xdotool windowactivate --sync "$moves" key --delay 100 alt+F4 2>/dev/null || true
fi

before=$(sha256sum "$settings")
second_ended() { ! alive "$second"; }
"$app" >"$run/second.log" 2>&1 &
second=$!
pids+=("$second")
check "a second start ends at once" poll 10 second_ended
second_status=0
wait "$second" || second_status=$?
check "the second start exits with status 0" test "$second_status" -eq 0
check "the second start shows the window of the first" poll 10 main_window "$pid"
check "the second start changes nothing" test "$before" = "$(sha256sum "$settings")"
check "the first copy still runs" alive "$pid"

autostart=$HOME/.config/autostart/io.github.sortwick.Sortwick.desktop
if [[ -n "$icon" ]]; then
    open_tray_menu "$pid" "$icon" && xdotool key l
    check "Start at Login writes the autostart entry" poll 5 test -f "$autostart"
    check "the entry starts this program" grep -qxF "Exec=\"$app\"" "$autostart"
    if command -v desktop-file-validate >/dev/null; then
        check "the entry is a valid desktop entry" desktop-file-validate "$autostart"
    fi
    open_tray_menu "$pid" "$icon" && xdotool key l
    no_entry() { [[ ! -e $autostart ]]; }
    check "Start at Login again removes it" poll 5 no_entry
fi

# Pause Sorting: an arrival is not sorted, and the choice is kept in sortwick.conf beside
# Settings.ini, across a restart.
conf=$run/app/sortwick.conf
if [[ -n "$icon" ]]; then
    open_tray_menu "$pid" "$icon" && xdotool key p
    check "Pause Sorting is kept in sortwick.conf" poll 5 grep -qx 'paused = true' "$conf"
    echo paused >"$drop/paused.dat"
    sorted_paused() { test -f "$drop/Misc/paused.dat"; }
    not_sorted_while_paused() { ! poll_briefly 4 sorted_paused; }
    check "while paused an arrival is not sorted" not_sorted_while_paused
fi

if [[ -n "$icon" ]]; then
    check "a right click on the icon opens the tray menu" open_tray_menu "$pid" "$icon"
    import -window root "$shots/tray-menu.png" 2>/dev/null || true
    xdotool key x
fi
ended() { ! alive "$pid"; }
check "E&xit ends the program" poll 10 ended
ended || kill -KILL "$pid" 2>/dev/null || true  # never wait for ever on a program that did not end
status=0
wait "$pid" || status=$?
check "the program exits with status 0" test "$status" -eq 0
# Without an id xwininfo would wait for a click on a window.
icon_gone() { [[ -n "$icon" ]] && ! xwininfo -id "$icon" >/dev/null 2>&1; }
check "the tray icon is removed" poll 5 icon_gone

# The system's request to end (SIGTERM) is a clean quit as well.
"$app" >>"$run/sortwick.log" 2>&1 &
pid=$!
pids+=("$pid")
check "a new start after the exit runs again" poll 20 tray_icon "$pid"
# Its first pass has ended once the icon is up: the files put back before stay put, and no
# question about them comes up.
stay_unasked() { put_back && ! prompt_window "$pid" >/dev/null; }
check "the files put back stay where they are after a restart" stay_unasked
icon=$(tray_icon "$pid" || true)
if [[ -f "$conf" ]]; then
    check "a restart keeps the pause: nothing is sorted at start" not_sorted_while_paused
    check "sortwick.conf is as it was" grep -qx 'paused = true' "$conf"
    [[ -n "$icon" ]] && open_tray_menu "$pid" "$icon" && xdotool key p
    check "ending the pause sorts what arrived" poll 20 sorted_paused
    check "and is kept in sortwick.conf" poll 5 grep -qx 'paused = false' "$conf"
fi
# Hosts that report no double-click (StatusNotifierItem) send one activation per click.
[[ -n "$icon" ]] && click_at "$icon" 8 8
check "a single click on the icon shows the window" poll 10 main_window "$pid"
kill -TERM "$pid"
check "SIGTERM ends the program" poll 10 ended
status=0
wait "$pid" || status=$?
check "SIGTERM gives exit status 0" test "$status" -eq 0
check "SIGTERM removes the tray icon" poll 5 icon_gone

# Another folder kept tidy: Downloads, added in the Sorted Folders window through the folder
# chooser. A download under way keeps its partial name and stays; once the browser gives it its
# name it is sorted into Downloads/Videos, and the user's own folders there stay as they are.
downloads=$HOME/Downloads
mkdir -p "$downloads/Mine/Old"
echo mine >"$downloads/Mine/own.txt"
echo older >"$downloads/Mine/Old/older.mkv"
printf 'mkv,Videos\r\n' >>"$settings"
"$app" >>"$run/sortwick.log" 2>&1 &
pid=$!
pids+=("$pid")
check "a start with a group for videos" poll 20 tray_icon "$pid"
icon=$(tray_icon "$pid" || true)
sorted_folders() {
    local id
    for id in $(visible_windows "$pid"); do
        has_role "$id" sorted-folders && { echo "$id"; return 0; }
    done
    return 1
}
chooser() {
    local id
    for id in $(visible_windows "$pid"); do
        [[ $(xdotool getwindowname "$id" 2>/dev/null) == 'Add a Folder to Keep Sorted' ]] &&
            { echo "$id"; return 0; }
    done
    return 1
}
no_chooser() { ! chooser >/dev/null; }
[[ -n "$icon" ]] && open_tray_menu "$pid" "$icon" && xdotool key f
check "Sorted Folders opens from the tray menu" poll 10 sorted_folders
folders=$(sorted_folders || true)
if [[ -n "$folders" ]]; then
    xdotool windowactivate --sync "$folders" key --delay 100 alt+a 2>/dev/null || true
    check "its Add… opens the folder chooser" poll 10 chooser
    dialog=$(chooser || true)
    if [[ -n "$dialog" ]]; then
        xdotool windowactivate --sync "$dialog" 2>/dev/null || true
        xdotool type --delay 30 "$downloads"
        # The first Return may only close the completions offered for the path typed.
        xdotool key Return
        poll_briefly 2 no_chooser || xdotool key Return
        check "the folder chooser closes" poll 5 no_chooser
    fi
    check "the folder added is kept in sortwick.conf" \
        poll 10 grep -Eqx "folder = $downloads/?" "$conf"
    import -window root "$shots/sorted-folders.png" 2>/dev/null || true
    # A folder inside the drop folder is refused with a message, and the list stays as it was.
    xdotool windowactivate --sync "$folders" key --delay 100 alt+a 2>/dev/null || true
    if poll 10 chooser; then
        xdotool windowactivate --sync "$(chooser)" 2>/dev/null || true
        xdotool type --delay 30 "$drop/Misc"
        xdotool key Return
        poll_briefly 2 no_chooser || xdotool key Return
    fi
    check "a folder inside the drop folder is refused with a message" poll 10 notice
    box=$(notice || true)
    [[ -n "$box" ]] && import -window root "$shots/folder-refused.png" 2>/dev/null || true
    [[ -n "$box" ]] && xdotool windowactivate --sync "$box" key Return 2>/dev/null || true
    not_kept() { ! grep -q Misc "$conf"; }
    check "and is not kept" not_kept
    xdotool windowactivate --sync "$folders" key --delay 100 Escape 2>/dev/null || true
    no_sorted_folders() { ! sorted_folders >/dev/null; }
    check "Esc closes Sorted Folders" poll 10 no_sorted_folders
fi
# As Chromium and Firefox write a download: under a partial name, in pieces, then renamed.
partials=(film.mkv.crdownload clip.mkv.part)
for partial in "${partials[@]}"; do
    printf 'part one' >"$downloads/$partial"
done
a_partial_moved() { [[ ! -e $downloads/${partials[0]} || ! -e $downloads/${partials[1]} ]]; }
partials_stay() { ! poll_briefly 4 a_partial_moved; }
check "downloads under way stay where they are" partials_stay
for partial in "${partials[@]}"; do
    printf ', part two' >>"$downloads/$partial"
    mv "$downloads/$partial" "$downloads/${partial%.*}"
done
check "once complete the downloads are sorted into Downloads/Videos" \
    poll 20 test -f "$downloads/Videos/film.mkv" -a -f "$downloads/Videos/clip.mkv"
whole() { [[ $(cat "$downloads/Videos/$1" 2>/dev/null) == 'part one, part two' ]]; }
check "and whole" whole film.mkv
check "both" whole clip.mkv
only_the_downloads_moved() {
    [[ $(cd "$downloads" && find . -type f | sort | tr '\n' ' ') == \
        "./Mine/Old/older.mkv ./Mine/own.txt ./Videos/clip.mkv ./Videos/film.mkv " ]]
}
check "nothing else in Downloads moved: the user's own folder keeps its files" \
    only_the_downloads_moved
kill -TERM "$pid"
check "and SIGTERM ends that copy" poll 10 ended

# Without a notification area the window is minimised to the taskbar, never left hidden.
kill "$trayer_pid"
wait "$trayer_pid" || true
tray_gone() { ! owned _NET_SYSTEM_TRAY_S0; }
check "the tray host is gone" poll 10 tray_gone
iconic() {
    local id
    for id in $(xdotool search --all --pid "$pid" --name '^Sortwick$' 2>/dev/null); do
        xprop -id "$id" WM_STATE | grep -q 'window state: Iconic' && return 0
    done
    return 1
}
"$app" >>"$run/sortwick.log" 2>&1 &
pid=$!
pids+=("$pid")
check "without a tray the window is minimised, not hidden" poll 20 iconic
# A tray host that starts later (as at login) takes the program in.
trayer --edge bottom --align right --widthtype pixel --width 120 --height 28 \
    >>"$run/trayer.log" 2>&1 &
pids+=($!)
check "a tray host that comes later gets the icon" poll 20 tray_icon "$pid"
withdrawn() { ! iconic && hidden; }
check "and the window is hidden then, no longer minimised" poll 10 withdrawn
kill -TERM "$pid"
check "and SIGTERM ends it" poll 10 ended

# In German: no English text shows in the question, the tray menu, the main window, a refusal,
# Recent Moves or Sorted Folders. Their texts are read through the accessibility bus, on a
# session bus of this run's own.
dbus-daemon --session --fork --print-address=3 --print-pid=4 3>"$run/bus" 4>"$run/bus.pid"
pids+=("$(cat "$run/bus.pid")")
german=(env DBUS_SESSION_BUS_ADDRESS="$(head -n1 "$run/bus")" LANG=de_DE.UTF-8 LANGUAGE=de
    QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1)
# The texts of the program's windows, or of the pop-up menus a listener saw open.
window_texts() { "${german[@]}" "$here/accessible_texts.py" "$pid" | tr -d '&'; }
popup_texts() { tr -d '&' <"$run/popup-texts"; }
texts_from=window_texts
shown_texts() { "$texts_from"; }
# Whole texts a German window never shows, and pieces of English sentences.
english_labels=(Save Delete Move Tray Exit "Recheck Every" Seconds "User Desktop"
    "File Extension" "Folder Name" Extension Folder "File types to automatically move"
    Settings "Recent Moves…" "Recent Moves" "Undo Last Sort" "Start at Login" Overwrite Rename
    "Move To Err" "Do this for every clash in this pass" Close Filter)
english_pieces=("already exists" "Incoming:" "Waiting:" "cannot be saved" "Nothing was added"
    "Sorted " "Renamed " " question" "Put back" "could not" " files")
# no_english WHAT GERMAN: once the texts shown hold GERMAN (so WHAT is on the bus), they hold
# none of the English above.
no_english() {
    local texts label piece
    # A window new on the bus shows its texts there a moment later.
    shows() { grep -qF -- "$1" <<<"$(shown_texts)"; }
    poll 5 shows "$2" || { echo "\"$2\" not read for $1"; return 1; }
    texts=$(shown_texts)
    printf '%s\n' "$texts" >"$shots/texts-$1.txt"
    for label in "${english_labels[@]}"; do
        if grep -qxF -- "$label" <<<"$texts"; then echo "English in $1: $label"; return 1; fi
    done
    for piece in "${english_pieces[@]}"; do
        if grep -qF -- "$piece" <<<"$texts"; then echo "English in $1: $piece"; return 1; fi
    done
}
printf 'Timer,1\r\ntxt,Texts\r\n' >"$settings"
mkdir -p "$drop/Texts"  # a pass after its group was deleted has emptied and removed it
echo old >"$drop/Texts/german.txt"
echo new >"$drop/german.txt"
# What a screen reader is told, from before the start on: listeners registered later are
# told only of what happens after they came.
"${german[@]}" "$here/accessible_texts.py" 0 --events 30 >"$run/events" 2>&1 &
events_listener=$!
pids+=("$events_listener")
listening() { grep -qx listening "$run/events"; }
poll 10 listening || cat "$run/events"
"${german[@]}" "$app" >>"$run/sortwick.log" 2>&1 &
pid=$!
pids+=("$pid")
check "German: the question comes" poll 20 prompt_window "$pid"
told() { grep -q "^$pid|$1" "$run/events"; }  # told PATTERN: what came, as PID|EVENT|ROLE|NAME|DESCRIPTION
check "German: the question appears to a screen reader as an alert, its question whole" \
    poll 5 told "object:state-changed:showing|alert|Sortwick|.*german\.txt ist bereits vorhanden"
question=$(prompt_window "$pid" || true)
check "German: the question shows no English" no_english question Umbenennen
[[ -n "$question" ]] && answer "$question" 1
check "German: the answer is taken" poll 10 test -f "$drop/Texts/german(1).txt"
check "German: the pass's result is told to a screen reader" \
    poll 5 told "object:property-change:accessible-name|status bar|[^|]*1 Datei umbenannt"
check "German: the tray icon appears" poll 20 tray_icon "$pid"
icon=$(tray_icon "$pid" || true)
if [[ -n "$icon" ]]; then
    # A menu is no window of the program's tree: a listener takes its texts as it opens.
    "${german[@]}" "$here/accessible_texts.py" "$pid" --popups 4 >"$run/popup-texts" 2>&1 &
    listener=$!
    sleep 1
    open_tray_menu "$pid" "$icon"
    wait "$listener" || true
    xdotool key Escape
    texts_from=popup_texts
    check "German: the tray menu shows no English" \
        no_english tray-menu "Letzte Sortierung rückgängig machen"
    texts_from=window_texts
fi
[[ -n "$icon" ]] && click_at "$icon" 8 8 1 2
check "German: the window comes" poll 10 main_window "$pid"
window=$(main_window "$pid" || true)
if [[ -n "$window" ]]; then
    xdotool windowactivate --sync "$window" 2>/dev/null || true
    check "German: the main window shows no English" no_english main-window Speichern
    roles() { "${german[@]}" "$here/accessible_texts.py" "$pid" --roles >"$shots/roles.txt"; }
    # role PATTERN: DEPTH|ROLE|NAME|DESCRIPTION|LABELLED-BY
    role() { roles && grep -q "$1" "$shots/roles.txt"; }
    check "German: the main window is a frame named Sortwick" poll 5 role '^1|frame|Sortwick|'
    no_filler() { roles && ! grep -q '^[0-9]*|filler|' "$shots/roles.txt"; }
    check "German: no window or part of it is a filler" no_filler
    all_named() { roles && ! grep -Eq '^[0-9]+\|(push button|text|check box|tree|table)\|\|' "$shots/roles.txt"; }
    check "German: every button, field and list has a name" all_named
    check "German: the status line is a status bar named by the last result" \
        role '^[0-9]*|status bar|[^|]*1 Datei umbenannt'
    # Every pass shows the folder it scans and then the result again: that is no news.
    told_once() { (($(grep -c "^$pid|object:property-change:accessible-name|status bar|" "$run/events") == 1)); }
    check "German: the result is told once, not again after every pass" told_once
    check "German: a field is named by the caption beside it" \
        role '^[0-9]*|text|Dateiendung|[^|]*|Dateiendung$'
    check "German: the interval field by its caption and its unit" \
        role '^[0-9]*|text|Prüfintervall|[^|]*|Prüfintervall, Sekunden$'
    # A refusal: "Timer" cannot be an extension.
    xdotool key --delay 100 alt+e
    xdotool type --delay 30 Timer
    xdotool key --delay 100 alt+o
    xdotool type --delay 30 T
    xdotool key Return
    check "German: a refusal is shown" poll 10 notice
    box=$(notice || true)
    check "German: the refusal shows no English" no_english refusal "Es wurde nichts hinzugefügt"
    [[ -n "$box" ]] && xdotool windowactivate --sync "$box" key Return 2>/dev/null || true
    xdotool windowactivate --sync "$window" key ctrl+h 2>/dev/null || true
    check "German: Recent Moves opens" poll 10 recent_moves
    check "German: Recent Moves shows no English" no_english recent-moves "Nach Namen filtern"
    xdotool windowactivate --sync "$window" key ctrl+f 2>/dev/null || true
    check "German: Ctrl+F opens Sorted Folders" poll 10 sorted_folders
    check "German: Sorted Folders shows no English" \
        no_english sorted-folders "Auch die Unterordner sortieren"
fi
kill -TERM "$pid"
check "German: SIGTERM ends it" poll 10 ended
cp "$run/events" "$shots/events.txt" 2>/dev/null || true

if ((failed > 0)); then
    echo "--- program output"
    cat "$run/sortwick.log"
fi
echo "Screenshots: $shots"
echo "e2e: $passed passed, $failed failed"
((failed == 0))
