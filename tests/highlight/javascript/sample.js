// Sample for the JavaScript highlighter.
/* A block comment
   with "text" and `ticks` inside */
'use strict';
import { readFile } from 'fs';

const plain = "double \"escaped\" // not a comment";
const single = 'single \'escaped\' /* not a comment */';
const name = "world";
const greeting = `hello ${name},
a template literal over lines with \` an escaped tick
and "quotes" inside`;
const numbers = [0, 42, 3.14, .5, 1e10, 0xFF, 0o17, 0b1010, 1_000_000, 10n];

@decorator
class Counter extends Base {
    static #count = 0;
    constructor(start = 0) { super(); this.value = start; }
    get next() { return ++this.value; }
}

async function main($el, _private) {
    let total = 0;
    for (const n of numbers) {
        if (typeof n === 'number' && n !== 0 || !n) total += n;
    }
    try {
        await readFile('x');
    } catch (err) {
        console.error(err instanceof Error, null, undefined, true, false);
    } finally {
        total >>>= 1; total ??= 2;
    }
    const arrow = (a, b) => a ** b % 3;
    return JSON.stringify({ total, arrow: arrow(2, 3) });
}

export default main;
const words = text.split(/[\s,]+/g), half = total / 2, rate = count/2, path = /\/api\//;
