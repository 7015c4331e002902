import "u.js";
function F(a, &b) { b = a; return a * 2; }
var x = 0x10, s = "a\"b", l[2];
for (var i = 0, j = 3; i < j; i++, j--) { x += i; }
for (; x < 3; ) x++;
switch (x) { case 1..3: F(1, x); default: { } }
do x--; while (x > 0);
try { with (l) { delete l; } } finally { Print(!x != 1 && x % 2 || x >> 1); }
// end
