/*
 * Lets scripts open and edit ini files, held in memory or on disk. The TFunctions constructor
 * registers a common base class first, then the two concrete classes that name it as their parent.
 * Each member is bound as a script signature with a lambda, which takes the native object,
 * converts the call's arguments by index and returns a Variant, or Nothing() for a procedure.
 * Members reached through the native base are bound once; the others go through templates
 * instantiated for each concrete class. Objects are made by the base's constructor binding, which
 * picks the native class from the one the script named.
 */
#include "report/script/bindings/inirtti.h"

#include "platform/rtl/inifiles.h"
#include "platform/rtl/streams.h"
#include "platform/rtl/stringlist.h"
#include "platform/rtl/typinfo.h"
#include "report/script/bindings/bindingtools.h"
#include "report/script/scriptaccess.h"

namespace sc::inirtti {

using namespace bindings;
using rtl::TCustomIniFile;
using rtl::TIniFile;
using rtl::TMemIniFile;
using rtl::TObject;
using rtl::TStream;
using rtl::TStrings;

namespace {

// Returns a reference, so the members that use it have no nil case to handle, unlike those that
// call StreamArg.
TStrings& StringsArg(TscMethodHelper* c, int i) {
  return ObjectParam<TStrings>(Arg(c, i), QStringLiteral("Strings"));
}

// The list's lines as keys Items0, Items1 ... and their count as Count.
void WriteTStrings(TCustomIniFile& ini, const String& section, const TStrings& list, bool isClear) {
  // Without the erase, keys of an earlier, longer list stay. Writing three lines over five leaves
  // Items3 and Items4 in the section, but Count becomes 3, so ReadTStrings does not reach them.
  if (isClear) ini.EraseSection(section);
  for (int i = 0; i < list.Count(); ++i)
    ini.WriteString(section, QStringLiteral("Items%1").arg(i), list.Strings(i));
  // Written for an empty list too. Count is then 0, which replaces an older count and makes
  // ReadTStrings add nothing.
  ini.WriteInteger(section, QStringLiteral("Count"), list.Count());
}

// The counterpart of WriteTStrings. It goes by Count and not by the keys present, so Items keys
// numbered Count or higher are ignored.
void ReadTStrings(const TCustomIniFile& ini, const String& section, TStrings& list, bool isClear) {
  // A section without Count reads as 0 lines: the list ends up empty when isClear is set and keeps
  // its old lines otherwise.
  const int count = ini.ReadInteger(section, QStringLiteral("Count"), 0);
  // The update bracket lets the list report one change at the end instead of one for each line
  // added.
  list.BeginUpdate();
  if (isClear) list.Clear();
  // A missing key still adds an empty line, so later lines keep their index. With Count 3 and no
  // Items1, the lines added are Items0, an empty one and Items2.
  for (int i = 0; i < count; ++i)
    list.Add(ini.ReadString(section, QStringLiteral("Items%1").arg(i), String()));
  list.EndUpdate();
}

// The whole ini text into a stream, or a stream's lines as the whole text;
// nothing for a nil stream.
void SaveToStream(const String& text, TStream* stream) {
  if (!stream) return;
  rtl::TStringList lines;
  // The text is split into lines only to use the list's stream writer; LoadFromStream goes the
  // opposite way through the same class.
  lines.SetText(text);
  lines.SaveToStream(*stream);
}

// Takes a reference, so the nil test lies with the caller, whereas SaveToStream tests its pointer
// itself.
String LoadFromStream(TStream& stream) {
  rtl::TStringList lines;
  lines.LoadFromStream(stream);
  return lines.Text();
}

// Null both for nil and for an object that is not a stream, so the members using it do nothing in
// either case. ReadBinaryStream and WriteBinaryStream take theirs through ObjectParam instead, as
// a reference.
TStream* StreamArg(TscMethodHelper* c, int i) {
  return dynamic_cast<TStream*>(ObjectArg(Arg(c, i)));
}

// A settings file on disk (TIniFile) is written at every change; one held
// in memory (TMemIniFile) writes no file, scripts have no UpdateFile.
void CheckIniWrite(const TCustomIniFile& ini) {
  // The cast looks at the object's real class, so the test also works for members bound on the
  // base, such as WriteInteger, where only a TCustomIniFile reference is at hand. It is repeated
  // at every call; no earlier answer is kept.
  if (dynamic_cast<const TIniFile*>(&ini))
    CheckScriptAccess(TscAccessKind::WriteFile, ini.FileName());
}

// Members that TMemIniFile and TIniFile declare each for themselves.
template <class T>
void BindFileMembers(TClassBinder<T>& b) {
  b.Method(QStringLiteral("procedure WriteString(const Section, Ident, Value: String)"),
           [](T& self, TscMethodHelper* c) {
             // Has to come before the change: a TIniFile writes at once, so a check made
             // afterwards would find the file already altered.
             CheckIniWrite(self);
             self.WriteString(StrArg(c, 0), StrArg(c, 1), StrArg(c, 2));
             return Nothing();
           })
      .Method(QStringLiteral("function ReadString(const Section, Ident, Default: String): String;"),
              [](T& self, TscMethodHelper* c) {
                return Variant(self.ReadString(StrArg(c, 0), StrArg(c, 1), StrArg(c, 2)));
              })
      .Method(
          QStringLiteral("procedure ReadSectionValuesEx(const Section: String; Strings: TStrings)"),
          [](T& self, TscMethodHelper* c) {
            TStrings& list = StringsArg(c, 1);
            rtl::TStringList keys;
            self.ReadSection(StrArg(c, 0), keys);
            list.BeginUpdate();
            list.Clear();
            for (int i = 0; i < keys.Count(); ++i)
              list.Add(self.ReadString(StrArg(c, 0), keys.Strings(i), String()));
            list.EndUpdate();
            return Nothing();
          })
      .Method(QStringLiteral("procedure DeleteKey(const Section, Ident: String)"),
              [](T& self, TscMethodHelper* c) {
                CheckIniWrite(self);
                self.DeleteKey(StrArg(c, 0), StrArg(c, 1));
                return Nothing();
              })
      .Method(QStringLiteral("procedure ReadSection(const Section: String; Strings: TStrings)"),
              [](T& self, TscMethodHelper* c) {
                self.ReadSection(StrArg(c, 0), StringsArg(c, 1));
                return Nothing();
              })
      .Method(QStringLiteral("procedure ReadSections(Strings: TStrings)"),
              [](T& self, TscMethodHelper* c) {
                self.ReadSections(StringsArg(c, 0));
                return Nothing();
              })
      .Method(
          QStringLiteral("procedure ReadSectionValues(const Section: String; Strings: TStrings)"),
          [](T& self, TscMethodHelper* c) {
            self.ReadSectionValues(StrArg(c, 0), StringsArg(c, 1));
            return Nothing();
          })
      .Method(QStringLiteral("procedure EraseSection(const Section: String)"),
              [](T& self, TscMethodHelper* c) {
                CheckIniWrite(self);
                self.EraseSection(StrArg(c, 0));
                return Nothing();
              });
}

// Members that move the whole content as one text, through the Text and SetText of the concrete
// class T.
template <class T>
void BindStreamMembers(TClassBinder<T>& b) {
  b.Method(QStringLiteral("procedure SaveIniFileToStream(oStream: TStream)"),
           [](T& self, TscMethodHelper* c) {
             SaveToStream(self.Text(), StreamArg(c, 0));
             return Nothing();
           })
      .Method(QStringLiteral("procedure LoadIniFileFromStream(oStream: TStream)"),
              [](T& self, TscMethodHelper* c) {
                if (TStream* stream = StreamArg(c, 0)) self.SetText(LoadFromStream(*stream));
                return Nothing();
              });
}

void BindCustomIniFile(TscScript* s) {
  using F = TCustomIniFile;
  // The binder is kept in a variable because members are added in three steps: a chain, the loop
  // over the typed table, and a second chain.
  TClassBinder<F> b = BindClass<F>(s, QStringLiteral("TObject"));
  b.Constructor(
       QStringLiteral("constructor Create(const FileName: String)"),
       [](TObject* created, TscMethodHelper* c) {
         // The file is opened by name, whichever class the script named.
         delete created;
         // Read now; a TIniFile asks again before its first change.
         CheckScriptAccess(TscAccessKind::ReadFile, StrArg(c, 0));
         // ParentRef leads to the class the script called Create on. If it is not a class
         // variable, made stays null and the call ends in the exception below.
         auto* cls = dynamic_cast<TscClassVariable*>(c->ParentRef());
         const rtl::TClassInfo* made = cls ? cls->ClassRef() : nullptr;
         // InheritsFrom accepts descendants as well, but the object made is then a plain TIniFile
         // or TMemIniFile.
         if (made && made->InheritsFrom(TIniFile::StaticClass()))
           return ObjectValue(new TIniFile(StrArg(c, 0)));
         if (made && made->InheritsFrom(TMemIniFile::StaticClass()))
           return ObjectValue(new TMemIniFile(StrArg(c, 0)));
         // Reached when a script calls Create on TCustomIniFile itself, which is neither of the
         // two concrete classes.
         throw rtl::EInvalidOperation(QStringLiteral("Create a TIniFile or a TMemIniFile"));
       })
      .Method(QStringLiteral(
                  "function ReadInteger(const Section, Ident: String; Default: LongInt): LongInt"),
              [](F& self, TscMethodHelper* c) {
                return Variant(self.ReadInteger(StrArg(c, 0), StrArg(c, 1), IntArg(c, 2)));
              })
      .Method(
          QStringLiteral("procedure WriteInteger(const Section, Ident: String; Value: LongInt)"),
          [](F& self, TscMethodHelper* c) {
            CheckIniWrite(self);
            self.WriteInteger(StrArg(c, 0), StrArg(c, 1), IntArg(c, 2));
            return Nothing();
          })
      .Method(QStringLiteral(
                  "function ReadBool(const Section, Ident: String; Default: Boolean): Boolean"),
              [](F& self, TscMethodHelper* c) {
                return Variant(self.ReadBool(StrArg(c, 0), StrArg(c, 1), BoolArg(c, 2)));
              })
      .Method(QStringLiteral("procedure WriteBool(const Section, Ident: String; Value: Boolean)"),
              [](F& self, TscMethodHelper* c) {
                CheckIniWrite(self);
                self.WriteBool(StrArg(c, 0), StrArg(c, 1), BoolArg(c, 2));
                return Nothing();
              });
  // Dates, times and floating-point values: one reader and one writer each.
  using Reader = double (F::*)(const String&, const String&, double) const;
  using Writer = void (F::*)(const String&, const String&, double);
  // One row for each pair of members: the two script signatures and the native functions behind
  // them. All four pairs work on double, so one reader type and one writer type fit every row.
  struct Typed {
    const char* Read;
    const char* Write;
    Reader R;
    Writer W;
    // Chooses the kind of Variant the reader returns. A stored 1.5 comes back as a date from
    // ReadDateTime and as a plain number from ReadFloat.
    bool IsDate;
  };
  const Typed typed[] = {
      {"function ReadDate(const Section, Name: String; Default: TDateTime): TDateTime",
       "procedure WriteDate(const Section, Name: String; Value: TDateTime)", &F::ReadDate,
       &F::WriteDate, true},
      {"function ReadDateTime(const Section, Name: String; Default: TDateTime): TDateTime",
       "procedure WriteDateTime(const Section, Name: String; Value: TDateTime)", &F::ReadDateTime,
       &F::WriteDateTime, true},
      {"function ReadFloat(const Section, Name: String; Default: Double): Double",
       "procedure WriteFloat(const Section, Name: String; Value: Double)", &F::ReadFloat,
       &F::WriteFloat, false},
      {"function ReadTime(const Section, Name: String; Default: TDateTime): TDateTime",
       "procedure WriteTime(const Section, Name: String; Value: TDateTime);", &F::ReadTime,
       &F::WriteTime, true},
  };
  for (const Typed& t : typed) {
    // Copied to locals so that the lambdas capture values. They run when a script calls them,
    // after this function has returned and its local table, which t refers to, is gone.
    const Reader r = t.R;
    const Writer w = t.W;
    const bool isDate = t.IsDate;
    b.Method(QString::fromLatin1(t.Read), [r, isDate](F& self, TscMethodHelper* c) {
       // The default is taken with AsDateTime in every row, ReadFloat included, since the native
       // readers all expect a double.
       const double v = (self.*r)(StrArg(c, 0), StrArg(c, 1), Arg(c, 2).AsDateTime());
       return isDate ? Variant::FromDate(v) : Variant(v);
     }).Method(QString::fromLatin1(t.Write), [w](F& self, TscMethodHelper* c) {
      CheckIniWrite(self);
      (self.*w)(StrArg(c, 0), StrArg(c, 1), Arg(c, 2).AsDateTime());
      return Nothing();
    });
  }
  b.Method(
       QStringLiteral(
           "function ReadBinaryStream(const Section, Name: String; Value: TStream): Integer"),
       [](F& self, TscMethodHelper* c) {
         return Variant(self.ReadBinaryStream(
             StrArg(c, 0), StrArg(c, 1), ObjectParam<TStream>(Arg(c, 2), QStringLiteral("Value"))));
       })
      .Method(QStringLiteral(
                  "procedure WriteBinaryStream(const Section, Name: String; Value: TStream)"),
              [](F& self, TscMethodHelper* c) {
                CheckIniWrite(self);
                self.WriteBinaryStream(StrArg(c, 0), StrArg(c, 1),
                                       ObjectParam<TStream>(Arg(c, 2), QStringLiteral("Value")));
                return Nothing();
              })
      .Method(QStringLiteral("function SectionExists(const Section: String): Boolean"),
              [](F& self, TscMethodHelper* c) { return Variant(self.SectionExists(StrArg(c, 0))); })
      .Method(QStringLiteral("function ValueExists(const Section, Ident: String): Boolean"),
              [](F& self, TscMethodHelper* c) {
                return Variant(self.ValueExists(StrArg(c, 0), StrArg(c, 1)));
              })
      .Method(QStringLiteral("procedure WriteTStrings(const Section :String; Value :TStrings; "
                             "IsClear :Boolean = True)"),
              [](F& self, TscMethodHelper* c) {
                CheckIniWrite(self);
                // The signature declares IsClear as True by default, so the section is replaced
                // unless the script passes False.
                WriteTStrings(self, StrArg(c, 0), StringsArg(c, 1), BoolArg(c, 2));
                return Nothing();
              })
      .Method(QStringLiteral("function ReadTStrings(const Section :String; Value :TStrings; "
                             "IsClear :Boolean = True): String;"),
              [](F& self, TscMethodHelper* c) {
                ReadTStrings(self, StrArg(c, 0), StringsArg(c, 1), BoolArg(c, 2));
                return Nothing();
              })
      .Property(QStringLiteral("FileName"), QStringLiteral("String"),
                [](F& self) { return Variant(self.FileName()); });
}

}  // namespace

// The base is bound before the two classes that name it as parent. They bind no constructor or
// FileName of their own and rely on the base for both.
TFunctions::TFunctions(TscScript* script) : TscRTTIModule(script) {
  BindCustomIniFile(script);
  TClassBinder<TMemIniFile> mem = BindClass<TMemIniFile>(script, QStringLiteral("TCustomIniFile"));
  BindFileMembers(mem);
  // Bound for the memory class alone. These need no CheckIniWrite, which asks for nothing unless
  // the object is a TIniFile.
  mem.Method(QStringLiteral("procedure Clear"),
             [](TMemIniFile& self, TscMethodHelper*) {
               self.Clear();
               return Nothing();
             })
      .Method(QStringLiteral("procedure GetStrings(List: TStrings)"),
              [](TMemIniFile& self, TscMethodHelper* c) {
                self.GetStrings(StringsArg(c, 0));
                return Nothing();
              })
      .Method(QStringLiteral("procedure SetStrings(List: TStrings)"),
              [](TMemIniFile& self, TscMethodHelper* c) {
                self.SetStrings(StringsArg(c, 0));
                return Nothing();
              });
  BindStreamMembers(mem);
  // Gets the same file and stream members as the memory class, but not Clear, GetStrings or
  // SetStrings.
  TClassBinder<TIniFile> disk = BindClass<TIniFile>(script, QStringLiteral("TCustomIniFile"));
  BindFileMembers(disk);
  BindStreamMembers(disk);
}

}  // namespace sc::inirtti
