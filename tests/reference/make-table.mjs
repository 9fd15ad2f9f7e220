// SPDX-License-Identifier: MIT
// Writes csscolor_reference.h: the hsl(), OKLab and OKLCH values, the texts and the nearest named
// colour of a set of colours, all worked out by culori, a colour library that shares no code with
// ours. tst_csscolor compares the program's conversions against it.
//
//   cd tests/reference && npm ci && node make-table.mjs
//
// The colours: the eight corners of the cube, greys at both ends and around the middle, the 140
// named colours of the chart, the colours nearest a rounding edge (edgecolors.txt, written by
// `css-roundtrip edges 6`), and a fixed spread of others.
import { readFileSync, writeFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { colorsNamed, converter, parse } from 'culori';

const here = dirname(fileURLToPath(import.meta.url));
const culoriVersion = JSON.parse(readFileSync(join(here, 'node_modules/culori/package.json'), 'utf8')).version;

// The decimals the program writes; they must match mixer/csscolor.h.
const HSL_DECIMALS = [1, 1, 1];
const OKLCH_DECIMALS = [2, 5, 2];

const toHsl = converter('hsl');
const toOklab = converter('oklab');
const toOklch = converter('oklch');
const toRgb = converter('rgb');

// The 140 names and channels, from the program's own colour strings: "rrggbb", six digits of a
// text colour, the name.
const named = readFileSync(join(here, '../../core/colorstrings.txt'), 'utf8')
    .split('\n')
    .filter(line => line.trim() !== '')
    .map(line => {
        const text = line.slice(line.indexOf(' ') + 1).trim();
        const hex = text.slice(0, 6);
        return {
            name: text.slice(12),
            r: parseInt(hex.slice(0, 2), 16),
            g: parseInt(hex.slice(2, 4), 16),
            b: parseInt(hex.slice(4, 6), 16)
        };
    });
if (named.length !== 140) throw new Error(`expected 140 colour strings, found ${named.length}`);
for (const n of named) {
    const css = colorsNamed[n.name];
    if (css !== n.r * 65536 + n.g * 256 + n.b) throw new Error(`${n.name} differs from the CSS keyword`);
}

const rgbOf = (r, g, b) => ({ mode: 'rgb', r: r / 255, g: g / 255, b: b / 255 });
for (const n of named) n.lab = toOklab(rgbOf(n.r, n.g, n.b));

// The printed form of a component with halves up, or null where culori's value lies so near a
// half that a last-bit difference between two correct implementations could round it either way.
// hsl()'s components are fractions of whole numbers, many of them exact halves: within a billionth
// of a step counts as the half itself.
function rounded(value, decimals) {
    const scaled = value * 10 ** decimals;
    const fromHalf = Math.abs(scaled - Math.floor(scaled) - 0.5);
    if (fromHalf > 1e-9 && fromHalf < 1e-6) return null;
    const steps = Math.floor(scaled + 0.5 + 1e-9);
    return steps / 10 ** decimals;
}

const shortText = value => (value === 0 ? '0' : String(value));

function hslText(hsl) {
    const h = rounded(hsl.h ?? 0, HSL_DECIMALS[0]);
    const s = rounded(hsl.s * 100, HSL_DECIMALS[1]);
    const l = rounded(hsl.l * 100, HSL_DECIMALS[2]);
    if (h === null || s === null || l === null) return null;
    return `hsl(${shortText(h === 360 ? 0 : h)} ${shortText(s)}% ${shortText(l)}%)`;
}

function oklchText(lch) {
    const l = rounded(lch.l * 100, OKLCH_DECIMALS[0]);
    const c = rounded(lch.c, OKLCH_DECIMALS[1]);
    if (l === null || c === null) return null;
    let h = 'none';
    if (c !== 0) {
        const degrees = rounded(lch.h ?? 0, OKLCH_DECIMALS[2]);
        if (degrees === null) return null;
        h = shortText(degrees === 360 ? 0 : degrees);
    }
    return `oklch(${shortText(l)}% ${shortText(c)} ${h})`;
}

// Nearest of the 140 by Euclidean distance in OKLab, the first of equals; the name is left out
// where another colour lies within a billionth.
function nearest(lab) {
    const distances = named.map(n => Math.hypot(n.lab.l - lab.l, n.lab.a - lab.a, n.lab.b - lab.b));
    let best = 0;
    for (let k = 1; k < distances.length; ++k) if (distances[k] < distances[best]) best = k;
    const rival = distances.some(
        (d, k) => k !== best && d - distances[best] < 1e-9 && colorsNamed[named[k].name] !== colorsNamed[named[best].name]
    );
    return { name: rival ? null : named[best].name, distance: distances[best] };
}

const rows = [];
const seen = new Set();
function add(label, r, g, b) {
    const key = `${r} ${g} ${b}`;
    if (seen.has(key)) return;
    seen.add(key);
    rows.push({ label, r, g, b });
}
for (let k = 0; k < 8; ++k) {
    const [r, g, b] = [k & 4 ? 255 : 0, k & 2 ? 255 : 0, k & 1 ? 255 : 0];
    add(`corner ${r} ${g} ${b}`, r, g, b);
}
for (const v of [0, 1, 2, 126, 127, 128, 129, 253, 254, 255]) add(`grey ${v}`, v, v, v);
for (const n of named) add(n.name, n.r, n.g, n.b);
for (const line of readFileSync(join(here, 'edgecolors.txt'), 'utf8').split('\n')) {
    if (line.startsWith('#') || line.trim() === '') continue;
    const [r, g, b, ...why] = line.trim().split(/\s+/);
    add(`${why.join(' ')} ${r} ${g} ${b}`, +r, +g, +b);
}
// A fixed spread: a linear congruential sequence over the packed colour.
let state = 12345;
for (let k = 0; k < 48; ++k) {
    state = (Math.imul(state, 1103515245) + 12345) >>> 0;
    const c = state >>> 8;
    add(`spread ${c >> 16} ${(c >> 8) & 255} ${c & 255}`, c >> 16, (c >> 8) & 255, c & 255);
}

// Each text must come back to its colour through culori's parser as well.
function parsesBack(text, r, g, b) {
    const back = toRgb(parse(text));
    const byte = v => Math.round(Math.min(Math.max(v, 0), 1) * 255);
    return byte(back.r) === r && byte(back.g) === g && byte(back.b) === b;
}

const num = v => {
    const text = String(v);
    return /[.e]/.test(text) ? text : `${text}.0`;
};
const str = v => (v === null ? 'nullptr' : JSON.stringify(v));
const lines = rows.map(({ label, r, g, b }) => {
    const rgb = rgbOf(r, g, b);
    const hsl = toHsl(rgb);
    const lab = toOklab(rgb);
    const lch = toOklch(rgb);
    const texts = [hslText(hsl), oklchText(lch)];
    for (const text of texts) {
        if (text !== null && !parsesBack(text, r, g, b)) throw new Error(`${text} does not come back to ${r} ${g} ${b}`);
    }
    const near = nearest(lab);
    const exact = named.some(n => n.r === r && n.g === g && n.b === b);
    const fields = [
        str(label), r, g, b,
        num(hsl.h ?? 0), num(hsl.s), num(hsl.l),
        num(lab.l), num(lab.a), num(lab.b), num(lch.c), num(lch.h ?? 0),
        str(texts[0]), str(texts[1]),
        str(near.name), num(near.distance), exact
    ];
    return `    {${fields.join(', ')}},`;
});

const header = `// SPDX-License-Identifier: MIT
// Generated by tests/reference/make-table.mjs with culori ${culoriVersion}; do not edit, run the script.
#pragma once

namespace tintavo::reference {

struct CssColorRow
{
    const char *label;
    int red, green, blue;
    // Hue in degrees (0 for greys), saturation and lightness 0 to 1.
    double hslHue, hslSaturation, hslLightness;
    // OKLab lightness 0 to 1, a, b; OKLCH chroma and hue in degrees (0 where the chroma is 0).
    double oklabLightness, oklabA, oklabB, oklchChroma, oklchHue;
    // The texts with halves up, or nullptr where culori's value lies too near a half to say.
    const char *hslText;
    const char *oklchText;
    // Nearest of the 140 named colours, nullptr where another lies as near; distance in OKLab.
    const char *nearestName;
    double nearestDistance;
    bool exact;
};

// clang-format off
inline constexpr CssColorRow kCssColorRows[] = {
${lines.join('\n')}
};
// clang-format on

} // namespace tintavo::reference
`;
writeFileSync(join(here, 'csscolor_reference.h'), header);
console.log(`${rows.length} colours written to csscolor_reference.h`);
