var L: TStringList;
begin
  L := TStringList.Create;
  L.LoadFromFile('/etc/hostname');
  L.SaveToFile('written.txt');
end.
