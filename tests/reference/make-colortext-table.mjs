// SPDX-License-Identifier: MIT
// Writes colortext_reference.h: colour texts of every syntax the program reads, and what culori, a
// colour library that shares no code with ours, makes of each. tst_colortext compares the program's
// reader against it.
//
//   cd tests/reference && npm ci && node make-colortext-table.mjs
//
// The texts: the named colours in several spellings, the corners of the cube in every syntax,
// components that land on a rounding edge, a fixed pseudo-random sample of each syntax (with
// "none", angle units, alpha and colours outside sRGB), and texts both should refuse.
//
// rgb(), hsl() and hwb() are clamped into range as they are read; lab(), lch(), oklab(), oklch()
// and color() go through the gamut mapping, worked out twice: culori's own toGamut('rgb', 'oklch')
// with its JND of 0.02, whose chroma search takes a slightly different path, and the steps of the
// CSS Color 4 mapping written out below over culori's conversions. A colour inside sRGB is taken as
// it is, without the trip through OKLCH and back that culori's toGamut makes.
import { readFileSync, writeFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { clampGamut, colorsNamed, converter, differenceEuclidean, inGamut, parse, toGamut } from 'culori';

const here = dirname(fileURLToPath(import.meta.url));
const culoriVersion = JSON.parse(readFileSync(join(here, 'node_modules/culori/package.json'), 'utf8')).version;

const toRgb = converter('rgb');
const toOklch = converter('oklch');
const culoriMapped = toGamut('rgb', 'oklch');
const inSrgb = inGamut('rgb');
const clip = color => toRgb(clampGamut('rgb')(color));
const deltaEOK = differenceEuclidean('oklch');

// Chroma lowered by halves until the clipped colour lies within the JND of the current one; a
// search that has once met a clipped colour within the JND no longer tests the gamut.
function cssMapped(color) {
    const JND = 0.02;
    const EPSILON = 0.0001;
    const current = { ...toOklch(color) };
    // A missing component counts as 0 here, as CSS says; culori's difference would leave the hue out.
    current.c = current.c ?? 0;
    current.h = current.h ?? 0;
    if (current.l >= 1) return { r: 1, g: 1, b: 1 };
    if (current.l <= 0) return { r: 0, g: 0, b: 0 };
    if (inSrgb(color)) return toRgb(color);
    let clipped = clip(current);
    if (deltaEOK(clipped, current) < JND) return clipped;
    let min = 0;
    let max = current.c;
    let minInGamut = true;
    while (max - min > EPSILON) {
        current.c = (min + max) / 2;
        if (minInGamut && inSrgb(current)) {
            min = current.c;
            continue;
        }
        clipped = clip(current);
        const E = deltaEOK(clipped, current);
        if (E < JND) {
            if (JND - E < EPSILON) return clipped;
            minInGamut = false;
            min = current.c;
        } else {
            max = current.c;
        }
    }
    return clipped;
}
const wide = new Set(['lab', 'lch', 'oklab', 'oklch', 'color']);

let state = 20261225;
const random = () => {
    state = (Math.imul(state, 1103515245) + 12345) >>> 0;
    return state / 4294967296;
};
const pick = list => list[Math.floor(random() * list.length)];
// A number as a person writes it: whole, or with one to three decimals.
const written = (low, high) => {
    const v = low + random() * (high - low);
    return String(+v.toFixed(pick([0, 0, 1, 2, 3])));
};

const rows = [];
// CSS ignores the case of function names and keywords and the blanks around a value; culori reads
// lower case without blanks, so it is given the text that way.
function add(syntax, text) {
    const parsed = parse(text.trim().toLowerCase());
    if (parsed === undefined) {
        rows.push({ syntax, text, ok: false });
        return;
    }
    const family = text.trim().toLowerCase().replace(/\(.*/, '').replace(/a$/, '');
    const plain = toRgb(parsed);
    const outside = ['r', 'g', 'b'].some(k => (plain[k] ?? 0) * 255 < -0.5 || (plain[k] ?? 0) * 255 >= 255.5);
    const isWide = wide.has(family);
    const result = isWide ? cssMapped(parsed) : plain;
    const other = isWide && !inSrgb(parsed) ? culoriMapped(parsed) : result;
    const clamp = v => Math.min(Math.max(v ?? 0, 0), 1);
    rows.push({
        syntax,
        text,
        ok: true,
        r: clamp(result.r),
        g: clamp(result.g),
        b: clamp(result.b),
        culori: [clamp(other.r), clamp(other.g), clamp(other.b)],
        alphaDropped: parsed.alpha !== undefined && parsed.alpha < 1,
        gamutMapped: isWide && outside
    });
}

// Named colours: culori's whole list (the 148 of CSS), some in capitals and with blanks around.
for (const name of Object.keys(colorsNamed)) add('named', name);
for (const name of ['AliceBlue', 'REBECCAPURPLE', '  red ', 'DarkGrey', 'lightgray', 'transparent', 'Transparent'])
    add('named', name);

const corners = [];
for (let k = 0; k < 8; ++k) corners.push([k & 4 ? 255 : 0, k & 2 ? 255 : 0, k & 1 ? 255 : 0]);
const hex2 = v => v.toString(16).padStart(2, '0');

// Hexadecimal in its four lengths.
for (const [r, g, b] of corners) {
    add('hex', `#${hex2(r)}${hex2(g)}${hex2(b)}`);
    add('hex', `#${(r & 15).toString(16)}${(g & 15).toString(16)}${(b & 15).toString(16)}`);
}
for (let k = 0; k < 160; ++k) {
    const digits = pick([3, 4, 6, 8]);
    let text = '#';
    for (let d = 0; d < digits; ++d) text += Math.floor(random() * 16).toString(16);
    add('hex', random() < 0.3 ? text.toUpperCase() : text);
}

// rgb(): numbers and percentages, commas and blanks, alpha, none, out of range.
for (const [r, g, b] of corners) {
    add('rgb', `rgb(${r}, ${g}, ${b})`);
    add('rgb', `rgb(${r} ${g} ${b})`);
    add('rgb', `rgb(${(r / 2.55).toFixed(0)}% ${(g / 2.55).toFixed(0)}% ${(b / 2.55).toFixed(0)}%)`);
}
// Rounding edges: a half, a hair either side of it, a percentage that lands on a half.
for (const v of ['12.5', '12.499', '12.501', '127.5', '254.5', '0.5', '0.49']) add('rgb', `rgb(${v} 0 0)`);
for (const p of ['50%', '0.2%', '0.196%', '99.8%', '33.3333%']) add('rgb', `rgb(${p} ${p} ${p})`);
for (let k = 0; k < 200; ++k) {
    const form = pick(['comma', 'comma-percent', 'space', 'space-mixed']);
    const range = random() < 0.1 ? [-40, 300] : [0, 255];
    const n = () => written(...range);
    const p = () => `${written(range[0] / 2.55, range[1] / 2.55)}%`;
    const alpha = random() < 0.3 ? pick(['0.5', '1', '0', '25%', '100%', '0.999']) : null;
    let text;
    if (form === 'comma') text = `${pick(['rgb', 'rgba'])}(${n()}, ${n()}, ${n()}${alpha ? `, ${alpha}` : ''})`;
    else if (form === 'comma-percent') text = `rgb(${p()},${p()},${p()}${alpha ? `,${alpha}` : ''})`;
    else {
        const c = () => (form === 'space-mixed' ? pick([n, p, n, () => 'none'])() : n());
        text = `${pick(['rgb', 'rgba', 'RGB'])}(${c()} ${c()} ${c()}${alpha ? ` / ${alpha}` : ''})`;
    }
    add('rgb', text);
}

// hsl() and hwb(): angles in every unit, legacy and modern forms.
const angle = () => {
    const unit = pick(['', '', 'deg', 'grad', 'rad', 'turn']);
    const full = { '': 360, deg: 360, grad: 400, rad: 2 * Math.PI, turn: 1 }[unit];
    return `${written(-full / 2, 1.5 * full)}${unit}`;
};
for (const [h, s, l] of [[0, 100, 50], [120, 100, 50], [240, 100, 50], [0, 0, 0], [0, 0, 100], [60, 100, 25]]) {
    add('hsl', `hsl(${h}, ${s}%, ${l}%)`);
    add('hsl', `hsl(${h} ${s}% ${l}%)`);
    add('hwb', `hwb(${h} ${(100 - s) / 2}% ${(100 - s) / 2}%)`);
}
for (const l of ['50.1%', '49.9%', '0.2%', '99.8%']) add('hsl', `hsl(210 100% ${l})`);
for (let k = 0; k < 200; ++k) {
    const pct = () => `${written(0, 100)}%`;
    const alpha = random() < 0.3 ? pick(['0.5', '0', '30%']) : null;
    if (random() < 0.4) add('hsl', `${pick(['hsl', 'hsla'])}(${angle()}, ${pct()}, ${pct()}${alpha ? `, ${alpha}` : ''})`);
    else {
        const c = () => pick([pct, pct, () => written(0, 100), () => 'none'])();
        add('hsl', `hsl(${pick([angle, angle, () => 'none'])()} ${c()} ${c()}${alpha ? ` / ${alpha}` : ''})`);
    }
}
for (let k = 0; k < 160; ++k) {
    const pct = () => pick([() => `${written(0, 70)}%`, () => written(0, 70), () => 'none'])();
    add('hwb', `hwb(${pick([angle, angle, () => 'none'])()} ${pct()} ${pct()}${random() < 0.2 ? ' / 0.5' : ''})`);
}

// lab(), lch(), oklab(), oklch(): many outside sRGB, so the gamut mapping is exercised.
for (let k = 0; k < 200; ++k) {
    const l = pick([() => written(0, 100), () => `${written(0, 100)}%`, () => 'none'])();
    const ab = () => pick([() => written(-125, 125), () => written(-40, 40), () => `${written(-100, 100)}%`])();
    add('lab', `lab(${l} ${ab()} ${ab()}${random() < 0.2 ? ' / 50%' : ''})`);
}
for (let k = 0; k < 200; ++k) {
    const l = pick([() => written(0, 100), () => `${written(0, 100)}%`])();
    const c = pick([() => written(0, 150), () => written(0, 40), () => `${written(0, 100)}%`, () => 'none'])();
    add('lch', `lch(${l} ${c} ${pick([angle, angle, () => 'none'])()})`);
}
for (let k = 0; k < 200; ++k) {
    const l = pick([() => written(0, 1), () => `${written(0, 100)}%`])();
    const ab = () => pick([() => written(-0.4, 0.4), () => written(-0.1, 0.1), () => `${written(-100, 100)}%`])();
    add('oklab', `oklab(${l} ${ab()} ${ab()})`);
}
for (const [l, c, h] of [['0%', '0', 'none'], ['100%', '0', 'none'], ['45.2%', '0.31321', '264.05'], ['86.64%', '0.29483', '142.5'], ['62.8%', '0.25768', '29.23']])
    add('oklch', `oklch(${l} ${c} ${h})`);
for (let k = 0; k < 200; ++k) {
    const l = pick([() => written(0, 1), () => `${written(0, 100)}%`])();
    const c = pick([() => written(0, 0.4), () => written(0, 0.1), () => `${written(0, 100)}%`])();
    add('oklch', `oklch(${l} ${c} ${pick([angle, angle, () => 'none'])()}${random() < 0.2 ? ' / 0.25' : ''})`);
}

// color(): sRGB, its linear form and Display P3, partly outside sRGB.
for (let k = 0; k < 200; ++k) {
    const space = pick(['srgb', 'srgb', 'srgb-linear', 'display-p3']);
    const c = () => pick([() => written(0, 1), () => written(-0.2, 1.2), () => `${written(0, 100)}%`, () => 'none'])();
    add('color', `color(${space} ${c()} ${c()} ${c()}${random() < 0.2 ? ' / 0.5' : ''})`);
}

// Texts that are no colour.
for (const text of ['', 'blurple', '#12345', '#ggg', 'rgb(1 2)', 'rgb(1 2 3 4)', 'rgb(1, 2 3)', 'rgb(1, 2%, 3)',
    'rgb(10deg 0 0)', 'hsl(10% 50% 50%)', 'rgb(none, 0, 0)', 'hwb(10, 20%, 30%)', 'lab(50 0)', 'oklch(50% 0.1 10%)',
    'rgb(1 2 3 / 0.5 / 1)', 'rgb(1 2 3', 'color(rec9999 1 0 0)', 'rgb(1.2.3 0 0)', 'rgb(1. 0 0)', 'rgb(inf 0 0)'])
    add('refused', text);

const str = JSON.stringify;
const num = v => {
    const text = String(v);
    return /[.e]/.test(text) ? text : `${text}.0`;
};
const lines = rows.map(row =>
    row.ok
        ? `    {${str(row.syntax)}, ${str(row.text)}, true, ${num(row.r)}, ${num(row.g)}, ${num(row.b)}, ${row.culori.map(num).join(', ')}, ${row.alphaDropped}, ${row.gamutMapped}},`
        : `    {${str(row.syntax)}, ${str(row.text)}, false, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, false, false},`
);

const header = `// SPDX-License-Identifier: MIT
// Generated by tests/reference/make-colortext-table.mjs with culori ${culoriVersion}; do not edit, run the script.
#pragma once

namespace tintavo::reference {

struct ColorTextRow
{
    const char *syntax;
    const char *text;
    // Whether culori reads the text as a colour.
    bool ok;
    // The sRGB channels, 0 to 1, after clamping or the CSS gamut mapping over culori's conversions,
    // not rounded; then the same from culori's own toGamut (equal unless the colour was mapped).
    double red, green, blue;
    double culoriRed, culoriGreen, culoriBlue;
    bool alphaDropped;
    // Outside sRGB by more than half a step of a channel before the mapping.
    bool gamutMapped;
};

// clang-format off
inline constexpr ColorTextRow kColorTextRows[] = {
${lines.join('\n')}
};
// clang-format on

} // namespace tintavo::reference
`;
writeFileSync(join(here, 'colortext_reference.h'), header);
console.log(`${rows.length} texts written to colortext_reference.h`);
