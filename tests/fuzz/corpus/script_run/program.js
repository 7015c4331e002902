#language JScript
function F(n) { if (n < 2) return n; return F(n - 1) + F(n - 2); }
var s = "";
for (var i = 0; i < 10; i++) s += F(i) + ",";
Memo1.Text = s;
while (true) { s = s + s; }
