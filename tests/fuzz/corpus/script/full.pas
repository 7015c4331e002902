program Report;
uses 'unit.pas';
const Rows = $10; Name = 'it''s'#13#10'ok';
var i, n: Integer; a: array[0..2, 5] of String; s: String = 'x';

procedure Fill(var v: Integer; const t: String);
begin
  v := v * 2 div 3 mod 4 shl 1 shr 1;
end;

function Twice(x: Extended): Extended;
begin
  Result := x * 2.5e3 / -x;
end;

begin
  { block } (* other *) // line
  for i := 10 downto 1 do
    if (i >= 2) and not (i <> 3) or (i in [1..3, 5]) then n := n + 1 else break;
  while n > 0 do begin n := n - 1; continue; end;
  repeat Fill(n, 'x') until n = 0;
  case n of 1..2: s := <Table."Field>1">; 3, 4: exit; else s := '' end;
  try with Memo1, Memo1.Font do Color := $FF finally @x.y[1].z(2) end;
  try Twice(1) except end
end.
