/*
 * Makes the report library's classes, constants, enumerations and functions known to the script
 * engine, so that a report's script can use them by name. rptRegisterReportBindings registers a
 * factory, and the module it builds fills one TscScript from its constructor: constants and
 * enumerations, then classes, then the shared variables object and the functions. Classes are
 * added with the name of their script ancestor, and an ancestor bound here comes before its
 * descendants. Members are small lambdas that take arguments from a TscMethodHelper, call the C++
 * object and hand back a Variant. Lambdas given a file name call CheckScriptAccess before touching
 * the file.
 */
#include "report/engine/reportbindings.h"

#include <utility>

#include "platform/graphics/graphics.h"
#include "platform/rtl/classes.h"
#include "platform/rtl/classregistry.h"
#include "platform/rtl/codepage.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/format.h"
#include "platform/rtl/list.h"
#include "platform/rtl/published.h"
#include "platform/rtl/rtlmath.h"
#include "platform/rtl/streams.h"
#include "platform/rtl/stringlist.h"
#include "report/engine/engine.h"
#include "report/engine/enginebases.h"
#include "report/engine/previewpages.h"
#include "report/engine/report.h"
#include "report/model/band.h"
#include "report/model/databand.h"
#include "report/model/dataset.h"
#include "report/model/dialogcomponent.h"
#include "report/model/dialogcontrolbase.h"
#include "report/model/dialogpage.h"
#include "report/model/memoview.h"
#include "report/model/messageboxes.h"
#include "report/model/options.h"
#include "report/model/page.h"
#include "report/model/pictureview.h"
#include "report/model/postprocessor.h"
#include "report/model/registration.h"
#include "report/model/reportcomponent.h"
#include "report/model/reportpage.h"
#include "report/model/styles.h"
#include "report/model/variables.h"
#include "report/model/view.h"
#include "report/model/widestrings.h"
#include "report/script/bindings/bindingtools.h"
#include "report/script/helpers.h"
#include "report/script/items.h"
#include "report/script/modules.h"
#include "report/script/script.h"
#include "report/script/scriptaccess.h"
#include "report/script/scriptobjects.h"

namespace rpt {

namespace {

using sc::TscClassVariable;
using sc::TscMethodHelper;
using sc::TscScript;

// The runtime classes report classes descend from, for scripts that run
// before the runtime-class module exists.
void EnsureBaseClasses(TscScript* s) {
  // The three tests run from the root downwards, so the ancestor named in each AddClass is already
  // in the script by then. A class that is found is left alone, which keeps whatever members
  // another module has bound to it. TObject gets an empty ancestor name because nothing stands
  // above it.
  if (!s->FindClass(QStringLiteral("TObject"))) s->AddClass(rtl::TObject::StaticClass(), String());
  if (!s->FindClass(QStringLiteral("TPersistent")))
    s->AddClass(rtl::TPersistent::StaticClass(), QStringLiteral("TObject"));
  if (!s->FindClass(QStringLiteral("TComponent")))
    s->AddClass(rtl::TComponent::StaticClass(), QStringLiteral("TPersistent"));
}

// A class of the report library by name (only those the program has).
TscClassVariable* AddNamed(TscScript* s, const char* name, const char* ancestor) {
  // The lookup goes through the runtime class registry instead of naming the C++ type, so this
  // code needs neither the header of the class nor a link to it.
  const rtl::TClassInfo* cls = rtl::GetClass(QString::fromLatin1(name));
  // An unregistered class yields nullptr and adds nothing to the script. A caller that wants to
  // bind members to the result has to test it first; the callers here drop it.
  if (!cls) return nullptr;
  return s->AddClass(cls, QString::fromLatin1(ancestor));
}

// A wide string list made by a script (TWideStrings.Create); memo lines
// are the same kind of list, so both answer the same members.
class TWideStrings : public TrptWideStrings {
  RTL_CLASS(TWideStrings)
 public:
  TWideStrings() = default;
};
// The runtime ancestor given here is rtl::TStrings, although the C++ base is TrptWideStrings.
// DescribeClass stays empty, so this class publishes no properties of its own; what scripts can
// use is bound by hand in BindWideStrings.
RTL_CLASS_INFO(TWideStrings, rtl::TStrings)
void TWideStrings::DescribeClass(rtl::TClassBuilder<TWideStrings>&) {}

using namespace sc::bindings;

// Short form for results that are objects. Several getters below pass nullptr through it when
// there is no object to give, so a script has to be ready for an empty result from them.
Variant Obj(rtl::TObject* object) { return ObjectValue(object); }

// Binds the list members under the script name TWideStrings while typing the handlers on
// rtl::TStrings. Two later members depend on that name: the Lines property of a memo and
// GetMacroList of the post processor both declare it as their type, so a script reaches these
// members through them as well.
void BindWideStrings(TscScript* s) {
  // Declared on the list base, so a memo's own lines answer them too.
  TClassBinder<rtl::TStrings>(
      s->AddClass(TWideStrings::StaticClass(), QStringLiteral("TPersistent")))
      .Constructor(QStringLiteral("constructor Create"),
                   [](rtl::TObject* created, TscMethodHelper*) { return Obj(created); })
      .Method(QStringLiteral("function Add(const S: string): Integer"),
              [](rtl::TStrings& l, TscMethodHelper* c) { return Variant(l.Add(StrArg(c, 0))); })
      .Method(QStringLiteral("function AddObject(const S: string; AObject: TObject): Integer"),
              [](rtl::TStrings& l, TscMethodHelper* c) {
                // ObjectArg gives a plain TObject pointer, which is enough here since any class
                // may be attached to a line. Where a certain class is needed, the handlers use
                // ObjectParam<T>, which gives a typed reference and is told the name of the
                // method.
                return Variant(l.AddObject(StrArg(c, 0), ObjectArg(Arg(c, 1))));
              })
      .Method(QStringLiteral("procedure Clear"),
              [](rtl::TStrings& l, TscMethodHelper*) {
                l.Clear();
                return Nothing();
              })
      .Method(QStringLiteral("procedure Delete(Index: Integer)"),
              [](rtl::TStrings& l, TscMethodHelper* c) {
                l.Delete(IntArg(c, 0));
                return Nothing();
              })
      .Method(QStringLiteral("function IndexOf(const S: string): Integer"),
              [](rtl::TStrings& l, TscMethodHelper* c) { return Variant(l.IndexOf(StrArg(c, 0))); })
      .Method(QStringLiteral("procedure Insert(Index: Integer; const S: string)"),
              [](rtl::TStrings& l, TscMethodHelper* c) {
                l.Insert(IntArg(c, 0), StrArg(c, 1));
                return Nothing();
              })
      .Method(QStringLiteral("procedure LoadFromFile(const FileName: string)"),
              [](rtl::TStrings& l, TscMethodHelper* c) {
                // The check has to stand before the load. Its result is not used, so a refusal can
                // stop the load only by throwing out of this handler, and the list then keeps its
                // lines. The picture, style and report loaders below follow the same order.
                sc::CheckScriptAccess(sc::TscAccessKind::ReadFile, StrArg(c, 0));
                l.LoadFromFile(StrArg(c, 0));
                return Nothing();
              })
      .Method(QStringLiteral("procedure LoadFromStream(Stream: TStream)"),
              [](rtl::TStrings& l, TscMethodHelper* c) {
                l.LoadFromStream(
                    ObjectParam<rtl::TStream>(Arg(c, 0), QStringLiteral("LoadFromStream")));
                return Nothing();
              })
      .Method(QStringLiteral("procedure SaveToFile(const FileName: string)"),
              [](rtl::TStrings& l, TscMethodHelper* c) {
                // Saving asks for WriteFile where loading asks for ReadFile, so the two kinds of
                // access can be answered separately. The check comes first here too: a refused
                // save must not have created or emptied the file already.
                sc::CheckScriptAccess(sc::TscAccessKind::WriteFile, StrArg(c, 0));
                l.SaveToFile(StrArg(c, 0));
                return Nothing();
              })
      .Method(
          QStringLiteral("procedure SaveToStream(Stream: TStream)"),
          [](rtl::TStrings& l, TscMethodHelper* c) {
            l.SaveToStream(ObjectParam<rtl::TStream>(Arg(c, 0), QStringLiteral("SaveToStream")));
            return Nothing();
          })
      .Property(QStringLiteral("Count"), QStringLiteral("Integer"),
                [](rtl::TStrings& l) { return Variant(l.Count()); })
      .Property(
          QStringLiteral("Text"), QStringLiteral("string"),
          [](rtl::TStrings& l) { return Variant(ListText(l)); },
          [](rtl::TStrings& l, const Variant& v) { l.SetText(rtl::VarToStr(v)); })
      .IndexProperty(
          QStringLiteral("Objects"), QStringLiteral("Integer"), QStringLiteral("TObject"),
          [](rtl::TStrings& l, TscMethodHelper* c) { return Obj(l.Objects(IntArg(c, 0))); },
          [](rtl::TStrings& l, TscMethodHelper* c) {
            // An indexed setter receives the index as argument 0 and the assigned value after it.
            // For Objects[2] := X that means argument 0 is 2 and argument 1 is X. The setters of
            // Strings and Variables rely on the same layout.
            l.PutObject(IntArg(c, 0), ObjectArg(Arg(c, 1)));
            return Nothing();
          })
      .DefaultProperty(
          QStringLiteral("Strings"), QStringLiteral("Integer"), QStringLiteral("string"),
          [](rtl::TStrings& l, TscMethodHelper* c) { return Variant(l.Strings(IntArg(c, 0))); },
          [](rtl::TStrings& l, TscMethodHelper* c) {
            l.Put(IntArg(c, 0), StrArg(c, 1));
            return Nothing();
          });
}

// A script's SetBounds, held to the ranges of the four properties.
void SetBoundsInRange(TrptComponent& self, Extended left, Extended top, Extended width,
                      Extended height) {
  // The range check normally belongs to assigning one published property, and SetBounds would pass
  // it by. All four values are therefore tested before any is applied: if Width is out of range,
  // the exception leaves Left and Top unchanged as well, and the component is never half moved.
  const std::pair<const char16_t*, Extended> values[] = {
      {u"Left", left}, {u"Top", top}, {u"Width", width}, {u"Height", height}};
  // The properties are looked up in the runtime class of the object, not in TrptComponent, so the
  // limits are those that hold for the actual component. A class without a property of that name
  // simply skips the check for that value.
  for (const auto& [name, value] : values)
    if (const rtl::TPropInfo* p = self.ClassType()->FindProperty(QStringView(name)))
      rtl::CheckPropertyRange(*p, value);
  self.SetBounds(left, top, width, height);
}

// Binds the component tree, from TrptComponent down to data sets, views, bands and pages, and then
// the preview pages and engine options. When adding a class, place it after its ancestor. Members
// are bound at the highest class that has them, and descendants with nothing to add are bound
// bare.
void BindComponents(TscScript* s) {
  BindClass<TrptComponent>(s, QStringLiteral("TComponent"))
      .Method(QStringLiteral("procedure Clear"),
              [](TrptComponent& self, TscMethodHelper*) {
                // Must come before Clear: a component that a running report is using may not be
                // emptied, and a refusal has to leave it whole. The second argument names the
                // refused action; LoadFromStream passes "load" and the Parent setter "move".
                sc::CheckNotInUse(&self, "clear");
                self.Clear();
                return Nothing();
              })
      .Method(QStringLiteral("function FindObject(s: String): TrptComponent"),
              [](TrptComponent& self, TscMethodHelper* c) {
                return Obj(self.FindObject(StrArg(c, 0)));
              })
      .Method(QStringLiteral("procedure LoadFromStream(Stream: TStream)"),
              [](TrptComponent& self, TscMethodHelper* c) {
                sc::CheckNotInUse(&self, "load");
                self.LoadFromStream(
                    ObjectParam<rtl::TStream>(Arg(c, 0), QStringLiteral("LoadFromStream")));
                return Nothing();
              })
      .Method(
          QStringLiteral("procedure SaveToStream(Stream: TStream; SaveChildren: Boolean = True)"),
          [](TrptComponent& self, TscMethodHelper* c) {
            // The default in the declaration is applied here by hand. With one argument,
            // ParamCount() is 1, the left side is true and BoolArg is not evaluated, so no missing
            // argument is read. With SaveToStream(S, False) the count is 2, and the second
            // argument makes children false.
            const bool children = c->ParamCount() < 2 || BoolArg(c, 1);
            self.SaveToStream(ObjectParam<rtl::TStream>(Arg(c, 0), QStringLiteral("SaveToStream")),
                              children);
            return Nothing();
          })
      .Method(QStringLiteral("procedure SetBounds(ALeft, ATop, AWidth, AHeight: Extended)"),
              [](TrptComponent& self, TscMethodHelper* c) {
                // Goes through SetBoundsInRange instead of calling self.SetBounds directly;
                // otherwise a script could set by this method a size that the same script could
                // not assign through Width or Height.
                SetBoundsInRange(self, Arg(c, 0).AsExtended(), Arg(c, 1).AsExtended(),
                                 Arg(c, 2).AsExtended(), Arg(c, 3).AsExtended());
                return Nothing();
              })
      .Property(
          QStringLiteral("Parent"), QStringLiteral("TrptComponent"),
          [](TrptComponent& self) { return Obj(self.Parent()); },
          [](TrptComponent& self, const Variant& v) {
            // Joining a running report is allowed (the object is the
            // report's from then on); leaving one is not.
            sc::CheckNotInUse(&self, "move");
            // An object that is not a TrptComponent becomes nullptr in the cast, so SetParent
            // receives the same value as when the script assigns nil. The check above is made on
            // the component being moved and not on its new parent.
            self.SetParent(dynamic_cast<TrptComponent*>(ObjectArg(v)));
          })
      .Property(QStringLiteral("Objects"), QStringLiteral("TList"),
                [](TrptComponent& self) { return Obj(self.ObjectsList()); })
      .Property(QStringLiteral("AllObjects"), QStringLiteral("TList"),
                [](TrptComponent& self) { return Obj(self.AllObjectsList()); })
      .Property(QStringLiteral("Page"), QStringLiteral("TrptComponent"),
                [](TrptComponent& self) { return Obj(self.Page()); })
      .Property(QStringLiteral("AbsLeft"), QStringLiteral("Extended"),
                [](TrptComponent& self) { return Variant(self.AbsLeft()); })
      .Property(QStringLiteral("AbsTop"), QStringLiteral("Extended"),
                [](TrptComponent& self) { return Variant(self.AbsTop()); });
  // This class and the next get no members of their own. They are bound so that the ancestor names
  // used further down, for views, bands, dialog controls and data sets, lead to TrptComponent,
  // whose members the descendants then share.
  BindClass<TrptReportComponent>(s, QStringLiteral("TrptComponent"));
  BindClass<TrptDialogComponent>(s, QStringLiteral("TrptReportComponent"));

  // Gives scripts the cursor of a data set: Open, First, then Next until Eof is the usual loop.
  // DisplayText, DisplayWidth, FieldType and Value take a field name as index, as in
  // Value['Price']. Neither they nor RecNo are bound with a setter, so a script reads the data
  // here but does not write it.
  BindClass<TrptDataSet>(s, QStringLiteral("TrptDialogComponent"))
      .Method(QStringLiteral("procedure Open"),
              [](TrptDataSet& d, TscMethodHelper*) {
                d.Open();
                return Nothing();
              })
      .Method(QStringLiteral("procedure Close"),
              [](TrptDataSet& d, TscMethodHelper*) {
                d.Close();
                return Nothing();
              })
      .Method(QStringLiteral("procedure First"),
              [](TrptDataSet& d, TscMethodHelper*) {
                d.First();
                return Nothing();
              })
      .Method(QStringLiteral("procedure Next"),
              [](TrptDataSet& d, TscMethodHelper*) {
                d.Next();
                return Nothing();
              })
      .Method(QStringLiteral("procedure Prior"),
              [](TrptDataSet& d, TscMethodHelper*) {
                d.Prior();
                return Nothing();
              })
      .Method(QStringLiteral("function Eof: Boolean"),
              [](TrptDataSet& d, TscMethodHelper*) { return Variant(d.Eof()); })
      .Method(QStringLiteral("function FieldsCount: Integer"),
              [](TrptDataSet& d, TscMethodHelper*) { return Variant(d.FieldsCount()); })
      .Method(QStringLiteral("function HasField(const fName: String): Boolean"),
              [](TrptDataSet& d, TscMethodHelper* c) { return Variant(d.HasField(StrArg(c, 0))); })
      .Method(
          QStringLiteral("function IsBlobField(const fName: String): Boolean"),
          [](TrptDataSet& d, TscMethodHelper* c) { return Variant(d.IsBlobField(StrArg(c, 0))); })
      .Method(QStringLiteral("function RecordCount: Integer"),
              [](TrptDataSet& d, TscMethodHelper*) { return Variant(d.RecordCount()); })
      .Method(
          QStringLiteral("procedure GetFieldList(List: TStrings)"),
          [](TrptDataSet& d, TscMethodHelper* c) {
            d.GetFieldList(ObjectParam<rtl::TStrings>(Arg(c, 0), QStringLiteral("GetFieldList")));
            return Nothing();
          })
      .Property(QStringLiteral("RecNo"), QStringLiteral("Integer"),
                [](TrptDataSet& d) { return Variant(d.RecNo); })
      .IndexProperty(
          QStringLiteral("DisplayText"), QStringLiteral("String"), QStringLiteral("String"),
          [](TrptDataSet& d, TscMethodHelper* c) { return Variant(d.DisplayText(StrArg(c, 0))); })
      .IndexProperty(
          QStringLiteral("DisplayWidth"), QStringLiteral("String"), QStringLiteral("Integer"),
          [](TrptDataSet& d, TscMethodHelper* c) { return Variant(d.DisplayWidth(StrArg(c, 0))); })
      .IndexProperty(QStringLiteral("FieldType"), QStringLiteral("String"),
                     QStringLiteral("TrptFieldType"),
                     [](TrptDataSet& d, TscMethodHelper* c) {
                       // The enumeration crosses to the script as a plain number. The script
                       // compares it with the names that TReportFunctions registers for
                       // TrptFieldType, so that list has to keep the order of the C++ enumeration.
                       return Variant(int(d.FieldType(StrArg(c, 0))));
                     })
      .IndexProperty(QStringLiteral("Value"), QStringLiteral("String"), QStringLiteral("Variant"),
                     [](TrptDataSet& d, TscMethodHelper* c) { return d.Value(StrArg(c, 0)); });

  BindClass<TrptDialogControlBase>(s, QStringLiteral("TrptReportComponent"))
      .Method(QStringLiteral("procedure SetFocus"),
              [](TrptDialogControlBase& self, TscMethodHelper*) {
                self.SetFocus();
                return Nothing();
              });
  // TagStr is bound by hand through its getter and setter. The setter passes the value through
  // VarToStr, so a script may assign a number as well: TagStr := 5 stores the text 5.
  BindClass<TrptView>(s, QStringLiteral("TrptReportComponent"))
      .Property(
          QStringLiteral("TagStr"), QStringLiteral("String"),
          [](TrptView& v) { return Variant(v.TagStr()); },
          [](TrptView& v, const Variant& value) { v.SetTagStr(rtl::VarToStr(value)); });
  BindClass<TrptStretcheable>(s, QStringLiteral("TrptView"))
      .Method(QStringLiteral("function CalcHeight: Extended"),
              [](TrptStretcheable& v, TscMethodHelper*) { return Variant(v.CalcHeight()); });
  // Text, AnsiText and Lines are three ways to a memo's contents. Mind the names: the script's
  // Lines property is backed by Memo(), while the C++ Lines() serves the getter of Text. Value is
  // bound with a getter alone.
  BindClass<TrptCustomMemoView>(s, QStringLiteral("TrptStretcheable"))
      .Method(QStringLiteral("function CalcWidth: Extended"),
              [](TrptCustomMemoView& m, TscMethodHelper*) { return Variant(m.CalcWidth()); })
      .Property(
          QStringLiteral("Text"), QStringLiteral("String"),
          [](TrptCustomMemoView& m) { return Variant(ListText(*m.Lines())); },
          [](TrptCustomMemoView& m, const Variant& v) { m.SetText(rtl::VarToStr(v)); })
      .Property(
          QStringLiteral("AnsiText"), QStringLiteral("String"),
          [](TrptCustomMemoView& m) { return Variant(rtl::AnsiToString(m.AnsiText())); },
          [](TrptCustomMemoView& m, const Variant& v) {
            // The C++ side keeps this text in its Ansi form and scripts work with Unicode strings,
            // so the setter converts with StringToAnsi and the getter back with AnsiToString. Both
            // must stay a matching pair, or text that is read and assigned again would change.
            m.SetAnsiText(rtl::StringToAnsi(rtl::VarToStr(v)));
          })
      .Property(
          QStringLiteral("Lines"), QStringLiteral("TWideStrings"),
          [](TrptCustomMemoView& m) { return Obj(m.Memo()); },
          [](TrptCustomMemoView& m, const Variant& v) {
            // Assigning Lines does not swap the list object: the memo's own list takes over the
            // contents through Assign, so a reference to Lines that a script already holds stays
            // good. Any TStrings will do as the source. For nil or an object of another class the
            // cast gives null, and the memo is left as it was.
            auto* list = dynamic_cast<rtl::TStrings*>(ObjectArg(v));
            if (list) m.Memo()->Assign(*list);
          })
      .Property(QStringLiteral("Value"), QStringLiteral("Variant"),
                [](TrptCustomMemoView& m) { return m.Value(); });
  BindClass<TrptPictureView>(s, QStringLiteral("TrptView"))
      .Method(QStringLiteral("procedure LoadFromFile(filename: String)"),
              [](TrptPictureView& p, TscMethodHelper* c) {
                sc::CheckScriptAccess(sc::TscAccessKind::ReadFile, StrArg(c, 0));
                p.Picture()->LoadFromFile(StrArg(c, 0));
                return Nothing();
              });
  BindClass<TrptBand>(s, QStringLiteral("TrptReportComponent"))
      .Method(QStringLiteral("procedure AlignChildren"),
              [](TrptBand& b, TscMethodHelper*) {
                // The C++ method takes arguments that the script version does not offer. They are
                // fixed to true and an empty set of mirror modes, so a call from a script aligns
                // without mirroring. The report page does the same in its own AlignChildren.
                b.AlignChildren(true, TrptMirrorModes{});
                return Nothing();
              })
      .Property(QStringLiteral("Overflow"), QStringLiteral("Boolean"),
                [](TrptBand& b) { return Variant(b.Overflow); });
  // Not a registered class (templates name only the kinds of data band), so
  // bound here: the data bands reach the members of their ancestors through it.
  BindClass<TrptDataBand>(s, QStringLiteral("TrptBand"));
  // Bound ahead of both kinds of page that follow, TrptReportPage and TrptDialogPage, which name
  // it as their ancestor. The data page in BindPlainClasses hangs from it too.
  BindClass<TrptPage>(s, QStringLiteral("TrptComponent"));
  BindClass<TrptReportPage>(s, QStringLiteral("TrptPage"))
      .Method(QStringLiteral("procedure AlignChildren"), [](TrptReportPage& p, TscMethodHelper*) {
        p.AlignChildren(true, TrptMirrorModes{});
        return Nothing();
      });
  BindClass<TrptCustomPreviewPages>(s, QStringLiteral("TObject"));
  BindClass<TrptPreviewPages>(s, QStringLiteral("TrptCustomPreviewPages"))
      .Method(
          QStringLiteral("procedure ModifyObject(Component: TrptComponent)"),
          [](TrptPreviewPages& p, TscMethodHelper* c) {
            // ObjectParam gives a reference, and the address is taken because ModifyObject wants a
            // pointer. The pointer handed on is therefore not null, which a plain cast of the
            // argument could not promise.
            p.ModifyObject(&ObjectParam<TrptComponent>(Arg(c, 0), QStringLiteral("ModifyObject")));
            return Nothing();
          })
      .Property(QStringLiteral("Count"), QStringLiteral("Integer"),
                [](TrptPreviewPages& p) { return Variant(p.Count()); })
      .Property(
          QStringLiteral("CurPage"), QStringLiteral("Integer"),
          [](TrptPreviewPages& p) { return Variant(p.CurPage); },
          [](TrptPreviewPages& p, const Variant& v) { p.CurPage = v.AsInteger(); })
      .IndexProperty(
          QStringLiteral("Page"), QStringLiteral("Integer"), QStringLiteral("TrptReportPage"),
          [](TrptPreviewPages& p, TscMethodHelper* c) {
            // Pages are numbered from zero, and an index outside the range gives nil instead of
            // reaching GetPage. With Count() = 3, Page[0] to Page[2] are pages, while Page[3] and
            // Page[-1] are nil.
            const int index = IntArg(c, 0);
            return Obj(index >= 0 && index < p.Count() ? p.GetPage(index) : nullptr);
          },
          [](TrptPreviewPages&, TscMethodHelper*) { return Nothing(); });
  // The two dialog results are plain integers in the script: ShowModal hands its result back, and
  // ModalResult can be read and set by the handlers of the dialog while it is open.
  BindClass<TrptDialogPage>(s, QStringLiteral("TrptPage"))
      .Method(QStringLiteral("function ShowModal: Integer"),
              [](TrptDialogPage& p, TscMethodHelper*) { return Variant(p.ShowModal()); })
      .Property(
          QStringLiteral("ModalResult"), QStringLiteral("Integer"),
          [](TrptDialogPage& p) { return Variant(p.ModalResult()); },
          [](TrptDialogPage& p, const Variant& v) { p.SetModalResult(v.AsInteger()); });
  BindClass<TrptEngineOptions>(s, QStringLiteral("TPersistent"))
      .Property(
          QStringLiteral("DestroyForms"), QStringLiteral("Boolean"),
          [](TrptEngineOptions& o) { return Variant(o.DestroyForms); },
          [](TrptEngineOptions& o, const Variant& v) { o.DestroyForms = v.AsBoolean(); });
}

void BindReportObjects(TscScript* s) {
  // The two item classes have no hand-bound members, so a lookup in the class registry is enough.
  // They come before the collections because the members of TrptStyles name TrptStyleItem as a
  // result type.
  AddNamed(s, "TrptVariable", "TCollectionItem");
  AddNamed(s, "TrptStyleItem", "TCollectionItem");
  // The object already exists when a constructor handler runs: it arrives as created, and the
  // handler only hands it back. Variables is the default property, so a script can write
  // V['Total'] without naming it.
  BindClass<TrptVariables>(s, QStringLiteral("TCollection"))
      .Constructor(QStringLiteral("constructor Create"),
                   [](rtl::TObject* created, TscMethodHelper*) { return Obj(created); })
      .DefaultProperty(
          QStringLiteral("Variables"), QStringLiteral("String"), QStringLiteral("Variant"),
          [](TrptVariables& v, TscMethodHelper* c) { return v.Variables(StrArg(c, 0)); },
          [](TrptVariables& v, TscMethodHelper* c) {
            // Argument 0 is the name of the variable and argument 1 the new value. The value goes
            // on as a Variant, without conversion, so a number stays a number.
            v.SetVariables(StrArg(c, 0), Arg(c, 1));
            return Nothing();
          });
  // Gives scripts the style collection: finding and adding styles, applying them, and moving the
  // whole set through files or streams. The file versions ask for access; the stream versions work
  // on a stream object the script already holds.
  BindClass<TrptStyles>(s, QStringLiteral("TCollection"))
      .Constructor(QStringLiteral("constructor Create(AReport: TrptReport)"),
                   [](rtl::TObject* created, TscMethodHelper*) { return Obj(created); })
      .Method(QStringLiteral("function Add: TrptStyleItem"),
              [](TrptStyles& st, TscMethodHelper*) { return Obj(st.Add()); })
      .Method(QStringLiteral("function Find(const Name: String): TrptStyleItem"),
              [](TrptStyles& st, TscMethodHelper* c) { return Obj(st.Find(StrArg(c, 0))); })
      .Method(QStringLiteral("procedure Apply"),
              [](TrptStyles& st, TscMethodHelper*) {
                st.Apply();
                return Nothing();
              })
      .Method(QStringLiteral("procedure GetList(List: TStrings)"),
              [](TrptStyles& st, TscMethodHelper* c) {
                st.GetList(ObjectParam<rtl::TStrings>(Arg(c, 0), QStringLiteral("GetList")));
                return Nothing();
              })
      .Method(QStringLiteral("procedure LoadFromFile(const FileName: String)"),
              [](TrptStyles& st, TscMethodHelper* c) {
                sc::CheckScriptAccess(sc::TscAccessKind::ReadFile, StrArg(c, 0));
                st.LoadFromFile(StrArg(c, 0));
                return Nothing();
              })
      .Method(QStringLiteral("procedure LoadFromStream(Stream: TStream)"),
              [](TrptStyles& st, TscMethodHelper* c) {
                st.LoadFromStream(
                    ObjectParam<rtl::TStream>(Arg(c, 0), QStringLiteral("LoadFromStream")));
                return Nothing();
              })
      .Method(QStringLiteral("procedure SaveToFile(const FileName: String)"),
              [](TrptStyles& st, TscMethodHelper* c) {
                sc::CheckScriptAccess(sc::TscAccessKind::WriteFile, StrArg(c, 0));
                st.SaveToFile(StrArg(c, 0));
                return Nothing();
              })
      .Method(
          QStringLiteral("procedure SaveToStream(Stream: TStream)"),
          [](TrptStyles& st, TscMethodHelper* c) {
            st.SaveToStream(ObjectParam<rtl::TStream>(Arg(c, 0), QStringLiteral("SaveToStream")));
            return Nothing();
          })
      .DefaultProperty(QStringLiteral("Items"), QStringLiteral("Integer"),
                       QStringLiteral("TrptStyleItem"), [](TrptStyles& st, TscMethodHelper* c) {
                         // An index outside the collection gives nil instead of being passed on to
                         // Items. With two styles, Items[1] is the last one and Items[2] is nil,
                         // so a script that counts one too far has to test for nil.
                         const int i = IntArg(c, 0);
                         return Obj(i >= 0 && i < st.Count() ? st.Items(i) : nullptr);
                       });
  using variables::TrptArray;
  // Differs from TrptVariables in its index, which is a Variant and is passed on with Arg, not
  // StrArg. A numeric index thus reaches the array as a number instead of being turned into text
  // first.
  BindClass<TrptArray>(s, QStringLiteral("TCollection"))
      .Constructor(QStringLiteral("constructor Create"),
                   [](rtl::TObject* created, TscMethodHelper*) { return Obj(created); })
      .DefaultProperty(
          QStringLiteral("Variables"), QStringLiteral("Variant"), QStringLiteral("Variant"),
          [](TrptArray& a, TscMethodHelper* c) { return a.Variables(Arg(c, 0)); },
          [](TrptArray& a, TscMethodHelper* c) {
            a.SetVariables(Arg(c, 0), Arg(c, 1));
            return Nothing();
          });
  BindClass<TrptReport>(s, QStringLiteral("TrptComponent"))
      .Method(QStringLiteral("function Calc(const Expr: String): Variant"),
              [](TrptReport& r, TscMethodHelper* c) {
                // The expression is worked out against the report's own script, and the last
                // argument marks the call as coming from a script, so that Calc can tell it from
                // its other callers.
                return r.Calc(StrArg(c, 0), r.Script(), TrptCalcCaller::Script);
              })
      .Method(QStringLiteral("function GetDataset(const Alias: String): TrptDataSet"),
              [](TrptReport& r, TscMethodHelper* c) { return Obj(r.GetDataset(StrArg(c, 0))); })
      .Method(QStringLiteral("function LoadFromFile(const FileName: String): Boolean"),
              [](TrptReport& r, TscMethodHelper* c) {
                // The test for a report in use comes before the access check on purpose: the
                // access check may put a question to the user, and there is no point in asking
                // about a load that is refused anyway. Both must pass before the report is
                // touched.
                sc::CheckNotInUse(&r, "load");
                sc::CheckScriptAccess(sc::TscAccessKind::ReadFile, StrArg(c, 0));
                // The second argument is fixed to false and cannot be chosen by the script. The
                // Boolean result is handed on, so the script can tell a failed load from a good
                // one.
                return Variant(r.LoadFromFile(StrArg(c, 0), false));
              })
      .Method(QStringLiteral("procedure SaveToFile(const FileName: String)"),
              [](TrptReport& r, TscMethodHelper* c) {
                sc::CheckScriptAccess(sc::TscAccessKind::WriteFile, StrArg(c, 0));
                r.SaveToFile(StrArg(c, 0));
                return Nothing();
              })
      .Method(QStringLiteral("procedure ShowReport"),
              [](TrptReport& r, TscMethodHelper*) {
                r.ShowReport(true);
                return Nothing();
              })
      .Property(
          QStringLiteral("Terminated"), QStringLiteral("Boolean"),
          [](TrptReport& r) { return Variant(r.Terminated()); },
          [](TrptReport& r, const Variant& v) { r.SetTerminated(v.AsBoolean()); })
      .Property(QStringLiteral("Variables"), QStringLiteral("TrptVariables"),
                [](TrptReport& r) { return Obj(r.Variables()); })
      .Property(QStringLiteral("Styles"), QStringLiteral("TrptStyles"),
                [](TrptReport& r) { return Obj(r.Styles()); });
  // A script gets this object from the engine's GetPostProcessor, bound below. The list that
  // GetMacroList answers is declared as TWideStrings, so the members from BindWideStrings apply to
  // it.
  BindClass<TrptPostProcessor>(s, QStringLiteral("TPersistent"))
      .Method(QStringLiteral("function GetMacroList(const MacroName: String): TWideStrings"),
              [](TrptPostProcessor& p, TscMethodHelper* c) {
                return Obj(p.GetMacroList(StrArg(c, 0)));
              });
  // These members act on the report while it is being built. PreviewPages can be null on the
  // engine, so the handlers that need it test it and answer with nothing, 0 or nil instead of
  // following the pointer.
  BindClass<TrptCustomEngine>(s, QStringLiteral("TPersistent"))
      .Method(QStringLiteral("procedure AddAnchor(const Text: String)"),
              [](TrptCustomEngine& e, TscMethodHelper* c) {
                // An anchor marks a place on a page, so an open page is demanded first, even when
                // there are no preview pages to record it. The text passed is the call as a script
                // writes it, so a complaint can name that call.
                e.RequirePageOpen(QStringLiteral("Engine.AddAnchor"));
                if (e.PreviewPages) e.PreviewPages->AddAnchor(StrArg(c, 0));
                return Nothing();
              })
      .Method(QStringLiteral("procedure NewPage"),
              [](TrptCustomEngine& e, TscMethodHelper*) {
                e.NewPage();
                return Nothing();
              })
      .Method(QStringLiteral("procedure NewColumn"),
              [](TrptCustomEngine& e, TscMethodHelper*) {
                e.NewColumn();
                return Nothing();
              })
      .Method(QStringLiteral("procedure ShowBand(Band: TrptBand)"),
              [](TrptCustomEngine& e, TscMethodHelper* c) {
                // The declaration asks for a TrptBand, but the conversion is made to
                // TrptComponent, the type ShowBand is called with here. ProcessObject below works
                // the same way with its TrptView.
                e.ShowBand(&ObjectParam<TrptComponent>(Arg(c, 0), QStringLiteral("ShowBand")));
                return Nothing();
              })
      .Method(QStringLiteral("procedure StopReport"),
              [](TrptCustomEngine& e, TscMethodHelper*) {
                e.StopReport();
                return Nothing();
              })
      .Method(QStringLiteral("function FreeSpace: Extended"),
              [](TrptCustomEngine& e, TscMethodHelper*) { return Variant(e.FreeSpace()); })
      .Method(QStringLiteral("function GetAnchorPage(const Text: String): Integer"),
              [](TrptCustomEngine& e, TscMethodHelper* c) {
                // Without preview pages there are no anchors to look up, and the answer is 0. The
                // script gets a number in either case and need not handle a special value type.
                return Variant(e.PreviewPages ? e.PreviewPages->GetAnchorPage(StrArg(c, 0)) : 0);
              })
      .Method(QStringLiteral("function GetPostProcessor: TrptPostProcessor"),
              [](TrptCustomEngine& e, TscMethodHelper*) {
                // Gives nil as long as the engine has no preview pages, so a script should test
                // the result before it calls GetMacroList on it.
                return Obj(e.PreviewPages ? e.PreviewPages->PostProcessor() : nullptr);
              })
      .Method(QStringLiteral("procedure ProcessObject(ReportObject: TrptView)"),
              [](TrptCustomEngine& e, TscMethodHelper* c) {
                e.ProcessObject(
                    &ObjectParam<TrptComponent>(Arg(c, 0), QStringLiteral("ProcessObject")));
                return Nothing();
              });
  BindClass<TrptCustomOutline>(s, QStringLiteral("TPersistent"))
      .Method(QStringLiteral("procedure AddItem(const Text: String)"),
              [](TrptCustomOutline& o, TscMethodHelper* c) {
                // An outline may have no engine. In that case the test for an open page is skipped
                // and the item is still added, with position 0.
                TrptCustomEngine* engine = o.Engine();
                if (engine) engine->RequirePageOpen(QStringLiteral("Outline.AddItem"));
                // The item remembers how far down the page the engine has come, as a whole number:
                // with CurY at 120.4 the position is 120. The page test has to come before this,
                // as CurY says nothing useful without an open page.
                o.AddItem(StrArg(c, 0), engine ? int(rtl::Round(engine->CurY)) : 0);
                return Nothing();
              })
      .Method(QStringLiteral("procedure LevelRoot"),
              [](TrptCustomOutline& o, TscMethodHelper*) {
                o.LevelRoot();
                return Nothing();
              })
      .Method(QStringLiteral("procedure LevelUp"), [](TrptCustomOutline& o, TscMethodHelper*) {
        o.LevelUp();
        return Nothing();
      });
}

// The classes scripts name, cast to and reach the published properties of,
// with no members of their own (those the program has).
void BindPlainClasses(TscScript* s) {
  // Each row holds a class name and the name of its script ancestor. A row whose ancestor is also
  // in the table stands below it, as TrptBrushFill does below TrptCustomFill; keep to that when
  // adding rows. Other report ancestors, such as TrptBand, TrptDataBand and TrptReportPage, were
  // bound by BindComponents, which must have run before.
  const char* const plain[][2] = {
      {"TJPEGImage", "TGraphic"},
      {"TPngImage", "TGraphic"},
      {"TrptHyperlink", "TPersistent"},
      {"TrptCustomFill", "TPersistent"},
      {"TrptBrushFill", "TrptCustomFill"},
      {"TrptGradientFill", "TrptCustomFill"},
      {"TrptGlassFill", "TrptCustomFill"},
      {"TrptFillGaps", "TPersistent"},
      {"TrptUserDataSet", "TrptDataSet"},
      {"TrptCustomDBDataSet", "TrptDataSet"},
      {"TrptFrameLine", "TPersistent"},
      {"TrptFrame", "TPersistent"},
      {"TrptShapeView", "TrptView"},
      {"TrptHighlight", "TPersistent"},
      {"TrptFormat", "TPersistent"},
      {"TrptMemoView", "TrptCustomMemoView"},
      {"TrptSysMemoView", "TrptCustomMemoView"},
      {"TrptDMPMemoView", "TrptCustomMemoView"},
      {"TrptCustomLineView", "TrptStretcheable"},
      {"TrptLineView", "TrptCustomLineView"},
      {"TrptDMPLineView", "TrptCustomLineView"},
      {"TrptDMPCommand", "TrptView"},
      {"TrptSubreport", "TrptView"},
      {"TrptHeader", "TrptBand"},
      {"TrptFooter", "TrptBand"},
      {"TrptMasterData", "TrptDataBand"},
      {"TrptDetailData", "TrptDataBand"},
      {"TrptSubdetailData", "TrptDataBand"},
      {"TrptDataBand4", "TrptDataBand"},
      {"TrptDataBand5", "TrptDataBand"},
      {"TrptDataBand6", "TrptDataBand"},
      {"TrptPageHeader", "TrptBand"},
      {"TrptPageFooter", "TrptBand"},
      {"TrptColumnHeader", "TrptBand"},
      {"TrptColumnFooter", "TrptBand"},
      {"TrptGroupHeader", "TrptBand"},
      {"TrptGroupFooter", "TrptBand"},
      {"TrptReportTitle", "TrptBand"},
      {"TrptReportSummary", "TrptBand"},
      {"TrptChild", "TrptBand"},
      {"TrptOverlay", "TrptBand"},
      {"TrptCustomPreview", "TCustomControl"},
      {"TrptDMPPage", "TrptReportPage"},
      {"TrptDataPage", "TrptPage"},
      {"TrptPrintOptions", "TPersistent"},
      {"TrptPreviewOptions", "TPersistent"},
      {"TrptReportOptions", "TPersistent"},
  };
  // The result of AddNamed is ignored, so a class the registry does not know drops just its own
  // row. If TrptGlassFill is not registered, for example, the brush and gradient fills are still
  // added.
  for (const auto& p : plain) AddNamed(s, p[0], p[1]);
  // The engine and the outline a report hands its script; scripts reach the
  // engine's published properties through its own class.
  BindClass<TrptEngine>(s, QStringLiteral("TrptCustomEngine"));
  // Adds no members of its own: AddItem, LevelRoot and LevelUp come from TrptCustomOutline, bound
  // in BindReportObjects.
  BindClass<TrptOutline>(s, QStringLiteral("TrptCustomOutline"));
}

// The order matters to the later steps. The list class comes first because the memo's Lines
// property names it, and the components precede the report objects because TrptReport descends
// from TrptComponent. The plain classes come last, as their ancestors are spread over the earlier
// steps.
void BindReportClasses(TscScript* s) {
  BindWideStrings(s);
  BindComponents(s);
  BindReportObjects(s);
  BindPlainClasses(s);
}

// One callback serves all the functions registered in the module's constructor and tells them
// apart by name. The names are compared in capitals although they are declared as DayOf, MonthOf
// and YearOf, so it counts on the engine passing the name in upper case.
Variant GlobalFunction(rtl::TObject*, const rtl::TClassInfo*, const String& name,
                       TscMethodHelper* c) {
  // Each date function is answered by formatting one part of the date and reading the text back as
  // a number. For 5 March 2024, "d" gives 5, "m" gives 3 and "yyyy" gives 2024. Other names also
  // end up with "yyyy" here, but the test that follows keeps them from using it.
  const char* format = name == u"DAYOF" ? "d" : name == u"MONTHOF" ? "m" : "yyyy";
  if (name == u"DAYOF" || name == u"MONTHOF" || name == u"YEAROF")
    return Variant(
        rtl::FormatDateTime(QString::fromLatin1(format), c->GetVParam(0).AsDateTime()).toInt());
  // Declared for the designer's function list; a report registers working
  // ones when it prepares its script.
  return Variant(0);
}

// The module that carries the report library into one script. It has no state or methods of its
// own: all the work is done while it is being constructed, so the script is complete once the
// object exists.
class TReportFunctions : public sc::TscRTTIModule {
 public:
  explicit TReportFunctions(TscScript* s) : sc::TscRTTIModule(s) {
    // The centimetre and inch constants share one scale and have to be changed together: rp1in is
    // ten times rp01in, rp1cm ten times rp01cm, and 96 divided by 2.54 gives the 37.7953 of rp1cm.
    // The type name next to each value is what the script sees, so it has to fit the Variant.
    const struct {
      const char* Name;
      const char* Type;
      Variant Value;
    } constants[] = {
        {"rp01cm", "Extended", Variant(3.77953)},
        {"rp1cm", "Extended", Variant(37.7953)},
        {"rp01in", "Extended", Variant(9.6)},
        {"rp1in", "Extended", Variant(96.0)},
        {"rp1CharX", "Extended", Variant(9.6)},
        {"rp1CharY", "Extended", Variant(17.0)},
        {"clTransparent", "Integer", Variant(536870911)},
        {"crHand", "Integer", Variant(150)},
        {"crZoom", "Integer", Variant(151)},
        {"crFormat", "Integer", Variant(152)},
    };
    for (const auto& c : constants)
      s->AddConst(QString::fromLatin1(c.Name), QString::fromLatin1(c.Type), c.Value);

    // The names are given without values, so their position in the string is what ties them to the
    // C++ enumeration. Insert or move a name only together with the same change there, or scripts
    // will read and set the wrong member without any error.
    const struct {
      const char* Type;
      bool Set;
      const char* Names;
    } enums[] = {
        {"TrptStretchMode", false, "smDontStretch, smActualHeight, smMaxHeight"},
        {"TrptShiftMode", false, "smDontShift, smAlways, smWhenOverlapped"},
        {"TrptDuplexMode", false, "dmNone, dmVertical, dmHorizontal, dmSimplex"},
        {"TrptAlign", false,
         "baNone, baLeft, baRight, baCenter, baWidth, baBottom, baClient, baHidden"},
        {"TrptFrameStyle", false, "fsSolid, fsDash, fsDot, fsDashDot, fsDashDotDot, fsDouble"},
        {"TrptFrameTypes", true, "ftLeft, ftRight, ftTop, ftBottom"},
        {"TrptAnchors", true, "fraLeft, fraTop, fraRight, fraBottom"},
        {"TrptHAlign", false, "haLeft, haRight, haCenter, haBlock"},
        {"TrptVAlign", false, "vaTop, vaBottom, vaCenter"},
        {"TrptRestrictions", true,
         "rfDontModify, rfDontSize, rfDontMove, rfDontDelete, rfDontEdit, rfDontEditInPreview, "
         "rfDontCopy"},
        {"TrptShapeKind", false,
         "skRectangle, skRoundRectangle, skEllipse, skTriangle, skDiamond, skDiagonal1, "
         "skDiagonal2"},
        {"TrptPreviewButtons", true,
         "pbPrint, pbLoad, pbSave, pbExport, pbZoom, pbFind, pbOutline, pbPageSetup, pbTools, "
         "pbEdit, pbNavigator, pbExportQuick, pbNoClose, pbNoFullScreen, pbNoEmail, pbCopy, "
         "pbPaste, pbSelection, pbInplaceEdit"},
        {"TrptZoomMode", false, "zmDefault, zmWholePage, zmPageWidth, zmManyPages"},
        {"TrptPrintPages", false, "ppAll, ppOdd, ppEven"},
        {"TrptDMPFontStyles", true,
         "fsxBold, fsxItalic, fsxUnderline, fsxSuperScript, fsxSubScript, fsxCondensed, fsxWide, "
         "fsx12cpi, fsx15cpi"},
        {"TrptRangeBegin", false, "rbFirst, rbCurrent"},
        {"TrptRangeEnd", false, "reLast, reCurrent, reCount"},
        {"TrptFieldType", false, "fftNumeric, fftString, fftBoolean"},
        {"TrptFormatKind", false, "fkText, fkNumeric, fkDateTime, fkBoolean"},
        {"TrptFillType", false, "ftBrush, ftGradient, ftGlass"},
        {"TrptPrintMode", false, "pmDefault, pmSplit, pmJoin, pmScale"},
        {"TrptVisibilityTypes", true, "vsPreview, vsExport, vsPrint"},
        {"TrptUnderlinesTextMode", false,
         "ulmNone, ulmUnderlinesAll, ulmUnderlinesText, ulmUnderlinesTextAndEmptyLines"},
    };
    // Set decides how the type may be used. TrptFrameTypes is a set, so a script can combine
    // members, as in [ftLeft, ftTop]; TrptAlign is not, and holds one member at a time.
    for (const auto& e : enums) {
      if (e.Set)
        s->AddEnumSet(QString::fromLatin1(e.Type), QString::fromLatin1(e.Names));
      else
        s->AddEnum(QString::fromLatin1(e.Type), QString::fromLatin1(e.Names));
    }

    // Has to precede BindReportClasses, which names TObject, TPersistent and TComponent as
    // ancestors. In a script where those classes are already bound, this call changes nothing.
    EnsureBaseClasses(s);
    BindReportClasses(s);

    // The shared variables are optional: if there are none, the name rptGlobalVariables is not
    // defined in the script. The classes are bound by this point, so the object answers the
    // members of TrptVariables, and rptGlobalVariables['Name'] works. The script is given the
    // shared object itself, so an assignment there shows wherever else it is used.
    if (TrptVariables* shared = rptSharedVariables())
      s->AddObject(QStringLiteral("rptGlobalVariables"), shared);
    // The callback is converted to the event type once, and the same one goes into each AddMethod
    // below. The last argument of those calls is the category of the function: ctDate, ctOther or
    // ctAggregate.
    const sc::TscCallMethodNewEvent global = GlobalFunction;
    for (const char* f :
         {"function DayOf(Date: TDateTime): Integer", "function MonthOf(Date: TDateTime): Integer",
          "function YearOf(Date: TDateTime): Integer"})
      s->AddMethod(QString::fromLatin1(f), global, QStringLiteral("ctDate"));
    s->AddMethod(
        QStringLiteral("function IIF(Expr: Boolean; TrueValue, FalseValue: Variant): Variant"),
        global, QStringLiteral("ctOther"));
    // Band and Flags have defaults, so SUM(Expr) is a valid call by itself. COUNT takes no
    // expression, which moves its band to the front: COUNT(Band) stands beside SUM(Expr, Band).
    for (const char* f :
         {"function SUM(Expr: Variant; Band: Variant = 0; Flags: Integer = 0): Variant",
          "function AVG(Expr: Variant; Band: Variant = 0; Flags: Integer = 0): Variant",
          "function MIN(Expr: Variant; Band: Variant = 0; Flags: Integer = 0): Variant",
          "function MAX(Expr: Variant; Band: Variant = 0; Flags: Integer = 0): Variant",
          "function COUNT(Band: Variant = 0; Flags: Integer = 0): Variant"})
      s->AddMethod(QString::fromLatin1(f), global, QStringLiteral("ctAggregate"));
  }
};

// A factory is registered instead of a finished module because the constructor needs the script it
// is to fill. Each call makes a new module on the heap and hands the pointer to the caller.
sc::TscRTTIModule* MakeReportFunctions(TscScript* script) { return new TReportFunctions(script); }

}  // namespace

void rptRegisterReportBindings() {
  // Nothing is registered until this function is first called, so that has to happen before a
  // script needs the report classes. As a function-level static, the registration is made once,
  // later calls add no second one, and it lives until the program ends.
  static sc::TscRTTIModuleRegistration registration(MakeReportFunctions);
  // A template's script asks through the library's message box; without
  // one installed nothing counts as pressed, and the answer is no.
  static const bool asking = [] {
    // Installs the question that an access check can put to the user. Only rptIdYes counts as
    // consent: any other result of the box makes the comparison false. The lambda captures
    // nothing, so it can be kept for as long as the program runs.
    sc::SetScriptAccessQuestion(
        [](const String& question) { return rptAskConfirm(question, rptMbYesNo) == rptIdYes; });
    // The value itself means nothing. It is there so that a static can be initialised by the
    // lambda, which makes the installation happen once however often the function is called.
    return true;
  }();
  (void)asking;
}

}  // namespace rpt
