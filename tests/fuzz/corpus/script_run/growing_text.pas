var S: String;
begin
  S := 'x';
  while True do S := S + S;
end.
