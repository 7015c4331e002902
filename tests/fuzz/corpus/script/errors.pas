begin x := ((((1)))); a.b[1;
end