// A / after a value divides; elsewhere it starts a regular expression.
x = a.b/c/d;
y = f(x)/2/3 + arr[i]/n + this/2;
const lines = text.split(/\r?\n/g).filter((l) => /^\s*[#;]/.test(l) === false);
const paths = [/\/api\/[^/]+/gi, /[/]/, /a\/b/];
if (/x/.test(s)) ok = !/y/u.test(t);
const html = `<ul>${items.map((i) => `<li class="${i.cls}">${i.name}</li>`).join('')}</ul>`;
const deep = `a ${ { k: `b ${c}` }.k } d`;
const n = .5 + x.y / .25;
return /not a division/.source;
// A class not closed on its line leaves the expression to end there, with every character in it.
const open = /a[bc
const after = 1;
const esc = /ab\
const next = 2;
