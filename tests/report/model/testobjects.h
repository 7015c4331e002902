// Report object classes for the serializer and component tests (and the
// template fuzz target): a box that publishes every property kind, a memo,
// a container that writes a collection as nested elements and a report.
#pragma once

#include <memory>

#include "platform/rtl/classes.h"
#include "platform/rtl/stringlist.h"
#include "platform/rtl/variant.h"
#include "report/model/component.h"
#include "report/model/serializer.h"
#include "report/model/variables.h"
#include "report/model/widestrings.h"

namespace rpttest {

using rtl::String;

enum TShade { shNone, shLight, shDark };
const rtl::TTypeInfo* RtlTypeInfo(TShade*);
enum TSide { sdLeft, sdTop, sdRight, sdBottom };
const rtl::TTypeInfo* RtlTypeInfo(TSide*);
using TSides = rtl::TSet<TSide>;

class TTestPen : public rtl::TPersistent {
  RTL_CLASS(TTestPen)
 public:
  rtl::Integer FWidth = 1;
  rtl::Integer FColor = 0;
  TTestPen* FSelf = nullptr;  // a sub-object that may lead back to this one
};

class TTestItem : public rtl::TCollectionItem {
  RTL_CLASS(TTestItem)
 public:
  using rtl::TCollectionItem::TCollectionItem;
  String FCaption;
  double FRatio = 0;
};

class TTestReport : public rpt::TrptReportBase {
  RTL_CLASS(TTestReport)
 public:
  using rpt::TrptReportBase::TrptReportBase;
};

class TTestBox : public rpt::TrptComponent {
  RTL_CLASS(TTestBox)
 public:
  explicit TTestBox(rtl::TComponent* owner);
  ~TTestBox() override;
  void DefineProperties(rtl::TFiler* filer) override;
  void Loaded() override { ++LoadedCount; }

  rtl::Integer FCount = 0;
  rtl::Int64 FBig = 0;
  QChar FMark = QLatin1Char('a');
  TShade FShade = shNone;
  TSides FSides;
  bool FOn = false;
  double FRatio = 0;
  String FCaption;
  rtl::Variant FData;
  TTestBox* FLink = nullptr;
  TTestPen FPen;
  rtl::TStringList FLines;
  rpt::TrptWideStrings FWide;
  QByteArray FBlob;              // a defined binary property
  rtl::TOwnedCollection FItems;  // a defined collection property
  int LoadedCount = 0;

  TTestPen* Pen() const { return const_cast<TTestPen*>(&FPen); }
  rtl::TStringList* Lines() const { return const_cast<rtl::TStringList*>(&FLines); }
  rpt::TrptWideStrings* Wide() const { return const_cast<rpt::TrptWideStrings*>(&FWide); }
  TTestBox* Link() const { return FLink; }
  void SetLink(TTestBox* value);

 protected:
  void Notification(rtl::TComponent* component, rtl::TOperation operation) override;
};

class TTestMemo : public TTestBox, public rpt::IrptMemoText {
  RTL_CLASS(TTestMemo)
 public:
  using TTestBox::TTestBox;
  String GetMemoText() const override { return FText; }
  void SetMemoText(const String& text) override { FText = text; }
  String FText;
};

// Writes its variables as the nested element "Variables".
class TTestContainer : public rpt::TrptComponent {
  RTL_CLASS(TTestContainer)
 public:
  explicit TTestContainer(rtl::TComponent* owner);
  void WriteNestedProperties(rpt::TrptXMLItem* item, rpt::TrptComponent* ancestor) override;
  bool ReadNestedProperty(rpt::TrptXMLItem* item) override;
  rpt::TrptVariables FVariables;
};

// Registers the classes above (once).
void RegisterTestClasses();
// The object model started on its own (rptInitialize: its classes and
// shared variables), and the classes above. The model's tests link the
// model alone; the report library's start (rptStartLibrary) lies over the
// engine and the exports, above the layer these tests check.
void StartObjectModel();

// The template a tree saves to.
QByteArray SaveTree(rpt::TrptComponent* root);
// A new test report loaded from template bytes.
std::unique_ptr<TTestReport> LoadTree(const QByteArray& bytes);

}  // namespace rpttest
