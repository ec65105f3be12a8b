#!/usr/bin/env bash
# A user who comes back from time away typing: the question about the time away comes up in the main
# window while the user types on, every letter goes into the description (the letters of the
# question's access keys among them) and none answers it; then Alt+O logs the session out when the
# user left.
#   AwayTypingJourney.sh PROGRAM GENERATOR
source "$(dirname "$0")/DesktopSession.sh"
program=$1
# Six seconds count as away.
desktop_start "$program" "$2" '[Operation]' 'Away%20Minutes=0.1'
epoch() { date -d "$1" +%s; }

program_start "$program"
xdotool windowactivate --sync "$main"
xdotool key Tab
sleep 0.3
xdotool key Tab
sleep 0.3
xdotool key space
sleep 0.5
[[ "$(xdotool getwindowname "$main")" =~ \ \ 00:0[0-9]$ ]] || fail "not logging: '$(xdotool getwindowname "$main")'"
# Logging in leaves the keys in the description.
xdotool type --delay 60 'Before lunch'
left=$(date +%s)
height=$(window_height "$main")

sleep 10
# Back, typing on: the question comes within two seconds of the first key, in the middle of this.
xdotool type --delay 250 ' then doing koi'
wait_for_growth "$main" "$height" 5 || fail "no question on the return"
xdotool type --delay 60 'k ok'
sleep 1
# SHOT=FILE keeps a picture of the window with the question, for a look.
[ -z "${SHOT:-}" ] || import -window "$main" -frame "$SHOT"
[[ "$(xdotool getwindowname "$main")" =~ \ \ 00:0[0-9]$ ]] ||
    fail "a typed letter answered the question: '$(xdotool getwindowname "$main")'"
[ "$(window_height "$main")" -gt "$height" ] || fail "the question went without an answer"

# Answered by its access key: logged out when the user left.
xdotool key alt+o
sleep 1
[[ "$(xdotool getwindowname "$main")" =~ \(not\ logging\)$ ]] ||
    fail "Alt+O did not log out: '$(xdotool getwindowname "$main")'"
xdotool key alt+F4
wait_for_end 30 || fail "the program did not end"

rows=$(query "select count(*) from Sessions where DateOn >= datetime($left - 60, 'unixepoch', 'localtime')")
[ "$rows" = 1 ] || fail "$rows sessions since the log-in, not one"
row=$(query "select Memo || '|' || ifnull(DateOff, '') from Sessions order by DateOn desc limit 1")
[ "${row%|*}" = 'Before lunch then doing koik ok' ] || fail "the description kept is '${row%|*}'"
off=$(epoch "${row#*|}") || fail "the session was not logged off: $row"
[ "$off" -ge $((left - 1)) ] && [ "$off" -le $((left + 2)) ] ||
    fail "logged off at ${row#*|}, the user left at $(date -d @"$left" '+%F %T')"
echo "the away typing journey passed"
