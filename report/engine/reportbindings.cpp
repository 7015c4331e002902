#include "report/engine/reportbindings.h"

#include "platform/rtl/classes.h"
#include "platform/rtl/classregistry.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/format.h"
#include "platform/rtl/rtlmath.h"
#include "report/engine/enginebases.h"
#include "report/engine/report.h"
#include "report/model/dataset.h"
#include "report/model/postprocessor.h"
#include "report/model/registration.h"
#include "report/model/variables.h"
#include "report/script/helpers.h"
#include "report/script/items.h"
#include "report/script/modules.h"
#include "report/script/script.h"

namespace rpt {

namespace {

using sc::TscClassVariable;
using sc::TscMethodHelper;
using sc::TscScript;

// The runtime classes report classes descend from, for scripts that run
// before the runtime-class module exists.
void EnsureBaseClasses(TscScript* s) {
  if (!s->FindClass(QStringLiteral("TObject"))) s->AddClass(rtl::TObject::StaticClass(), String());
  if (!s->FindClass(QStringLiteral("TPersistent")))
    s->AddClass(rtl::TPersistent::StaticClass(), QStringLiteral("TObject"));
  if (!s->FindClass(QStringLiteral("TComponent")))
    s->AddClass(rtl::TComponent::StaticClass(), QStringLiteral("TPersistent"));
}

// A class of the report library by name (only those the program has).
TscClassVariable* AddNamed(TscScript* s, const char* name, const char* ancestor) {
  const rtl::TClassInfo* cls = rtl::GetClass(QString::fromLatin1(name));
  if (!cls) return nullptr;
  return s->AddClass(cls, QString::fromLatin1(ancestor));
}

Variant CallMethod(rtl::TObject* instance, const rtl::TClassInfo*, const String& name,
                   TscMethodHelper* c) {
  auto p = [c](int i) { return c->GetVParam(i); };
  if (auto* report = dynamic_cast<TrptReport*>(instance)) {
    if (name == u"CALC")
      return report->Calc(rtl::VarToStr(p(0)), report->Script(), TrptCalcCaller::Script);
    if (name == u"GETDATASET")
      return Variant(static_cast<rtl::TObject*>(report->GetDataset(rtl::VarToStr(p(0)))));
    if (name == u"LOADFROMFILE") return Variant(report->LoadFromFile(rtl::VarToStr(p(0)), false));
    if (name == u"SAVETOFILE") {
      report->SaveToFile(rtl::VarToStr(p(0)));
      return Variant();
    }
    if (name == u"SHOWREPORT") {
      report->ShowReport(true);
      return Variant();
    }
  }
  if (auto* ds = dynamic_cast<TrptDataSet*>(instance)) {
    if (name == u"OPEN") ds->Open();
    if (name == u"CLOSE") ds->Close();
    if (name == u"FIRST") ds->First();
    if (name == u"NEXT") ds->Next();
    if (name == u"PRIOR") ds->Prior();
    if (name == u"EOF") return Variant(ds->Eof());
    if (name == u"FIELDSCOUNT") return Variant(ds->FieldsCount());
    if (name == u"RECORDCOUNT") return Variant(ds->RecordCount());
    if (name == u"HASFIELD") return Variant(ds->HasField(rtl::VarToStr(p(0))));
    if (name == u"ISBLOBFIELD") return Variant(ds->IsBlobField(rtl::VarToStr(p(0))));
    if (name == u"VALUE") return ds->Value(rtl::VarToStr(p(0)));
    if (name == u"DISPLAYTEXT") return Variant(ds->DisplayText(rtl::VarToStr(p(0))));
    if (name == u"DISPLAYWIDTH") return Variant(ds->DisplayWidth(rtl::VarToStr(p(0))));
    if (name == u"FIELDTYPE") return Variant(int(ds->FieldType(rtl::VarToStr(p(0)))));
    return Variant();
  }
  if (auto* comp = dynamic_cast<TrptComponent*>(instance)) {
    if (name == u"CLEAR") comp->Clear();
    if (name == u"FINDOBJECT")
      return Variant(static_cast<rtl::TObject*>(comp->FindObject(rtl::VarToStr(p(0)))));
    if (name == u"SETBOUNDS")
      comp->SetBounds(p(0).AsExtended(), p(1).AsExtended(), p(2).AsExtended(), p(3).AsExtended());
    return Variant();
  }
  if (auto* vars = dynamic_cast<TrptVariables*>(instance)) {
    if (name == u"VARIABLES") {
      const String key = rtl::VarToStr(p(0));
      if (c->ParamCount() > 1 && !p(1).IsEmpty()) {
        vars->SetVariables(key, p(1));
        return Variant();
      }
      return vars->Variables(key);
    }
  }
  if (auto* engine = dynamic_cast<TrptCustomEngine*>(instance)) {
    if (name == u"NEWPAGE") engine->NewPage();
    if (name == u"NEWCOLUMN") engine->NewColumn();
    if (name == u"STOPREPORT") engine->StopReport();
    if (name == u"FREESPACE") return Variant(engine->FreeSpace());
    if (name == u"SHOWBAND") engine->ShowBand(dynamic_cast<TrptComponent*>(p(0).AsObject()));
    if (name == u"PROCESSOBJECT")
      engine->ProcessObject(dynamic_cast<TrptComponent*>(p(0).AsObject()));
    if (name == u"GETPOSTPROCESSOR")
      return Variant(static_cast<rtl::TObject*>(
          engine->PreviewPages ? engine->PreviewPages->PostProcessor() : nullptr));
    return Variant();
  }
  if (auto* outline = dynamic_cast<TrptCustomOutline*>(instance)) {
    if (name == u"ADDITEM") {
      TrptCustomEngine* engine = outline->Engine();
      outline->AddItem(rtl::VarToStr(p(0)), engine ? int(rtl::Round(engine->CurY)) : 0);
    }
    if (name == u"LEVELROOT") outline->LevelRoot();
    if (name == u"LEVELUP") outline->LevelUp();
  }
  return Variant();
}

Variant GlobalFunction(rtl::TObject*, const rtl::TClassInfo*, const String& name,
                       TscMethodHelper* c) {
  const char* format = name == u"DAYOF" ? "d" : name == u"MONTHOF" ? "m" : "yyyy";
  if (name == u"DAYOF" || name == u"MONTHOF" || name == u"YEAROF")
    return Variant(
        rtl::FormatDateTime(QString::fromLatin1(format), c->GetVParam(0).AsDateTime()).toInt());
  // Declared for the designer's function list; a report registers working
  // ones when it prepares its script.
  return Variant(0);
}

class TReportFunctions : public sc::TscRTTIModule {
 public:
  explicit TReportFunctions(TscScript* s) : sc::TscRTTIModule(s) {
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
    for (const auto& e : enums) {
      if (e.Set)
        s->AddEnumSet(QString::fromLatin1(e.Type), QString::fromLatin1(e.Names));
      else
        s->AddEnum(QString::fromLatin1(e.Type), QString::fromLatin1(e.Names));
    }

    EnsureBaseClasses(s);
    const sc::TscCallMethodNewEvent call = CallMethod;
    auto get = [](auto f) {
      return sc::TscGetValueEvent([f](rtl::TObject* instance, const rtl::TClassInfo*,
                                      const String&) { return f(instance); });
    };

    if (TscClassVariable* c =
            s->AddClass(TrptComponent::StaticClass(), QStringLiteral("TComponent"))) {
      c->AddMethod(QStringLiteral("procedure Clear"), call);
      c->AddMethod(QStringLiteral("function FindObject(s: String): TrptComponent"), call);
      c->AddMethod(QStringLiteral("procedure SetBounds(ALeft, ATop, AWidth, AHeight: Extended)"),
                   call);
      c->AddProperty(
          QStringLiteral("Parent"), QStringLiteral("TrptComponent"), get([](rtl::TObject* o) {
            return Variant(static_cast<rtl::TObject*>(static_cast<TrptComponent*>(o)->Parent()));
          }),
          [](rtl::TObject* o, const rtl::TClassInfo*, const String&, const Variant& v) {
            static_cast<TrptComponent*>(o)->SetParent(dynamic_cast<TrptComponent*>(v.AsObject()));
          });
      c->AddProperty(
          QStringLiteral("AbsLeft"), QStringLiteral("Extended"),
          get([](rtl::TObject* o) { return Variant(static_cast<TrptComponent*>(o)->AbsLeft()); }));
      c->AddProperty(QStringLiteral("AbsTop"), QStringLiteral("Extended"), get([](rtl::TObject* o) {
                       return Variant(static_cast<TrptComponent*>(o)->AbsTop());
                     }));
    }
    const char* plain[][2] = {
        {"TrptReportComponent", "TrptComponent"},
        {"TrptDialogComponent", "TrptReportComponent"},
        {"TrptView", "TrptReportComponent"},
        {"TrptStretcheable", "TrptView"},
        {"TrptShapeView", "TrptView"},
        {"TrptPage", "TrptComponent"},
        {"TrptDialogPage", "TrptPage"},
        {"TrptDataPage", "TrptPage"},
        {"TrptReportPage", "TrptPage"},
        {"TrptBand", "TrptReportComponent"},
        {"TrptCustomMemoView", "TrptStretcheable"},
        {"TrptMemoView", "TrptCustomMemoView"},
        {"TrptFrame", "TPersistent"},
        {"TrptHighlight", "TPersistent"},
        {"TrptHyperlink", "TPersistent"},
        {"TrptUserDataSet", "TrptDataSet"},
        {"TrptCustomDBDataSet", "TrptDataSet"},
    };
    for (auto& p : plain) {
      if (QString::fromLatin1(p[0]) == u"TrptUserDataSet") {
        if (TscClassVariable* d =
                s->AddClass(TrptDataSet::StaticClass(), QStringLiteral("TrptDialogComponent"))) {
          for (const char* m :
               {"procedure Open", "procedure Close", "procedure First", "procedure Next",
                "procedure Prior", "function Eof: Boolean", "function FieldsCount: Integer",
                "function RecordCount: Integer", "function HasField(const fName: String): Boolean",
                "function IsBlobField(const fName: String): Boolean"})
            d->AddMethod(QString::fromLatin1(m), call);
          for (const char* m : {"DisplayText", "Value"})
            d->AddIndexProperty(
                QString::fromLatin1(m), QStringLiteral("String"),
                QString::fromLatin1(m == std::string("Value") ? "Variant" : "String"), call, true);
          d->AddIndexProperty(QStringLiteral("DisplayWidth"), QStringLiteral("String"),
                              QStringLiteral("Integer"), call, true);
          d->AddIndexProperty(QStringLiteral("FieldType"), QStringLiteral("String"),
                              QStringLiteral("TrptFieldType"), call, true);
        }
      }
      AddNamed(s, p[0], p[1]);
    }

    if (TscClassVariable* v =
            s->AddClass(TrptVariables::StaticClass(), QStringLiteral("TCollection")))
      v->AddDefaultProperty(QStringLiteral("Variables"), QStringLiteral("String"),
                            QStringLiteral("Variant"), call);
    if (TscClassVariable* r =
            s->AddClass(TrptReport::StaticClass(), QStringLiteral("TrptComponent"))) {
      r->AddMethod(QStringLiteral("function Calc(const Expr: String): Variant"), call);
      r->AddMethod(QStringLiteral("function GetDataset(const Alias: String): TrptDataSet"), call);
      r->AddMethod(QStringLiteral("function LoadFromFile(const FileName: String): Boolean"), call);
      r->AddMethod(QStringLiteral("procedure SaveToFile(const FileName: String)"), call);
      r->AddMethod(QStringLiteral("procedure ShowReport"), call);
      r->AddProperty(
          QStringLiteral("Terminated"), QStringLiteral("Boolean"),
          get([](rtl::TObject* o) { return Variant(static_cast<TrptReport*>(o)->Terminated()); }),
          [](rtl::TObject* o, const rtl::TClassInfo*, const String&, const Variant& v) {
            static_cast<TrptReport*>(o)->SetTerminated(v.AsBoolean());
          });
      r->AddProperty(
          QStringLiteral("Variables"), QStringLiteral("TrptVariables"), get([](rtl::TObject* o) {
            return Variant(static_cast<rtl::TObject*>(static_cast<TrptReport*>(o)->Variables()));
          }));
    }
    if (TscClassVariable* e =
            s->AddClass(TrptCustomEngine::StaticClass(), QStringLiteral("TPersistent"))) {
      for (const char* m : {"procedure NewPage", "procedure NewColumn", "procedure StopReport",
                            "function FreeSpace: Extended", "procedure ShowBand(Band: TrptBand)",
                            "procedure ProcessObject(ReportObject: TrptView)",
                            "function GetPostProcessor: TrptPostProcessor"})
        e->AddMethod(QString::fromLatin1(m), call);
    }
    if (TscClassVariable* o =
            s->AddClass(TrptCustomOutline::StaticClass(), QStringLiteral("TPersistent"))) {
      for (const char* m :
           {"procedure AddItem(const Text: String)", "procedure LevelRoot", "procedure LevelUp"})
        o->AddMethod(QString::fromLatin1(m), call);
    }
    s->AddClass(TrptPostProcessor::StaticClass(), QStringLiteral("TPersistent"));

    if (TrptVariables* shared = rptSharedVariables())
      s->AddObject(QStringLiteral("rptGlobalVariables"), shared);
    const sc::TscCallMethodNewEvent global = GlobalFunction;
    for (const char* f :
         {"function DayOf(Date: TDateTime): Integer", "function MonthOf(Date: TDateTime): Integer",
          "function YearOf(Date: TDateTime): Integer"})
      s->AddMethod(QString::fromLatin1(f), global, QStringLiteral("ctDate"));
    s->AddMethod(
        QStringLiteral("function IIF(Expr: Boolean; TrueValue, FalseValue: Variant): Variant"),
        global, QStringLiteral("ctOther"));
    for (const char* f :
         {"function SUM(Expr: Variant; Band: Variant = 0; Flags: Integer = 0): Variant",
          "function AVG(Expr: Variant; Band: Variant = 0; Flags: Integer = 0): Variant",
          "function MIN(Expr: Variant; Band: Variant = 0; Flags: Integer = 0): Variant",
          "function MAX(Expr: Variant; Band: Variant = 0; Flags: Integer = 0): Variant",
          "function COUNT(Band: Variant = 0; Flags: Integer = 0): Variant"})
      s->AddMethod(QString::fromLatin1(f), global, QStringLiteral("ctAggregate"));
  }
};

sc::TscRTTIModule* MakeReportFunctions(TscScript* script) { return new TReportFunctions(script); }

}  // namespace

void rptRegisterReportBindings() {
  static sc::TscRTTIModuleRegistration registration(MakeReportFunctions);
}

}  // namespace rpt
