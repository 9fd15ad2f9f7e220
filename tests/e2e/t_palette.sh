#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The history and the palette: a pick and two copies go into the history, newest first, stored in
# a [History] section of the settings file at the close; --export-palette writes the custom cells and the
# history as .gpl, .ase, .css and .json, each read back by a reader of its own here (GIMP's
# palette rules, the swatch exchange layout, CSS custom properties, JSON); --import-palette puts a
# file's colours into the cells, which the next start shows, and a bad file is refused in one
# line with status 1 and the settings file left as it was.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
command -v python3 >/dev/null || e2e_fail "python3 is missing (scripts/setup.sh test installs it)"
e2e_begin

xsetroot -solid '#123456'
# Cells 00 red and 01 lime, packed red-first; the colour R 58, G 110, B 165.
write_settings <<'INI'
; a line of the user's own
[Color]
c=10841658
00=255
01=65280
INI
start_tintavo
wid=$(wait_window)
wait_settled "$wid" >/dev/null

e2e_case "a pick and two copies go into the history, newest first, in a section of its own"
# A left click on a cell adopts it; one on the swatch copies it. Cell 00 and its copy, then cell 01
# and its copy, with a click elsewhere between two on the swatch so that none is a double-click.
click "$wid" "${CELL_X[0]}" "${CELL_Y[0]}"
assert_copy "$wid" "the copy of cell 00" "#FF0000"
click "$wid" "${CELL_X[1]}" "${CELL_Y[1]}"
assert_copy "$wid" "the copy of cell 01" "#00FF00"
# A one-click pick handed over by a later copy, adopting the desktop's colour.
"$TINTAVO_BIN" --pick >"$E2E_TMP/logs/pick.log" 2>&1 &
pick_pid=$!
E2E_COPY_PIDS+=("$pick_pid")
wait_exit "$pick_pid" 3000
pointer_to 700 700
timeout 5 xdotool click 1
assert_clipboard "the pick's click" "#123456"
# Stored with the colour at the close.
close_window "$wid"
wait_exit "$E2E_LAST_PID" 3000
assert_setting History Colors "123456 00FF00 FF0000"
head -n 1 "$(settings_file)" | grep -qx '; a line of the user.s own' || e2e_fail "the user's line is gone:$(settings_dump)"

e2e_case "the cells and the history exported in four formats, each read back"
for format in gpl ase css json; do
    file=$E2E_TMP/palette.$format
    env -u DISPLAY "$TINTAVO_BIN" --export-palette "$file" 2>"$E2E_TMP/err.txt" || e2e_fail "export as .$format: $(cat "$E2E_TMP/err.txt")"
    read_back=$(python3 - "$file" <<'PY'
import json, re, struct, sys
path = sys.argv[1]
data = open(path, 'rb').read()
colours = []
if path.endswith('.gpl'):
    # GIMP's rules: the magic first line, optional Name: and Columns:, '#' comments, then
    # "R G B name" lines of 0..255 each.
    lines = data.decode('utf-8').split('\n')
    assert lines[0] == 'GIMP Palette', lines[0]
    for line in lines[1:]:
        if not line.strip() or line.startswith('#') or line.startswith('Name:') or line.startswith('Columns:'):
            continue
        r, g, b = (int(v) for v in line.split()[:3])
        assert all(0 <= v <= 255 for v in (r, g, b)), line
        colours.append('%02X%02X%02X' % (r, g, b))
elif path.endswith('.ase'):
    assert data[:4] == b'ASEF' and struct.unpack('>HH', data[4:8]) == (1, 0)
    (blocks,) = struct.unpack('>I', data[8:12])
    at = 12
    for _ in range(blocks):
        kind, length = struct.unpack('>HI', data[at:at + 6])
        body = data[at + 6:at + 6 + length]
        if kind == 1:
            (units,) = struct.unpack('>H', body[:2])
            rest = body[2 + 2 * units:]
            assert rest[:4] == b'RGB ', rest[:4]
            rgb = struct.unpack('>fff', rest[4:16])
            colours.append(''.join('%02X' % round(v * 255) for v in rgb))
        at += 6 + length
    assert at == len(data), (at, len(data))
elif path.endswith('.css'):
    for name, value in re.findall(r'--([\w-]+)\s*:\s*(#[0-9a-fA-F]{6})\s*;', data.decode('utf-8')):
        colours.append(value[1:].upper())
else:
    document = json.loads(data)
    colours = [c[1:].upper() for c in document['cells'] + document['history']]
print(' '.join(colours))
PY
    ) || e2e_fail "the .$format file does not read back: $(head -c 400 "$file")"
    expected="FF0000 00FF00$(printf ' FFFFFF%.0s' {1..14}) 123456 00FF00 FF0000"
    assert_eq "the colours read back from .$format" "$expected" "$read_back"
done

e2e_case "a file imported into the cells shows at the next start; a bad one changes nothing"
printf 'GIMP Palette\nName: two\n# comment\n 18  52  86\tdesk\n169 91 156\tplum\n' >"$E2E_TMP/two.gpl"
env -u DISPLAY "$TINTAVO_BIN" --import-palette "$E2E_TMP/two.gpl" 2>"$E2E_TMP/err.txt" || e2e_fail "import: $(cat "$E2E_TMP/err.txt")"
assert_setting Color 00 $((18 + 256 * 52 + 65536 * 86))
assert_setting Color 01 $((169 + 256 * 91 + 65536 * 156))
before=$(settings_checksum)
for bad in 'GIMP Palette\n1 2\n' 'ASEF\0\2\0\0'; do
    # shellcheck disable=SC2059 # each case is a printf format of the file's bytes
    printf "$bad" >"$E2E_TMP/bad.gpl"
    status=0
    env -u DISPLAY "$TINTAVO_BIN" --import-palette "$E2E_TMP/bad.gpl" 2>"$E2E_TMP/err.txt" || status=$?
    assert_eq "exit status of a bad import" 1 "$status"
    assert_eq "lines said about a bad import" 1 "$(wc -l <"$E2E_TMP/err.txt")"
    grep -q '^tintavo: bad.gpl は読み込めません: ' "$E2E_TMP/err.txt" || e2e_fail "a bad import said: $(cat "$E2E_TMP/err.txt")"
done
# The reason in the interface's language, whole: no English half in a Japanese line.
printf 'GIMP Palette\n1 2\n' >"$E2E_TMP/bad.gpl"
for lang in ja_JP.UTF-8 en_US.UTF-8; do
    env -u DISPLAY -u LC_ALL LANG=$lang "$TINTAVO_BIN" --import-palette "$E2E_TMP/bad.gpl" 2>"$E2E_TMP/err.txt" || true
    case $lang in
        ja*) expected="tintavo: bad.gpl は読み込めません: 2 行目が色ではありません（0から255の数が3つ要ります）" ;;
        *) expected="tintavo: bad.gpl is refused: line 2 is no colour: three numbers from 0 to 255 were expected" ;;
    esac
    assert_eq "a bad import under LANG=$lang" "$expected" "$(cat "$E2E_TMP/err.txt")"
done
assert_eq "the settings file after bad imports" "$before" "$(settings_checksum)"
start_tintavo
wid=$(wait_window)
wait_settled "$wid" >/dev/null
for i in 0 1; do
    read -r x y <<<"$(client_point "$wid" "${CELL_X[$i]}" "${CELL_Y[$i]}")"
    case $i in 0) rgb="18 52 86" ;; 1) rgb="169 91 156" ;; esac
    assert_pixel "cell 0$i after the import" "$x" "$y" "$rgb"
done
