#!/usr/bin/env bash
# The tray icon in a real tray host (trayer) on an X display: a click shows the main window, the
# menu logs in and out and exits with the window's question, the icon answers while a window waits
# for an answer (the edit window, Options, a message), and closing the main window still ends the
# program.
#   TrayJourney.sh PROGRAM GENERATOR
source "$(dirname "$0")/DesktopSession.sh"
command -v trayer >/dev/null || { echo "missing trayer (scripts/install-deps installs it)" >&2; exit 1; }
program=$1
desktop_start "$program" "$2"
trayer --edge top --align right --widthtype request --height 24 >/dev/null 2>&1 &
extra_pids=$!
since=$(date '+%F %T')

# The icon: the program's one small window, embedded in the tray.
tray_icon() {
    local end=$(( $(date +%s) + 10 )) w width
    while [ "$(date +%s)" -lt "$end" ]; do
        for w in $(xdotool search --onlyvisible --classname '^horolan$' 2>/dev/null); do
            width=$(xwininfo -id "$w" 2>/dev/null | awk '/Width:/ {print $2}')
            [ -n "$width" ] && [ "$width" -lt 64 ] && { echo "$w"; return 0; }
        done
        sleep 0.2
    done
    return 1
}
# Opens the icon's menu and takes an entry by its access key.
menu() {
    xdotool mousemove --window "$icon" 10 10 click 3
    sleep 0.8
    xdotool key "$1"
    sleep 0.8
}
caption() {
    xdotool getwindowname "$main"
}
visible_windows() {
    xdotool search --onlyvisible --classname '^horolan$' 2>/dev/null | sort
}
# Whether the window is shown (not minimised) and the active one.
shown_and_active() {
    xprop -id "$1" WM_STATE | grep -q Normal && [ "$(xdotool getactivewindow)" = "$1" ]
}
logging_caption='^Horolan: .*  [0-9][0-9]:[0-9][0-9]$'

program_start "$program"
icon=$(tray_icon) || fail "no icon in the tray"

# A click on the icon brings the minimised main window back, active.
xdotool windowminimize --sync "$main"
xprop -id "$main" WM_STATE | grep -q Iconic || fail "the main window was not minimised"
xdotool mousemove --window "$icon" 10 10 click 1
sleep 1
xprop -id "$main" WM_STATE | grep -q Normal || fail "a click on the icon did not show the main window"
[ "$(xdotool getactivewindow)" = "$main" ] || fail "a click on the icon did not activate the main window"

# Log In, Log Out and Log In again from the menu, as the window's toggle does.
menu l
[[ "$(caption)" =~ $logging_caption ]] || fail "Log In from the tray: the caption is '$(caption)'"
menu l
[[ "$(caption)" == *"(not logging)" ]] || fail "Log Out from the tray: the caption is '$(caption)'"

# While the edit window is open (it hides the main window and waits for its answer) the icon still
# answers: its tool tip shows, its menu's Show Horolan and a click bring the minimised edit window
# back, and Log In waits until the edit window is closed (it is refused while logging).
xdotool windowactivate --sync "$main"
xdotool key alt+e
sleep 0.5
xdotool key e
edit=$(find_window '^Horolan Edit$' 10) || fail "the edit window did not open"
xdotool windowminimize --sync "$edit"
before=$(visible_windows)
xdotool mousemove --window "$icon" 10 10
sleep 0.3
xdotool mousemove --window "$icon" 12 12
sleep 1.5
[ "$(visible_windows)" != "$before" ] || fail "no tool tip on the icon while the edit window is open"
menu s
shown_and_active "$edit" || fail "Show Horolan did not bring the minimised edit window back"
xdotool windowminimize --sync "$edit"
xdotool mousemove --window "$icon" 10 10 click 1
sleep 1
shown_and_active "$edit" || fail "a click on the icon did not bring the minimised edit window back"
menu l
xdotool key Escape
sleep 0.5
[[ "$(caption)" == *"(not logging)" ]] || fail "Log In from the tray while editing: the caption is '$(caption)'"
xdotool windowactivate --sync "$edit"
xdotool key alt+x
main_back() { xprop -id "$main" WM_STATE 2>/dev/null | grep -q Normal; }
for _ in $(seq 50); do main_back && break; sleep 0.2; done
main_back || fail "the main window did not come back after the edit window"

# While Options is open the menu logs in and out, as the window's toggle does.
xdotool windowactivate --sync "$main"
xdotool key alt+e
sleep 0.5
xdotool key o
options=$(find_window '^Horolan Options$' 10) || fail "Options did not open"
menu l
[[ "$(caption)" =~ $logging_caption ]] || fail "Log In from the tray over Options: the caption is '$(caption)'"
menu l
[[ "$(caption)" == *"(not logging)" ]] || fail "Log Out from the tray over Options: the caption is '$(caption)'"
xdotool windowactivate --sync "$options"
xdotool key Escape
sleep 0.5

menu l
[[ "$(caption)" =~ $logging_caption ]] || fail "Log In again from the tray: the caption is '$(caption)'"

# A message waiting (the report is refused while logging) is brought back the same way.
xdotool windowactivate --sync "$main"
xdotool key alt+f
sleep 0.5
xdotool key r
message=$(find_window '^Report Database$' 10) || fail "the report was not refused while logging"
xdotool windowminimize --sync "$message"
menu s
shown_and_active "$message" || fail "Show Horolan did not bring the minimised message back"
xdotool key Return
sleep 0.5

# Exit asks the window's question; No logs out and exits.
menu x
question=$(find_window '^Horolan$' 10) || fail "Exit from the tray asked nothing while logging"
xdotool windowactivate --sync "$question"
xdotool key n
wait_for_end 30 || fail "the program did not end after Exit and No"
[ "$(query "select count(*) from Sessions where DateOn >= '$since'")" = 3 ] || fail "not three sessions logged"
[ "$(query "select count(*) from Sessions where DateOn >= '$since' and DateOff is null")" = 0 ] ||
    fail "a session was left without its log-off time"

# With the icon in the tray, closing the main window still ends the program.
program_start "$program"
icon=$(tray_icon) || fail "no icon in the tray at the second start"
xdotool windowactivate --sync "$main"
xdotool key alt+F4
wait_for_end 30 || fail "closing the main window did not end the program"
echo "the tray journey passed"
