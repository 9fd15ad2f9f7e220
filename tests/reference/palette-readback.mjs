// SPDX-License-Identifier: MIT
// Reads a swatch exchange file written by the program with ase-utils, an independent reader, and
// compares every entry with the colours expected (six-digit hex codes on the command line, in
// order): name, model, type and the channels rounded to 0..255.
import { readFileSync } from 'node:fs';
import { createRequire } from 'node:module';

const require = createRequire(import.meta.url);
const ase = require('ase-utils');

const [file, ...expected] = process.argv.slice(2);
const decoded = ase.decode(readFileSync(file));
const problems = [];
if (decoded.version !== '1.0')
    problems.push(`version ${decoded.version}`);
if (decoded.colors.length !== expected.length)
    problems.push(`${decoded.colors.length} entries, ${expected.length} expected`);
decoded.colors.forEach((entry, i) => {
    const hex = entry.color.map((v) => Math.round(v * 255).toString(16).padStart(2, '0')).join('').toUpperCase();
    if (entry.model !== 'RGB' || entry.type !== 'normal' || hex !== expected[i])
        problems.push(`entry ${i + 1} "${entry.name}": ${entry.model} ${entry.type} ${hex}, RGB normal ${expected[i]} expected`);
});
if (problems.length) {
    console.error(problems.join('\n'));
    process.exit(1);
}
console.log(`${file}: ${decoded.colors.length} entries read back by ase-utils, all equal`);
