#!/usr/bin/env bash
# Checks the program as a packager and a new user meet it: the command line without a
# display, the .desktop and metainfo files against their validators, one application id and
# one version everywhere, the German translation embedded, and the Debian package that
# `cpack -G DEB` makes: its contents, its dependencies, and its program running.
# Usage: tests/packaging/check_packaging.sh BUILD-FOLDER   (a configured and built folder)
set -euo pipefail

build=$(realpath "$1")
source=$(cd "$(dirname "$0")/../.." && pwd)
"$source/scripts/install-deps.sh" packaging
program=$build/src/sortwick

work=$(mktemp -d "${TMPDIR:-/tmp}/sortwick-packaging.XXXXXX")
trap 'rm -rf "$work"' EXIT

passed=0
failed=0
check() {  # check DESCRIPTION COMMAND...
    local what=$1
    shift
    if "$@" >"$work/last.log" 2>&1; then
        passed=$((passed + 1))
        echo "ok: $what"
    else
        failed=$((failed + 1))
        echo "FAILED: $what"
        sed 's/^/    /' "$work/last.log"
    fi
}

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
app_id=$(sed -n 's/.*kAppId\[\] = "\(.*\)";/\1/p' "$build/src/qt/build_info.h")
[[ -n $version && -n $app_id ]] || { echo "no version or application id in $build"; exit 1; }
desktop=$source/resources/$app_id.desktop
metainfo=$source/resources/$app_id.metainfo.xml

# The command line, where no display is: runs RUN [ARGUMENTS...] and keeps its status and
# its two outputs.
run() {
    status=0
    env -u DISPLAY -u WAYLAND_DISPLAY LANG=C.UTF-8 LC_ALL= LANGUAGE= QT_QPA_PLATFORM= \
        "$@" >"$work/out" 2>"$work/err" || status=$?
}
expect() {  # expect STATUS PATTERN-ON-STDOUT PATTERN-ON-STDERR (an empty pattern: any)
    [[ $status == "$1" ]] || { echo "status $status, wanted $1"; cat "$work/out" "$work/err"; return 1; }
    [[ -z $2 ]] || grep -q -- "$2" "$work/out" || { echo "stdout:"; cat "$work/out"; return 1; }
    [[ -z $3 ]] || grep -q -- "$3" "$work/err" || { echo "stderr:"; cat "$work/err"; return 1; }
}
run "$program" --help
check "--help without a display: status 0 and the options" expect 0 '--version' ''
check "--help names the journal's commands and the exit statuses" bash -c \
    "grep -q -- --recent '$work/out' && grep -q -- --undo-last '$work/out' && grep -q 'Exit status: 0' '$work/out'"
run "$program" -h
check "-h is --help" expect 0 'Usage:' ''
run "$program" --version
check "--version prints the project's version" expect 0 "^Sortwick $version\$" ''
run "$program" --no-such-option
check "an unknown option: status 2, named on stderr with a hint" \
    expect 2 '' "Unknown option 'no-such-option'"
check "and the hint at --help" grep -q -- "Try 'sortwick --help'" "$work/err"
run "$program" stray-argument
check "an argument: status 2" expect 2 '' "unexpected argument 'stray-argument'"
mkdir "$work/home"
run env HOME="$work/home" XDG_CONFIG_HOME= XDG_CACHE_HOME= XDG_STATE_HOME= "$program"
check "no display: status 1 and one line saying so" expect 1 '' '^sortwick: there is no display'
check "and nothing more on stderr" test "$(wc -l <"$work/err")" -eq 1
check "and nothing made in the home folder" test -z "$(ls -A "$work/home")"
run env DISPLAY=:65000 HOME="$work/home" XDG_CONFIG_HOME= XDG_CACHE_HOME= XDG_STATE_HOME= \
    "$program"
check "a display that cannot be opened: status 1, named with Qt's reason" \
    expect 1 '' 'could not connect to display :65000'
check "and no advice to reinstall" bash -c "! grep -q Reinstalling '$work/err'"
status=0
env -u DISPLAY -u WAYLAND_DISPLAY LANG=de_DE.UTF-8 LC_ALL= LANGUAGE= "$program" --help \
    >"$work/out" 2>&1 || status=$?
check "the German translation is embedded and follows the system's language" \
    expect 0 'Hält den Ordner' ''

check "desktop-file-validate accepts the .desktop file" desktop-file-validate "$desktop"
check "appstreamcli accepts the metainfo" appstreamcli validate --no-net "$metainfo"
check "the .desktop file names the icon by the application id" grep -qx "Icon=$app_id" "$desktop"
check "the metainfo's id is the application id" grep -q "<id>$app_id</id>" "$metainfo"
check "the metainfo launches the .desktop file" \
    grep -q "<launchable type=\"desktop-id\">$app_id.desktop</launchable>" "$metainfo"
check "the metainfo names this release" grep -q "<release version=\"$version\"" "$metainfo"
check "the man page names this version" grep -q "^\.TH SORTWICK 1 .*\"Sortwick $version\"" \
    "$source/man/sortwick.1"
check "the man page formats without warnings" \
    bash -c "! LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l '$source/man/sortwick.1' 2>&1 >/dev/null | grep ."
check "the formatted man page has no blank before a punctuation mark" \
    bash -c "! LC_ALL=C.UTF-8 MANWIDTH=80 man -l '$source/man/sortwick.1' 2>/dev/null | grep -E '[[:alnum:]] [,.;:]([[:space:]]|\$)'"
check "the changelog has this version" grep -q "^## $version " "$source/CHANGELOG.md"

check "cpack -G DEB makes a package" cpack -G DEB -B "$work/package" --config "$build/CPackConfig.cmake"
deb=$(ls "$work"/package/*.deb 2>/dev/null | head -n1 || true)
if [[ -n $deb ]]; then
    dpkg-deb -c "$deb" | awk '{print $6}' | sed 's|^\./|/|' >"$work/contents"
    echo "--- package contents ($(basename "$deb"))"
    grep -v '/$' "$work/contents" | sed 's/^/    /'
    expected=(/usr/bin/sortwick
        "/usr/share/applications/$app_id.desktop"
        "/usr/share/metainfo/$app_id.metainfo.xml"
        "/usr/share/icons/hicolor/scalable/apps/$app_id.svg"
        "/usr/share/icons/hicolor/symbolic/apps/$app_id-symbolic.svg"
        /usr/share/man/man1/sortwick.1.gz
        /usr/share/doc/sortwick/LICENSE
        /usr/share/doc/sortwick/CHANGELOG.md
        /usr/share/doc/sortwick/copyright
        /usr/share/doc/sortwick/changelog.gz)
    for size in 16 22 24 32 48 64 128 256; do
        expected+=("/usr/share/icons/hicolor/${size}x${size}/apps/$app_id.png")
    done
    missing() {
        local path
        for path in "${expected[@]}"; do
            grep -qxF "$path" "$work/contents" || { echo "missing: $path"; return 1; }
        done
    }
    check "the package holds the program, its desktop files, icons and man page" missing
    depends=$(dpkg-deb -f "$deb" Depends)
    echo "--- Depends: $depends"
    check "the package depends on the SVG icon engine" grep -q 'libqt6svg6' <<<"$depends"
    check "and on the Qt libraries the program links (dpkg-shlibdeps), which hold the X11 plugin" \
        bash -c "grep -q 'libqt6widgets6' <<<'$depends' && grep -q 'libqt6gui6' <<<'$depends'"
    check "and on no platform plugin package besides" bash -c "! grep -q 'qt6-qpa-plugins' <<<'$depends'"
    check "it recommends Qt's translations" \
        grep -q 'qt6-translations-l10n' <<<"$(dpkg-deb -f "$deb" Recommends)"
    dpkg-deb -f "$deb" Description >"$work/description"
    echo "--- Description:"
    sed 's/^/    /' "$work/description"
    check "the Description's lines are text, none longer than 80 columns" \
        bash -c "! grep -qE '^ ;|.{81}' '$work/description' && test \$(wc -l <'$work/description') -gt 1"
    dpkg -x "$deb" "$work/root"
    doc=$work/root/usr/share/doc/sortwick
    check "the copyright file is machine-readable, with the licence's terms" bash -c \
        "head -n1 '$doc/copyright' | grep -q '^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' && grep -q '^License: Expat' '$doc/copyright' && grep -q 'Permission is hereby granted' '$doc/copyright'"
    check "the changelog's newest entry is this version" \
        bash -c "gzip -dc '$doc/changelog.gz' | head -n1 | grep -qF 'sortwick ($version) '"
    check "the man page is compressed and formats" \
        bash -c "gzip -dc '$work/root/usr/share/man/man1/sortwick.1.gz' | cmp -s - '$source/man/sortwick.1'"
    # Every tag of warning or error level fails; the informational ones are shown.
    check "lintian finds no error or warning" \
        bash -c "lintian --fail-on error,warning '$deb' 2>&1 | grep -v 'running with root privileges'; test \${PIPESTATUS[0]} -eq 0"
    # A program is marked for control-flow protection only when every object linked into it
    # is, the C library's start files too; where those are not (Debian 12), the mark is
    # asked of the program's own objects instead.
    if readelf -n "$(g++ -print-file-name=crt1.o)" | grep -q 'x86 feature: IBT, SHSTK'; then
        check "the program is hardened (hardening-check)" \
            hardening-check "$work/root/usr/bin/sortwick"
    else
        check "the program is hardened (hardening-check, control flow apart)" \
            hardening-check --nocfprotection "$work/root/usr/bin/sortwick"
        unmarked() {
            local object status=0
            for object in $(find "$build/src" -name '*.o'); do
                readelf -n "$object" | grep -q 'x86 feature: IBT, SHSTK' ||
                    { echo "no control-flow protection: $object"; status=1; }
            done
            return $status
        }
        if [[ $(uname -m) == x86_64 ]]; then
            check "the program's own code is built with control-flow protection" unmarked
        fi
    fi
    run "$work/root/usr/bin/sortwick" --version
    check "the packaged sortwick --version runs" expect 0 "^Sortwick $version\$" ''
fi

echo "packaging: $passed passed, $failed failed"
((failed == 0))
