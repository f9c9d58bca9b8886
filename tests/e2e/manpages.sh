#!/bin/sh
# Renders each manual page with man -l and checks that it renders without a
# warning and holds the sections and texts a reader looks for.
#   manpages.sh <folder with the pages>
set -eu
folder=$1
status=0
fail() { echo "FAIL: $*" >&2; status=1; }

check() {
    page=$folder/$1.1.gz
    shift
    [ -s "$page" ] || { fail "$page is missing"; return; }
    # Wide lines, no hyphenation, and white space made single, so that a text
    # is found wherever the lines break.
    text=$(MANWIDTH=250 LC_ALL=C.UTF-8 man --warnings -E UTF-8 -l "$page" 2>"$folder/man-warnings.txt" | col -b |
        tr -s ' \n' '  ') || fail "man -l $page failed"
    if [ -s "$folder/man-warnings.txt" ]; then
        fail "man -l $page warned: $(cat "$folder/man-warnings.txt")"
    fi
    for want in NAME SYNOPSIS DESCRIPTION OPTIONS FILES EXAMPLES "SEE ALSO" "Exit" "$@"; do
        printf '%s\n' "$text" | grep -qF -- "$want" || fail "$page lacks \"$want\""
    done
    echo "ok: $page"
}

check tavelo "--file=PROFILE" "-silent, --silent" "-trace" "-appdata" "--version" \
    "16" "69" "Tavelo V7 automation" "Tavelo.ini" "tavelo -silent -file:"
check tavelo-list "--help" "--version" "TAVELO_SIM_CAMERAS" "/dev/video"
check tavelo-remote "--timeout" "--version" "command.cmf" "queryresult.qrs" "tavelo-remote list"
exit $status
