#!/usr/bin/env bash
# Time away noticed from real input on an X display (the X server's screen saver extension): logged
# in, nothing touched for longer than the set time, then the mouse moves; the question comes in the
# main window, and "log out then and log in again now" (its access key, Alt+I) ends the session when
# the user left and starts a new one.
# With no tray host the program shows no icon and works as ever.
#   AwayJourney.sh PROGRAM GENERATOR
source "$(dirname "$0")/DesktopSession.sh"
program=$1
# Six seconds count as away.
desktop_start "$program" "$2" '[Operation]' 'Away%20Minutes=0.1'
epoch() { date -d "$1" +%s; }

program_start "$program"
for w in $(xdotool search --onlyvisible --classname '^horolan$' 2>/dev/null); do
    [ "$w" = "$main" ] || fail "a window besides the main one, with no tray to hold an icon"
done
# Log In with the keyboard: the project list has the focus, the toggle is two tabs on.
xdotool windowactivate --sync "$main"
xdotool key Tab
sleep 0.3
xdotool key Tab
sleep 0.3
left=$(date +%s)
xdotool key space
sleep 0.5
[[ "$(xdotool getwindowname "$main")" =~ \ \ 00:0[0-9]$ ]] || fail "not logging: '$(xdotool getwindowname "$main")'"

height=$(window_height "$main")
sleep 10
back=$(date +%s)
xdotool mousemove 400 300
wait_for_growth "$main" "$height" 10 || fail "no question on the return"
xdotool windowactivate --sync "$main"
xdotool key alt+i
sleep 1
[[ "$(xdotool getwindowname "$main")" =~ \ \ 00:0[0-9]$ ]] || fail "not logging again after the answer"
# Closed by its close box: the new session goes on logging, to be resumed at the next start.
xdotool windowactivate --sync "$main"
xdotool key alt+F4
wait_for_end 30 || fail "the program did not end"

rows=$(query "select DateOn || '|' || ifnull(DateOff, '') from Sessions order by DateOn desc limit 2")
new=$(sed -n 1p <<<"$rows")
old=$(sed -n 2p <<<"$rows")
off=$(epoch "${old#*|}") || fail "the session away from was not logged off: $old"
# Logged off when the user left (the last key), not when the user came back.
[ "$off" -ge $((left - 1)) ] && [ "$off" -le $((left + 2)) ] ||
    fail "logged off at ${old#*|}, the user left at $(date -d @"$left" '+%F %T')"
on=$(epoch "${new%%|*}")
[ "$on" -ge "$back" ] || fail "the new session starts at ${new%%|*}, before the return"
[ -z "${new#*|}" ] || fail "the new session was logged off: $new"
grep -q '^Logging=True' "$XDG_CONFIG_HOME/Horolan/Horolan.ini" || fail "the new session is not left logging"
echo "the away journey passed"
