// Forward declarations of the runtime library's classes, for headers that
// name them only through pointers and references.
#pragma once

namespace rtl {
class TClassInfo;
class TCollection;
class TComponent;
class TCustomIniFile;
class TFiler;
class TList;
class TMemIniFile;
class TMemoryStream;
class TObject;
class TPersistent;
class TPropInfo;
class TReader;
class TStream;
class TStringList;
class TStrings;
class TTypeInfo;
class TVarRec;
class TWriter;
}  // namespace rtl
