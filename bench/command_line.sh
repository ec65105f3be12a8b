#!/bin/bash
# Whole processes side by side (hyperfine): `horolan --export` of a year against a sqlite3 process
# reading the same rows with their projects and clients and against `timew export` of the same year,
# on the same 100,000 sessions; `horolan --status` on the file; `horolan --toggle` against the
# running program. A benchmark, not a test: it prints the figures.
#   bench/command_line.sh [BUILD]      BUILD defaults to build/ (horolan, bench/horolan_generate)
# Needs hyperfine, timewarrior and sqlite3 (Debian packages) and the shared data generator.
set -eu
here=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$here/build}" && pwd)
horolan=$build/horolan
PEER=${PEER:-${TMPDIR:-/tmp}/perfpeer}
export PEER
set_dir=$PEER/ds100k
if [ ! -f "$set_dir/horolan.mdb" ]; then
    "$here/../shared/perf/same_data.sh" "$build/bench/horolan_generate" ds100k
fi
work=$(mktemp -d)
trap 'kill "$pid" 2>/dev/null || true; rm -rf "$work"' EXIT
cp "$set_dir/horolan.mdb" "$work/work.mdb"
export HOME=$work/home XDG_CONFIG_HOME=$work/home/.config XDG_RUNTIME_DIR=$work/run
mkdir -p "$XDG_CONFIG_HOME/Horolan" "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
db=$work/work.mdb
year="SELECT c.Client, p.ProjTitle, s.DateOn, s.DateOff, s.Memo FROM Sessions s
      JOIN Projects p ON p.ProjectNo = s.SessProj LEFT JOIN Clients c ON c.ClientNo = p.ProjClient
      WHERE s.DateOn >= '2025-01-01' AND s.DateOn < '2026-01-01' ORDER BY c.Client, p.ProjTitle, s.DateOn"

echo "== export of 2025 ($(sqlite3 "$db" "SELECT count(*) FROM Sessions WHERE DateOn LIKE '2025%'") sessions)"
TIMEWARRIORDB=$set_dir/tw hyperfine -N -w 3 -r 30 \
    -n "horolan --export" "$horolan --database $db --export 2025-01-01 2025-12-31 --out $work/year.txt" \
    -n "sqlite3" "sqlite3 -readonly $db \"$year\"" \
    -n "timew export" "timew export 2025-01-01 - 2026-01-01"

echo "== status, not running"
hyperfine -N -w 3 -r 30 -n "horolan --status" "$horolan --database $db --status"

echo "== toggle against the running program"
printf '[Start%%20Up]\nCurrent%%20Database=%s\n' "$db" > "$XDG_CONFIG_HOME/Horolan/Horolan.ini"
QT_QPA_PLATFORM=offscreen "$horolan" >/dev/null 2>&1 &
pid=$!
# Until it listens beside its instance lock and its window has loaded: --status succeeds on the file
# before it listens (the toggles would then be timed against the file), and is answered "not yet"
# (exit 3) while the window loads.
ready() { [ -S "$XDG_RUNTIME_DIR/horolan.sock" ] && "$horolan" --status >/dev/null 2>&1; }
for _ in $(seq 150); do
    ready && break
    sleep 0.2
done
ready || { echo "the program did not start listening" >&2; exit 1; }
hyperfine -N -w 4 -r 40 -n "horolan --toggle (running)" "$horolan --toggle" \
    -n "horolan --status (running)" "$horolan --status"
"$horolan" --log-out >/dev/null || true
