var I: Integer; S: String; L: TStringList;
begin
  S := '';
  for I := 0 to Report.PagesCount - 1 do
    S := S + Report.Pages[I].Name + ';';
  Memo1.Text := S + IntToStr(Length(S));
  Memo1.Font.Size := 12;
  MasterData1.RowCount := 2;
  L := TStringList.Create;
  try
    L.Add('b'); L.Add('a'); L.Sort;
    Set('Line', L.Text);
  finally
    L.Free;
  end;
end.
