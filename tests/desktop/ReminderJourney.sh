#!/usr/bin/env bash
# The reminder to log in on a real X display, where there is no notification service on a bus: the
# tray icon's message (trayer holds the icon). Another program has the focus and the user goes on
# moving the mouse in it; after the set time at the computer the message comes, and neither it nor
# the program takes the focus; a click on the message logs in to the last project.
#   ReminderJourney.sh PROGRAM GENERATOR
source "$(dirname "$0")/DesktopSession.sh"
command -v trayer >/dev/null || { echo "missing trayer (scripts/install-deps installs it)" >&2; exit 1; }
command -v xmessage >/dev/null || { echo "missing xmessage (x11-utils)" >&2; exit 1; }
program=$1
# Fifteen seconds at the computer, every day, all day.
desktop_start "$program" "$2" '[Reminders]' 'Not%20Logging=true' 'Not%20Logging%20Minutes=0.25' \
    'Days="1,2,3,4,5,6,7"' 'From=00:00' 'Until=00:00'
trayer --edge top --align right --widthtype request --height 24 >/dev/null 2>&1 &
extra_pids=$!

since=$(date '+%F %T')
program_start "$program"
[[ "$(xdotool getwindowname "$main")" =~ \ \ [0-9][0-9]:[0-9][0-9]$ ]] && fail "logging at the start: '$(xdotool getwindowname "$main")'"
xmessage -geometry 400x200+600+500 "another program, typed into" &
extra_pids="$extra_pids $!"
other=$(find_window '^xmessage$' 10) || fail "no other program's window"
xdotool windowactivate --sync "$other"
ours_before=$(xdotool search --onlyvisible --classname '^horolan$' 2>/dev/null | sort | tr '\n' ' ')

# The user at the computer: the mouse moves every second, inside the other program's window.
message=""
for i in $(seq 60); do
    xdotool mousemove --window "$other" $((20 + i % 50)) 40
    sleep 1
    [ "$(xdotool getactivewindow)" = "$other" ] || fail "the focus left the other program after $i seconds"
    for w in $(xdotool search --onlyvisible --classname '^horolan$' 2>/dev/null); do
        [[ " $ours_before " == *" $w "* ]] || message=$w
    done
    [ -n "$message" ] && break
done
[ -n "$message" ] || fail "no reminder after a minute at the computer"
echo "the reminder came after $i seconds: window $message ($(xwininfo -id "$message" | awk '/Width:|Height:/ {printf "%s ", $2}'))"
sleep 2
# REMINDER_SHOT=FILE keeps a picture of the screen with the reminder shown.
[ -n "${REMINDER_SHOT:-}" ] && import -window root "$REMINDER_SHOT" 2>/dev/null
[ "$(xdotool getactivewindow)" = "$other" ] || fail "the focus left the other program with the reminder shown"
[[ "$(xdotool getwindowname "$main")" =~ \ \ [0-9][0-9]:[0-9][0-9]$ ]] && fail "logged in before the click"

# A click on the message logs in; the focus stays where the user put it.
xdotool mousemove --window "$message" 30 20 click 1
sleep 1
[[ "$(xdotool getwindowname "$main")" =~ \ \ 00:0[0-9]$ ]] ||
    fail "a click on the reminder did not log in: '$(xdotool getwindowname "$main")'"
[ "$(xdotool getactivewindow)" = "$other" ] || fail "the focus left the other program with the click"
# Closed by its close box: the session goes on logging, to be resumed at the next start.
# The window manager may take a moment to give it the focus, and under load a key it binds (Alt+F4
# closes whichever window has the focus) is now and then lost: pressed again until the program ends.
ended=""
for _ in 1 2 3; do
    for _ in $(seq 20); do
        xdotool windowactivate --sync "$main" 2>/dev/null
        sleep 0.3
        [ "$(xdotool getactivewindow 2>/dev/null)" = "$main" ] && break
    done
    [ "$(xdotool getactivewindow 2>/dev/null)" = "$main" ] || fail "the main window never took the focus to be closed"
    xdotool key alt+F4
    wait_for_end 15 && { ended=1; break; }
done
[ -n "$ended" ] || fail "the program did not end"
[ "$(query "select count(*) from Sessions where DateOn >= '$since' and DateOff is null")" = 1 ] ||
    fail "not one session logging"
echo "the reminder journey passed"
