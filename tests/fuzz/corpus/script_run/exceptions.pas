var A: array[0..2] of Integer; V: Variant;
begin
  try
    A[5] := 1 div 0;
  except
    ShowMessage(ExceptionMessage);
  end;
  V := StrToInt('no number');
end.
