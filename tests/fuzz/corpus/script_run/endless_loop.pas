var I: Integer;
begin
  I := 0;
  while True do I := I + 1;
end.
