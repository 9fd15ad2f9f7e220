#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Checks what a user gets from a build: the files `cmake --install` puts in place (the desktop
# entry, the AppStream metainfo, the icons and the manual page among them), the window class the
# installed program really sets, and the Debian package CPack makes of the same tree, with lintian.
#   tests/packaging/check.sh BUILD_DIR
# As root it also installs the package into a scratch root with dpkg, verifies and removes it.
set -euo pipefail

if [ $# -ne 1 ] || [ ! -f "$1/CPackConfig.cmake" ]; then
    echo "usage: $0 BUILD_DIR (a configured and built tree)" >&2
    exit 2
fi
build=$(cd "$1" && pwd)

# A missing tool is a failure, never a skip: CI must not pass without having looked.
missing=()
for tool in cmake cpack desktop-file-validate appstreamcli rsvg-convert dpkg dpkg-deb dpkg-shlibdeps od file Xvfb xdotool xprop lintian man; do
    command -v "$tool" >/dev/null || missing+=("$tool")
done
if [ ${#missing[@]} -gt 0 ]; then
    echo "packaging: missing tools: ${missing[*]} (scripts/setup.sh test installs them)" >&2
    exit 1
fi

now_ms()
{
    date +%s%3N
}
started=$(now_ms)

work=$(mktemp -d)
xvfb_pid=
app_pid=
cleanup()
{
    [ -z "$app_pid" ] || kill "$app_pid" 2>/dev/null || true
    [ -z "$xvfb_pid" ] || kill "$xvfb_pid" 2>/dev/null || true
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

failures=0
fail()
{
    echo "  FAIL: $*"
    failures=$((failures + 1))
}
pass()
{
    echo "  ok: $*"
}
indent()
{
    sed 's/^/    /'
}

app_id=io.github.tintavo.Tintavo
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
version=$(sed -n 's/^set(CPACK_PACKAGE_VERSION "\(.*\)")$/\1/p' "$build/CPackConfig.cmake")
sizes=(16 24 32 48 64 128 256)
# Every file of the install, relative to the prefix; the package holds the same under /usr.
expected=(
    bin/tintavo
    "share/applications/$app_id.desktop"
    "share/metainfo/$app_id.metainfo.xml"
    share/icons/hicolor/scalable/apps/tintavo.svg
    share/doc/tintavo/copyright
    share/doc/tintavo/changelog.gz
    share/man/man1/tintavo.1.gz
)
for size in "${sizes[@]}"; do
    expected+=("share/icons/hicolor/${size}x${size}/apps/tintavo.png")
done
expected_list=$(printf '%s\n' "${expected[@]}" | sort)

# "WIDTH HEIGHT" of a PNG file, read from its IHDR chunk; nothing if it is no PNG.
png_size()
{
    local bytes
    read -r -a bytes < <(od -An -v -tu1 -N24 "$1" | tr -s ' \n' '  ')
    [ ${#bytes[@]} -eq 24 ] || return 0
    [ "${bytes[*]:0:8}" = "137 80 78 71 13 10 26 10" ] || return 0
    [ "${bytes[*]:12:4}" = "73 72 68 82" ] || return 0
    echo "$(((bytes[16] << 24) | (bytes[17] << 16) | (bytes[18] << 8) | bytes[19]))" \
        "$(((bytes[20] << 24) | (bytes[21] << 16) | (bytes[22] << 8) | bytes[23]))"
}

desktop_key()
{
    sed -n "s/^$2=//p" "$1" 2>/dev/null | head -n 1 || true
}

echo "== install into a temporary prefix"
prefix=$work/prefix
cmake --install "$build" --prefix "$prefix" >"$work/install.log" || {
    cat "$work/install.log"
    fail "cmake --install failed"
}
found_list=$(cd "$prefix" && find . -type f -o -type l | sed 's|^\./||' | sort) || true
if [ "$found_list" = "$expected_list" ]; then
    pass "the ${#expected[@]} expected files and nothing else"
else
    fail "installed files differ from the expected ones (< expected, > installed):"
    diff <(echo "$expected_list") <(echo "$found_list") | grep '^[<>]' | indent || true
fi
if [ -x "$prefix/bin/tintavo" ]; then pass "bin/tintavo is executable"; else fail "bin/tintavo is not executable"; fi
before=$failures
for size in "${sizes[@]}"; do
    icon=$prefix/share/icons/hicolor/${size}x${size}/apps/tintavo.png
    [ -f "$icon" ] || continue
    found=$(png_size "$icon")
    [ "$found" = "$size $size" ] || fail "${size}x${size}/apps/tintavo.png is ${found:-not a PNG}"
done
[ "$failures" -eq "$before" ] && pass "the PNG icons are ${sizes[*]} pixels square"
svg=$prefix/share/icons/hicolor/scalable/apps/tintavo.svg
# Rendered with librsvg, the library the desktop's icon loaders use for SVG.
if rsvg-convert -w 64 -h 64 "$svg" -o "$work/svg.png" 2>"$work/rsvg.log" && [ "$(png_size "$work/svg.png")" = "64 64" ]; then
    pass "scalable/apps/tintavo.svg renders"
else
    fail "scalable/apps/tintavo.svg does not render: $(cat "$work/rsvg.log")"
fi

echo "== desktop entry and metainfo"
desktop=$prefix/share/applications/$app_id.desktop
metainfo=$prefix/share/metainfo/$app_id.metainfo.xml
# Hints are advice (Graphics and Utility are both main categories, on purpose); warnings and
# errors fail.
if validation=$(desktop-file-validate "$desktop" 2>&1) && ! grep -qE ': (error|warning):' <<<"$validation"; then
    pass "desktop-file-validate"
else
    fail "desktop-file-validate"
fi
[ -z "$validation" ] || indent <<<"$validation"
# validate-tree runs `appstreamcli validate` on the metainfo and also checks that the desktop
# entry it launches is installed beside it.
if validation=$(appstreamcli validate-tree --no-net --explain "$prefix" 2>&1); then
    pass "appstreamcli validate-tree --no-net"
else
    fail "appstreamcli validate-tree --no-net"
    indent <<<"$validation"
fi
exec_name=$(desktop_key "$desktop" Exec)
icon_name=$(desktop_key "$desktop" Icon)
wm_class=$(desktop_key "$desktop" StartupWMClass)
if [ -x "$prefix/bin/$exec_name" ]; then
    pass "Exec=$exec_name is the installed program"
else
    fail "Exec=$exec_name names no installed program"
fi
if [ -f "$prefix/share/icons/hicolor/256x256/apps/$icon_name.png" ] &&
    [ -f "$prefix/share/icons/hicolor/scalable/apps/$icon_name.svg" ]; then
    pass "Icon=$icon_name is the installed icon"
else
    fail "Icon=$icon_name names no installed icon"
fi
release=$(sed -n 's/.*<release version="\([^"]*\)".*/\1/p' "$metainfo" | head -n 1) || true
if [ "$release" = "$version" ]; then
    pass "the newest release in the metainfo is $version"
else
    fail "the newest release in the metainfo is ${release:-missing}, the project is $version"
fi

# The notations are those of the README's table: each one's example is in the metainfo, and the
# metainfo and the package's description count them.
# shellcheck disable=SC2016 # the backquotes are the README's code marks
mapfile -t notation_examples < <(sed -n '/^## Notations/,/^## /s/^| `[^`]*` | `\([^`]*\)` |$/\1/p' "$source_dir/README.md")
number_words=(none one two three four five six seven eight nine ten eleven twelve)
notation_count=${number_words[${#notation_examples[@]}]:-${#notation_examples[@]}}
metainfo_text=$(sed 's/&amp;/\&/g' "$metainfo" 2>/dev/null) || true
before=$failures
[ ${#notation_examples[@]} -gt 0 ] || fail "no notations found in the README's table"
for example in "${notation_examples[@]}"; do
    grep -qF -- "$example" <<<"$metainfo_text" || fail "the metainfo does not show the notation $example"
done
grep -qi "<li>$notation_count notations:" <<<"$metainfo_text" || fail "the metainfo does not say $notation_count notations"
[ "$failures" -eq "$before" ] && pass "the metainfo shows the README's $notation_count notations"

echo "== the manual page and the Debian changelog"
manual=$prefix/share/man/man1/tintavo.1.gz
manual_text=$(MANWIDTH=200 man -l "$manual" 2>/dev/null) || true
# "  -h, --help     show ..." gives "-h --help".
mapfile -t options < <("$prefix/bin/tintavo" --help 2>/dev/null | sed -n 's/^  \(-[^ ]*\(, -[^ ]*\)*\)  .*/\1/p' | tr -d ',' | tr ' ' '\n')
before=$failures
[ ${#options[@]} -gt 0 ] || fail "tintavo --help lists no options"
for option in "${options[@]}"; do
    # An entry of its own: the option at the start of a tag ("       -h, --help").
    grep -qE -- "^ {7}(-[^ ]*, )*$option(,| |$)" <<<"$manual_text" || fail "the manual page has no entry for $option"
done
[ "$failures" -eq "$before" ] && pass "the manual page has an entry for every option of tintavo --help: ${options[*]}"
changelog=$work/changelog
if gzip -dc "$prefix/share/doc/tintavo/changelog.gz" >"$changelog" 2>/dev/null &&
    changelog_version=$(dpkg-parsechangelog -l "$changelog" -S Version 2>/dev/null) &&
    [ "$changelog_version" = "$version" ]; then
    pass "the Debian changelog's newest entry is $version"
else
    fail "the Debian changelog's newest entry is ${changelog_version:-unreadable}, the project is $version"
fi

echo "== the window class of the installed program"
# The program's own X server: no window manager is needed to read a window's class.
exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
exec 3>&-
for _ in $(seq 100); do
    [ -s "$work/display" ] && break
    sleep 0.05
done
if [ ! -s "$work/display" ]; then
    fail "Xvfb did not start: $(cat "$work/xvfb.log")"
else
    DISPLAY=:$(cat "$work/display")
    export DISPLAY
    mkdir -m 700 "$work/config" "$work/runtime"
    XDG_CONFIG_HOME=$work/config XDG_RUNTIME_DIR=$work/runtime "$prefix/bin/tintavo" >"$work/app.log" 2>&1 &
    app_pid=$!
    window=
    for _ in $(seq 200); do
        window=$(xdotool search --onlyvisible --name '^Tintavo$' 2>/dev/null | head -n 1) && [ -n "$window" ] && break
        sleep 0.05
    done
    if [ -z "$window" ]; then
        fail "the installed program showed no window named Tintavo within 10 s: $(cat "$work/app.log")"
    else
        # WM_CLASS(STRING) = "instance", "class"
        class=$(xprop -id "$window" WM_CLASS | sed -n 's/.*= ".*", "\(.*\)"$/\1/p') || true
        if [ "$class" = "$wm_class" ]; then
            pass "the window's class is StartupWMClass=$wm_class"
        else
            fail "the window's class is '${class}', the desktop entry says StartupWMClass=$wm_class"
        fi
    fi
    kill "$app_pid" 2>/dev/null || true
    wait "$app_pid" 2>/dev/null || true
    app_pid=
fi

echo "== the Debian package"
if ! cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/package" >"$work/cpack.log" 2>&1; then
    cat "$work/cpack.log"
    fail "cpack -G DEB failed"
fi
debs=("$work"/package/tintavo_*.deb)
if [ ${#debs[@]} -ne 1 ] || [ ! -f "${debs[0]}" ]; then
    fail "cpack made no single tintavo_*.deb"
else
    deb=${debs[0]}
    echo "  $(basename "$deb"), $(stat -c %s "$deb") bytes"
    field()
    {
        dpkg-deb -f "$deb" "$1"
    }
    arch=$(dpkg --print-architecture)
    control="$(field Package) $(field Version) $(field Architecture), section $(field Section)"
    if [ "$control" = "tintavo $version $arch, section graphics" ]; then
        pass "control: $control"
    else
        fail "control: $control, expected tintavo $version $arch, section graphics"
    fi
    if tr '\n' ' ' <<<"$(field Description)" | grep -q "of $notation_count notations"; then
        pass "the description counts $notation_count notations"
    else
        fail "the description does not count $notation_count notations: $(field Description)"
    fi
    depends=$(field Depends)
    echo "  Depends: $depends"
    before=$failures
    for qt in libqt6core6 libqt6gui6 libqt6widgets6 qt6-wayland; do
        grep -qE "(^|, )$qt( |,|$)" <<<"$depends" || fail "Depends lacks $qt"
    done
    [ "$failures" -eq "$before" ] && pass "Depends names the Qt 6 runtime and its Wayland platform"
    # Each name must be a package this machine has, not a guess: the libraries were found in them.
    for name in $(tr ',' '\n' <<<"$depends" | sed 's/(.*)//; s/|.*//; s/ //g'); do
        dpkg-query -W -f='${Status}' "$name" 2>/dev/null | grep -q 'install ok installed' ||
            fail "Depends names $name, which no installed package is called"
    done
    # -c lists ./usr/...; directories end in a slash.
    listing=$(dpkg-deb -c "$deb")
    packaged=$(awk '{print $6}' <<<"$listing" | grep -v '/$' | sed 's|^\./usr/||' | sort) || true
    if [ "$packaged" = "$expected_list" ]; then
        pass "dpkg-deb -c lists the installed files under /usr"
    else
        fail "the package's files differ from the install (< expected, > packaged):"
        diff <(echo "$expected_list") <(echo "$packaged") | grep '^[<>]' | indent || true
    fi
    if awk '$2 != "root/root"' <<<"$listing" | grep -q .; then
        fail "files in the package not owned by root"
    else
        pass "everything in the package is owned by root/root"
    fi

    # Debian's own check of a package: its errors and warnings fail, its notes of advice (info,
    # pedantic) are not shown. The line it prints when run as root says nothing of the package.
    lintian_status=0
    lintian --fail-on error,warning "$deb" >"$work/lintian.log" 2>&1 || lintian_status=$?
    grep -vx 'running with root privileges is not recommended!' "$work/lintian.log" >"$work/lintian.tags" || true
    if [ "$lintian_status" -eq 0 ] && ! grep -qE '^[EW]: ' "$work/lintian.tags"; then
        pass "lintian: no error and no warning"
    else
        fail "lintian (status $lintian_status)"
    fi
    indent <"$work/lintian.tags"

    dpkg-deb -x "$deb" "$work/extracted" || fail "dpkg-deb -x"
    if file "$work/extracted/usr/bin/tintavo" | grep -q ', stripped'; then
        pass "the packaged program is stripped"
    else
        fail "the packaged program is not stripped"
    fi
    if validation=$(appstreamcli validate-tree --no-net "$work/extracted" 2>&1); then
        pass "the packaged metainfo and desktop entry validate"
    else
        fail "appstreamcli validate-tree on the packaged files"
        indent <<<"$validation"
    fi

    if [ "$(id -u)" -eq 0 ]; then
        # dpkg with a database of its own; the scratch root has no Qt, hence --force-depends.
        root=$work/root
        mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates"
        touch "$root/var/lib/dpkg/status" "$root/var/lib/dpkg/available"
        if dpkg --root="$root" --force-depends -i "$deb" >"$work/dpkg.log" 2>&1 &&
            dpkg-query --root="$root" -W -f='${Status}' tintavo | grep -q 'install ok installed'; then
            pass "dpkg --root installs it"
            verify=$(dpkg --root="$root" -V tintavo 2>&1) || true
            if [ -z "$verify" ]; then pass "dpkg -V finds every file as packaged"; else fail "dpkg -V: $verify"; fi
        else
            cat "$work/dpkg.log"
            fail "dpkg --root -i"
        fi
        dpkg --root="$root" -P tintavo >>"$work/dpkg.log" 2>&1 || fail "dpkg --root -P"
        left=$(find "$root" -mindepth 1 -not -path "$root/var" -not -path "$root/var/lib" -not -path "$root/var/lib/dpkg*" | head)
        if [ -z "$left" ]; then pass "dpkg -P removes every file and folder"; else fail "left after removal: $left"; fi
    else
        echo "  note: not root, so no dpkg --root install; the package was inspected with dpkg-deb only"
    fi
fi

echo "== packaging checks took $(($(now_ms) - started)) ms"
if [ "$failures" -gt 0 ]; then
    echo "packaging: $failures check(s) failed" >&2
    exit 1
fi
echo "packaging: all checks passed"
