begin
  Memo1.Free;
  Report.Free;
end.
