#!/usr/bin/env bash
# The front, build/horolan: it needs none of the window's libraries (so a command starts as fast as a
# small tool), and without a command it becomes the window program found beside it (the build folder)
# or in ../libexec/horolan from its real path (installed), in the same process with the same arguments
# and environment; with no window program there it says so and fails.
set -euo pipefail
build=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() {
    echo "FAILED: $*" >&2
    exit 1
}

front=$build/horolan
[ -x "$build/horolan-window" ] || fail "the window program is not built beside the front"
needed=$(readelf -d "$front" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p')
grep -qx 'libQt6Core.so.6' <<<"$needed" || fail "readelf does not show the front's libraries: $needed"
window_libraries='libQt6(Widgets|Gui|PrintSupport|DBus|OpenGL|XcbQpa)|libxcb|libX11|libXss|libEGL|libGL|libxkbcommon'
if grep -E "$window_libraries" <<<"$needed"; then
    fail "the front is linked to libraries of the window's (above)"
fi
# Nor through another library: the whole tree the loader reads.
if ldd "$front" | grep -E "$window_libraries"; then
    fail "the front loads libraries of the window's (above)"
fi
# The window program is the one that needs them (else this check would hold nothing).
grep -q 'libQt6Widgets' <<<"$(readelf -d "$build/horolan-window")" || fail "the window program needs no Qt Widgets?"

# A stand-in window program tells what it was started with: its process, arguments and environment.
stand_in() {
    mkdir -p "$(dirname "$1")"
    printf '#!/bin/sh\nprintf "%%s\\n" "$$" "$@" "$HOROLAN_FRONT_CHECK" >"%s"\n' "$work/started" >"$1"
    chmod +x "$1"
}
mkdir -p "$work/build" "$work/prefix/bin" "$work/links"
cp "$front" "$work/build/horolan"
cp "$front" "$work/prefix/bin/horolan"
ln -s "$work/prefix/bin/horolan" "$work/links/horolan"
stand_in "$work/build/horolan-window"
stand_in "$work/prefix/libexec/horolan/horolan-window"
# Started through a link, the installed front still finds libexec/horolan from its own real folder.
for started in "$work/build/horolan" "$work/prefix/bin/horolan" "$work/links/horolan"; do
    rm -f "$work/started"
    HOROLAN_FRONT_CHECK="the same environment" \
        sh -c 'echo $$ >"$1"; shift; exec "$@"' sh "$work/pid" "$started" -style "two words" ||
        fail "$started did not start the window program"
    [ -f "$work/started" ] || fail "$started did not start the window program"
    expected=$(printf '%s\n' "$(cat "$work/pid")" -style "two words" "the same environment")
    [ "$(cat "$work/started")" = "$expected" ] ||
        fail "$started started the window program otherwise than itself: $(cat "$work/started")"
done

# Alone, the front says that it cannot open the window and fails; a command still runs without it.
mkdir -p "$work/alone"
cp "$front" "$work/alone/horolan"
if "$work/alone/horolan" >"$work/out" 2>"$work/err"; then
    fail "the front without its window program succeeded"
fi
grep -q 'horolan-window' "$work/err" || fail "the front's message names no window program: $(cat "$work/err")"
[ ! -s "$work/out" ] || fail "the front wrote to standard output: $(cat "$work/out")"
"$work/alone/horolan" --version >/dev/null || fail "the front alone cannot run --version"
echo "front: $(wc -l <<<"$needed") libraries needed, none of the window's; it becomes the window program"
