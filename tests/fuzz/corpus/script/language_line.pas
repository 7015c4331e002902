#language PascalScript
begin end.
  trailing