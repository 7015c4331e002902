/*
 * Gives the test classes their published property tables and carries object trees to template
 * bytes and back. The box mixes properties read and written as plain fields, properties that go
 * through getters and setters, and two that it defines by hand in DefineProperties; the container
 * reads and writes its variables as a nested element itself. StartObjectModel has to run before
 * trees naming these classes are loaded. SaveTree and LoadTree then work through memory streams,
 * with no file involved.
 */
#include "testobjects.h"

#include "platform/graphics/graphics.h"
#include "platform/rtl/classregistry.h"
#include "platform/rtl/filer.h"
#include "platform/rtl/published.h"
#include "platform/rtl/streams.h"
#include "report/model/registration.h"
#include "report/model/xmldocument.h"

namespace rpttest {

// The names stand in the order of the enumerators in the header, so a new enumerator goes to the
// same place in both.
RTL_DEFINE_ENUM(TShade, "shNone", "shLight", "shDark");
RTL_DEFINE_ENUM(TSide, "sdLeft", "sdTop", "sdRight", "sdBottom");

RTL_CLASS_INFO(TTestPen, rtl::TPersistent)
void TTestPen::DescribeClass(rtl::TClassBuilder<TTestPen>& c) {
  // Default repeats the initial value of the field in the header; the two have to stay equal. The
  // same holds for the defaults of TTestBox.
  c.Property("Width", &TTestPen::FWidth).Default(1);
  c.Property("Color", &TTestPen::FColor);
  c.Property("Self", &TTestPen::FSelf);
}

RTL_CLASS_INFO(TTestItem, rtl::TCollectionItem)
void TTestItem::DescribeClass(rtl::TClassBuilder<TTestItem>& c) {
  c.Property("Caption", &TTestItem::FCaption);
  c.Property("Ratio", &TTestItem::FRatio);
}

RTL_CLASS_INFO(TTestReport, rpt::TrptReportBase)
void TTestReport::DescribeClass(rtl::TClassBuilder<TTestReport>& c) {
  c.Property("Width", &TTestReport::Width, &TTestReport::SetWidth);
}

RTL_CLASS_INFO(TTestBox, rpt::TrptComponent)
void TTestBox::DescribeClass(rtl::TClassBuilder<TTestBox>& c) {
  using B = rpt::TrptComponent;
  // The position and size have no fixed default; the base class decides through the Is...Stored
  // methods whether they are stored.
  c.Property("Left", &B::Left, &B::SetLeft).Stored(&B::IsLeftStored);
  c.Property("Top", &B::Top, &B::SetTop).Stored(&B::IsTopStored);
  c.Property("Width", &B::Width, &B::SetWidth).Stored(&B::IsWidthStored);
  c.Property("Height", &B::Height, &B::SetHeight).Stored(&B::IsHeightStored);
  c.Property("Font", &B::Font, &B::SetFont).Stored(&B::IsFontStored);
  c.Property("ParentFont", &B::ParentFont, &B::SetParentFont).Default(true);
  c.Property("Visible", &B::Visible, &B::SetVisible).Default(true);
  c.Property("Count", &TTestBox::FCount).Default(0);
  c.Property("Big", &TTestBox::FBig);
  c.Property("Mark", &TTestBox::FMark);
  c.Property("Shade", &TTestBox::FShade).Default(shNone);
  c.Property("Sides", &TTestBox::FSides).Default(TSides{});
  c.Property("On", &TTestBox::FOn).Default(false);
  c.Property("Ratio", &TTestBox::FRatio);
  c.Property("Caption", &TTestBox::FCaption);
  c.Property("Data", &TTestBox::FData);
  // Goes through SetLink and not straight to the field, so that a link set while loading also asks
  // for the notice that clears it.
  c.Property("Link", &TTestBox::Link, &TTestBox::SetLink);
  // Pen, Lines and Wide have a getter and no setter: the box keeps these objects as members, and
  // loading can fill them but not replace them.
  c.Property("Pen", &TTestBox::Pen);
  c.Property("Lines", &TTestBox::Lines);
  c.Property("Wide", &TTestBox::Wide);
}

TTestBox::TTestBox(rtl::TComponent* owner)
    : rpt::TrptComponent(owner), FItems(this, TTestItem::StaticClass()) {}

TTestBox::~TTestBox() = default;

// The old target is released before the new one is asked to report its end. Null is allowed on
// both sides. Without the request, FLink would keep pointing to a box that has been freed.
void TTestBox::SetLink(TTestBox* value) {
  if (FLink) FLink->RemoveFreeNotification(this);
  FLink = value;
  if (FLink) FLink->FreeNotification(this);
}

void TTestBox::Notification(rtl::TComponent* component, rtl::TOperation operation) {
  rpt::TrptComponent::Notification(component, operation);
  if (operation == rtl::opRemove && component == FLink) FLink = nullptr;
}

// Neither property is in the table above. The last argument says whether there is anything to
// write, so an empty blob or collection leaves no trace in the template.
void TTestBox::DefineProperties(rtl::TFiler* filer) {
  filer->DefineBinaryProperty(
      "Blob", [this](rtl::TStream& s) { FBlob = s.ReadAll(); },
      [this](rtl::TStream& s) { s.WriteBytes(FBlob); }, !FBlob.isEmpty());
  filer->DefineProperty(
      "Items", [this](rtl::TReader& r) { rpt::rptReadCollection(&FItems, r, this); },
      [this](rtl::TWriter& w) { rpt::rptWriteCollection(&FItems, w, this); }, FItems.Count() > 0);
}

RTL_CLASS_INFO(TTestMemo, TTestBox)
void TTestMemo::DescribeClass(rtl::TClassBuilder<TTestMemo>&) {}

RTL_CLASS_INFO(TTestContainer, rpt::TrptComponent)
void TTestContainer::DescribeClass(rtl::TClassBuilder<TTestContainer>& c) {
  using B = rpt::TrptComponent;
  c.Property("Left", &B::Left, &B::SetLeft);
}

TTestContainer::TTestContainer(rtl::TComponent* owner) : rpt::TrptComponent(owner) {
  // Goes with the two overrides below, by which the container handles nested elements itself.
  FComponentStyle.Include(rpt::csHandlesNestedProperties);
}

void TTestContainer::WriteNestedProperties(rpt::TrptXMLItem* item, rpt::TrptComponent*) {
  rpt::rptSaveCollectionXML(&FVariables, QStringLiteral("Variables"), item, nullptr, this);
}

bool TTestContainer::ReadNestedProperty(rpt::TrptXMLItem* item) {
  // False tells the caller that the element is not one of ours. The name is compared without
  // regard to case.
  if (item->Name().compare(QLatin1String("Variables"), Qt::CaseInsensitive) != 0) return false;
  rpt::rptLoadCollectionXML(&FVariables, item, this);
  return true;
}

void RegisterTestClasses() {
  // TTestPen and TTestItem are not in the list: the pen is a member of the box, and FItems was
  // given the item class in the constructor.
  rtl::RegisterClasses({TTestReport::StaticClass(), TTestBox::StaticClass(),
                        TTestMemo::StaticClass(), TTestContainer::StaticClass()});
}

void StartObjectModel() {
  rpt::rptInitialize();
  RegisterTestClasses();
}

QByteArray SaveTree(rpt::TrptComponent* root) {
  rtl::TMemoryStream out;
  root->SaveToStream(out);
  return out.Data();
}

std::unique_ptr<TTestReport> LoadTree(const QByteArray& bytes) {
  auto report = std::make_unique<TTestReport>(nullptr);
  rtl::TMemoryStream in;
  in.WriteBytes(bytes);
  // Writing leaves the position at the end; without going back to the start, the load would find
  // nothing to read.
  in.SetPosition(0);
  report->LoadFromStream(in);
  return report;
}

}  // namespace rpttest
