#!/usr/bin/env bash
# Installs the built program into a scratch prefix and checks it as a desktop sees it: the program,
# its help where the program looks for it, a valid menu entry, its icon and valid AppStream metadata.
set -euo pipefail
build=$1
id=$2
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT

fail() {
    echo "FAILED: $*" >&2
    exit 1
}

cmake --install "$build" --prefix "$prefix" >/dev/null

[ -x "$prefix/bin/horolan" ] || fail "bin/horolan is not installed as a program"
# The window program, which bin/horolan becomes without a command, lies where the front looks for it.
window="$prefix/libexec/horolan/horolan-window"
[ -x "$window" ] || fail "libexec/horolan/horolan-window is not installed as a program"
[ ! -e "$prefix/bin/horolan-window" ] || fail "the window program is installed on the PATH too"
# The installed window program reads its help from ../../share/horolan from its own folder.
cmp "$prefix/share/horolan/horolan.hlp" "$build/horolan.hlp" || fail "the help file is not in share/horolan"
desktop="$prefix/share/applications/$id.desktop"
icon="$prefix/share/icons/hicolor/scalable/apps/$id.svg"
metainfo="$prefix/share/metainfo/$id.metainfo.xml"
for file in "$desktop" "$icon" "$metainfo"; do
    [ -f "$file" ] || fail "not installed: ${file#"$prefix"/}"
done

desktop-file-validate "$desktop" || fail "desktop-file-validate refused the menu entry"
appstreamcli validate --no-net "$metainfo" || fail "appstreamcli refused the metadata"
appstreamcli validate-tree --no-net "$prefix" || fail "appstreamcli refused the installed tree"

# The entry starts the installed program by its name and shows the installed icon.
grep -qx "Exec=horolan" "$desktop" || fail "the menu entry does not start horolan"
grep -qx "Icon=$id" "$desktop" || fail "the menu entry does not name the icon $id"
# A dock's or menu's right-click on the entry logs in and out through the command line.
action() {  # the value of KEY in the group [Desktop Action NAME]
    awk -v group="[Desktop Action $1]" -v key="$2" -F= '
        /^\[/ { inside = ($0 == group) }
        inside && $1 == key { sub(/^[^=]*=/, ""); print; exit }' "$desktop"
}
grep -qx "Actions=LogIn;LogOut;" "$desktop" || fail "the menu entry offers no Log In and Log Out actions"
for pair in "LogIn|Log In|horolan --log-in" "LogOut|Log Out|horolan --log-out"; do
    IFS='|' read -r name label command <<<"$pair"
    [ "$(action "$name" Name)" = "$label" ] || fail "the action $name is not named '$label'"
    [ "$(action "$name" Exec)" = "$command" ] || fail "the action $name does not run '$command'"
done
grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$metainfo" ||
    fail "the metadata does not launch the menu entry"
grep -q "<release version=\"$(sed -n 's/^project(Horolan VERSION \([0-9.]*\).*/\1/p' "$(dirname "$0")/../../CMakeLists.txt")\"" \
    "$metainfo" || fail "the metadata's release is not the program's version"
grep -q '<svg' "$icon" || fail "the icon is not an SVG picture"
grep -q '<project_license>[^<]' "$metainfo" || fail "the metadata names no licence of the program"
grep -q '<url type="homepage">https://[^<]' "$metainfo" || fail "the metadata names no home page"

# The copyright and the changelog lie where a user and Debian's tools look for them.
doc="$prefix/share/doc/horolan"
grep -q '^Copyright: ' "$doc/copyright" || fail "share/doc/horolan/copyright is missing or names no holder"
grep -q "^horolan ($(sed -n 's/^project(Horolan VERSION \([0-9.]*\).*/\1/p' \
    "$(dirname "$0")/../../CMakeLists.txt"))" <<<"$(gzip -dc "$doc/changelog.gz")" ||
    fail "share/doc/horolan/changelog.gz lacks the program's version"

# The manual page names every option the program's --help names.
manual="$prefix/share/man/man1/horolan.1.gz"
[ -f "$manual" ] || fail "share/man/man1/horolan.1.gz is missing"
# Read once: a grep -q that stops at its first match would cut a pipe from gzip short, which pipefail
# takes for a failure.
manual_text=$(gzip -dc "$manual" | sed 's/\\-/-/g')
help_text=$("$prefix/bin/horolan" --help)
for option in $(grep -o -- '--[a-z][a-z-]*' <<<"$help_text" | sort -u); do
    grep -q -- "$option" <<<"$manual_text" || fail "the manual page does not name $option"
done
# The menu entry's actions run options the program has.
for option in --log-in --log-out; do
    grep -q -- "^ *$option" <<<"$help_text" || fail "--help names no $option, which the menu entry's actions run"
done

# Installed without their symbols, which a user has no use for, and with every library they need.
for program in "$prefix/bin/horolan" "$window"; do
    grep -q 'not stripped' <<<"$(file "$program")" && fail "${program#"$prefix"/} is installed with its symbols"
    if grep -q 'not found' <<<"$(ldd "$program")"; then
        fail "${program#"$prefix"/} misses libraries: $(ldd "$program" | grep 'not found')"
    fi
done
echo "installed and valid: bin/horolan ($(du -k "$prefix/bin/horolan" | cut -f1) KiB)," \
    "libexec/horolan/horolan-window ($(du -k "$window" | cut -f1) KiB), share/horolan/horolan.hlp," \
    "$id.desktop, $id.svg, $id.metainfo.xml, share/doc/horolan"
