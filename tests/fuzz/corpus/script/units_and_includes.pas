uses 'a.pas', 'b.pas', 'a.pas';
const C = <Sum(<x>)>;
begin s := 'a&b&#65;' + #65#$42 end.
{ unclosed