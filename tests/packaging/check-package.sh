#!/usr/bin/env bash
# Builds the Debian package with CPack and checks its control fields and contents, then unpacks it
# into a scratch root and checks that the program there finds its help as installed.
set -euo pipefail
build=$1
id=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() {
    echo "FAILED: $*" >&2
    exit 1
}

cpack --config "$build/CPackConfig.cmake" -G DEB -B "$work" >"$work/cpack.log" 2>&1 ||
    { cat "$work/cpack.log" >&2; fail "cpack could not build the package"; }
debs=("$work"/*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || fail "cpack made no single .deb: ${debs[*]}"
deb=${debs[0]}

field() { dpkg-deb -f "$deb" "$1"; }
echo "control fields:"
dpkg-deb -f "$deb" Package Version Architecture Section Priority Maintainer Depends Installed-Size
[ "$(field Package)" = horolan ] || fail "Package is $(field Package)"
[ "$(field Architecture)" = "$(dpkg --print-architecture)" ] || fail "Architecture is $(field Architecture)"
version=$(sed -n 's/^project(Horolan VERSION \([0-9.]*\).*/\1/p' "$(dirname "$0")/../../CMakeLists.txt")
[ "$(field Version)" = "$version" ] || fail "Version is $(field Version), not $version"
[ -n "$(field Maintainer)" ] || fail "no Maintainer"
# Read once: a grep -q that ends a pipe early fails the pipe under pipefail.
description=$(field Description)
[ -n "$description" ] || fail "no Description"
# The long description as `apt show` prints it: each line of it as written, none begun by a separator.
if grep -q '^ *;' <<<"$description"; then
    fail "a line of the Description begins with \";\": $(field Description)"
fi
grep -q '^ work and Log Out when you stop' <<<"$description" || fail "the Description's lines are not as written"
[ -n "$(field Homepage)" ] || fail "no Homepage"

# Every library the program needs at run time is a dependency, each a package this system knows.
depends=$(field Depends)
names=$(tr ',' '\n' <<<"$depends" | sed 's/[|].*//; s/(.*//; s/ //g')
for needed in libc6 libstdc++6 libqt6core6 libqt6gui6 libqt6widgets6 libqt6printsupport6 libsqlite3-0 libqt6svg6 \
              libqt6dbus6 libxss1; do
    grep -qxF -- "$needed" <<<"$names" || fail "Depends lacks $needed: $depends"
done
for package in $names; do
    dpkg-query -W "$package" >/dev/null 2>&1 || apt-cache show "$package" >/dev/null 2>&1 ||
        fail "Depends names $package, which no archive here knows"
done

contents=$(dpkg-deb -c "$deb" | awk '{print $6}')
for file in ./usr/bin/horolan ./usr/libexec/horolan/horolan-window ./usr/share/horolan/horolan.hlp ./usr/share/applications/$id.desktop \
    ./usr/share/icons/hicolor/scalable/apps/$id.svg ./usr/share/metainfo/$id.metainfo.xml \
    ./usr/share/doc/horolan/copyright ./usr/share/doc/horolan/changelog.gz ./usr/share/man/man1/horolan.1.gz; do
    grep -qx "$file" <<<"$contents" || fail "the package lacks $file"
done
if grep -E '\.(a|h|cpp)$|/include/|gtest|bench' <<<"$contents"; then
    fail "the package holds build or test files"
fi

# Unpacked into a scratch root, the programs are whole and stripped, and the help lies where the window program looks.
root="$work/root"
dpkg-deb -x "$deb" "$root"
for program in "$root/usr/bin/horolan" "$root/usr/libexec/horolan/horolan-window"; do
    [ -x "$program" ] || fail "the unpacked ${program#"$root"/} cannot run"
    kind=$(file "$program")
    grep -q 'stripped' <<<"$kind" && ! grep -q 'not stripped' <<<"$kind" ||
        fail "the packaged ${program#"$root"/} is not stripped"
done
cmp "$root/usr/share/horolan/horolan.hlp" "$build/horolan.hlp" || fail "the packaged help differs from the built one"
echo "package $(basename "$deb"): $(du -k "$deb" | cut -f1) KiB, $(wc -l <<<"$contents") entries"
