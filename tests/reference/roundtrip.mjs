// SPDX-License-Identifier: MIT
// Parses the program's texts of every colour with culori and counts those that do not come back.
//
//   css-roundtrip dump hsl | node roundtrip.mjs hsl
//
// Line n of the input is the text of the colour n = 65536 red + 256 green + blue. A channel comes
// back when culori's value, clamped to 0..1, times 255 rounds (halves up) to the channel.
import { converter, parse } from 'culori';

const form = process.argv[2];
if (form !== 'hsl' && form !== 'oklch') {
    console.error('usage: node roundtrip.mjs hsl|oklch < texts');
    process.exit(2);
}
const toRgb = converter('rgb');
const byte = v => Math.round(Math.min(Math.max(v, 0), 1) * 255);

let index = 0;
let failures = 0;
let rest = '';
function check(text) {
    const r = index >> 16;
    const g = (index >> 8) & 255;
    const b = index & 255;
    ++index;
    const parsed = text.startsWith(`${form}(`) ? parse(text) : undefined;
    const back = parsed && toRgb(parsed);
    if (back && byte(back.r) === r && byte(back.g) === g && byte(back.b) === b) return;
    if (failures++ < 10) console.log(`${form}: ${r} ${g} ${b} -> ${text} does not come back`);
}

process.stdin.setEncoding('utf8');
process.stdin.on('data', chunk => {
    const lines = (rest + chunk).split('\n');
    rest = lines.pop();
    for (const line of lines) check(line);
});
process.stdin.on('end', () => {
    if (rest !== '') check(rest);
    const complete = index === 1 << 24;
    console.log(`${form}: ${index} colours, ${failures} do not come back (culori)${complete ? '' : ', input incomplete'}`);
    process.exit(failures === 0 && complete ? 0 : 1);
});
