function Down(N: Integer): Integer;
begin
  Result := Down(N + 1) + 1;
end;
begin
  Down(0);
end.
