// A / after a value divides; elsewhere it starts a regular expression (TypeScript too).
const x: number = a.b/c/d;
const y = f(x)/2/3 + arr[i]/n + this.w/2;
const parts = s.split(/[/#]/g).filter((p): boolean => /^\s*$/.test(p) === false);
const n = .5 + x.y / .25;
const t = `a ${ { k: `b ${c}` }.k } d`;
type R = Record<string, number>; let z = <number>q / 2;
