# Sourced by the desktop journeys: a private X display (Xvfb) with a window manager (openbox), a
# fresh home, a generated database as the current one, and the program started on it, driven with
# real input (xdotool). Nothing here is the program's own; it is the desktop a user would have.
#
#   desktop_start BIN GENERATOR [INI-LINES...]   starts the display and the window manager, and
#                                                 makes a database the current one
#   program_start BIN                             starts the program; its main window is $main
#   find_window REGEX SECONDS                     the first visible window whose caption matches
#   window_height W                               the window's height in pixels
#   wait_for_growth W HEIGHT SECONDS              waits until the window is taller than HEIGHT (a
#                                                 notice shown below its controls)
#   wait_for_end SECONDS                          waits for the program to end
#   query SQL                                     runs SQL on the database (once the program has ended)
#   fail MESSAGE                                  ends the journey as failed

set -u
for tool in Xvfb xdotool openbox xdpyinfo sqlite3; do
    command -v "$tool" >/dev/null || { echo "missing $tool (scripts/install-deps installs it)" >&2; exit 1; }
done

home=$(mktemp -d)
xpid=""; wmpid=""; apid=""; extra_pids=""
cleanup() {
    # shellcheck disable=SC2086
    kill $apid $extra_pids $wmpid $xpid 2>/dev/null
    wait 2>/dev/null
    rm -rf "$home"
}
trap cleanup EXIT

fail() {
    echo "FAILED: $*" >&2
    echo "--- the program's output:" >&2
    cat "$home/out.log" >&2 2>/dev/null
    exit 1
}

find_window() {
    local end=$(( $(date +%s) + $2 )) w
    while [ "$(date +%s)" -lt "$end" ]; do
        w=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1)
        [ -n "$w" ] && { echo "$w"; return 0; }
        sleep 0.2
    done
    return 1
}

window_height() {
    xwininfo -id "$1" 2>/dev/null | sed -n 's/^ *Height: *//p'
}

wait_for_growth() {
    local end=$(( $(date +%s) + $3 ))
    while [ "$(date +%s)" -lt "$end" ]; do
        [ "$(window_height "$1")" -gt "$2" ] && return 0
        sleep 0.2
    done
    return 1
}

wait_for_end() {
    local end=$(( $(date +%s) + $1 ))
    while kill -0 "$apid" 2>/dev/null; do
        [ "$(date +%s)" -lt "$end" ] || return 1
        sleep 0.2
    done
    apid=""
    return 0
}

query() {
    sqlite3 "$home/work.mdb" "$1"
}

desktop_start() {
    local bin=$1 generator=$2
    shift 2
    # A display number of the server's own choosing, so journeys can run side by side.
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$home/display" >/dev/null 2>&1 &
    xpid=$!
    for _ in $(seq 100); do [ -s "$home/display" ] && break; sleep 0.1; done
    local number
    number=$(head -n 1 "$home/display")
    [ -n "$number" ] || fail "Xvfb did not start"
    export DISPLAY=":$number"
    export HOME=$home XDG_CONFIG_HOME=$home/.config XDG_RUNTIME_DIR=$home/run LANG=en_GB.UTF-8
    # No desktop bus: the tray is the X11 one the journey starts, the idle time the X server's.
    unset QT_QPA_PLATFORM DBUS_SESSION_BUS_ADDRESS WAYLAND_DISPLAY XDG_SESSION_TYPE QT_SCALE_FACTOR
    mkdir -p "$XDG_RUNTIME_DIR" "$XDG_CONFIG_HOME/Horolan" && chmod 700 "$XDG_RUNTIME_DIR"
    for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
    openbox >/dev/null 2>&1 &
    wmpid=$!
    sleep 0.8

    "$generator" "$home/work.mdb" 2 3 10 7 >/dev/null || fail "no database generated"
    {
        printf '[Start%%20Up]\nCurrent%%20Database=%s\n' "$home/work.mdb"
        for line in "$@"; do printf '%s\n' "$line"; done
    } >"$XDG_CONFIG_HOME/Horolan/Horolan.ini"
}

# Starts the program and waits for its main window, which it leaves in $main.
program_start() {
    "$1" >"$home/out.log" 2>&1 &
    apid=$!
    main=$(find_window '^Horolan: ' 20) || fail "the main window did not appear"
}
