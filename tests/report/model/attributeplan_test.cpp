// Attributes made ready once for a class: an object read through the plan
// is the object read from the attributes as they are, errors included.
#include <gtest/gtest.h>

#include <vector>

#include "platform/rtl/exceptions.h"
#include "platform/rtl/stringlist.h"
#include "report/model/serializer.h"
#include "testobjects.h"

using namespace rpttest;
using rpt::TrptAttributePlan;
using rpt::TrptComponent;
using rpt::TrptXMLAttribute;
using rpt::TrptXMLSerializer;
using rtl::String;

namespace {

struct Read {
  String Attributes;  // as written again
  String Errors;
  int Loaded = 0;
};

Read Written(TrptComponent* obj, TrptXMLSerializer& reader) {
  TrptXMLSerializer writer(nullptr);
  writer.Owner = obj->Report();
  auto* box = dynamic_cast<TTestBox*>(obj);
  auto* memo = dynamic_cast<TTestMemo*>(obj);
  String attributes = writer.ObjToXML(obj);
  if (memo) attributes += QStringLiteral(" |text: ") + memo->FText;
  return {attributes, reader.Errors().Text(), box ? box->LoadedCount : -1};
}

std::vector<TrptXMLAttribute> Split(const String& text) {
  std::vector<TrptXMLAttribute> attributes;
  rpt::rptSplitAttributes(text, attributes);
  return attributes;
}

TEST(AttributePlan, AnObjectReadThroughThePlanIsTheObjectReadAsWritten) {
  StartObjectModel();
  TTestReport report(nullptr);
  // A description as the page cache writes one, from a box with a value of
  // every kind.
  auto* source = new TTestBox(&report);  // owned by the report
  source->SetBounds(10.5, 20, 100.25, 30);
  source->FCount = 7;
  source->FBig = rtl::Int64(1) << 40;
  source->FMark = QLatin1Char('Z');
  source->FShade = shDark;
  source->FSides = TSides{sdLeft, sdBottom};
  source->FOn = true;
  source->FRatio = 0.125;
  source->FCaption = QStringLiteral("a <b> & \"c\" \u00e9");
  source->FData = rtl::Variant(QStringLiteral("v1"));
  source->FPen.FWidth = 3;
  source->FLines.SetText(QStringLiteral("one\r\ntwo"));
  TrptXMLSerializer describer(nullptr);
  describer.Owner = &report;
  const String written = describer.ObjToXML(source);

  const struct {
    const char* className;
    String description;
    String own;
    bool oldFormat;
  } cases[] = {
      {"TTestBox", written, QStringLiteral(" t=\"45\" l=\"3.5\""), false},
      // Names the plan leaves to the reader, values that are errors, the
      // forms of numbers, enumerations and sets, texts with entities.
      {"TTestBox",
       QStringLiteral("Count=\"abc\" Shade=\"shPurple\" Shade=\"2\" Unknown=\"1\" Nope.Width=\"2\" "
                      "Ratio=\"x\" Ratio=\"1,5\" Name=\"Other\" l=\"5\" w=\"wide\" Pen.Width=\"4\" "
                      "Lines.Text=\"a&#13;&#10;b\" Caption=\"&lt;x&gt; &#34;q&#34;\" "
                      "Data=\"v&amp;1\" On=\"1\" Sides=\"5\" Sides=\"-8\" Big=\"-12\" "
                      "Count=\"+12\" Mark=\"&#65;\" Link=\"Box9\" PropData=\"\""),
       QStringLiteral(" Count=\"3\""), false},
      {"TTestMemo", QStringLiteral("Left=\"1\" Text=\"[a.&#34;B&#34;] &amp; c\" Caption=\"x\""),
       QStringLiteral(" u=\"own text\""), false},
      {"TTestMemo", QStringLiteral("Text=\"line&#13;&#10;two\" Width=\"8\""), String(), false},
      // Old documents held texts as UTF-8 bytes read as 8-bit text.
      {"TTestMemo", QString::fromLatin1("Text=\"\xC3\xA9t\xC3\xA9\" Caption=\"\xC3\xA9\""),
       QStringLiteral(" Top=\"2\""), true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.description.toStdString());
    const String className = QString::fromLatin1(c.className);
    const std::vector<TrptXMLAttribute> description = Split(c.description);
    const std::vector<TrptXMLAttribute> own = Split(c.own);

    TrptXMLSerializer asWritten(nullptr);
    asWritten.OldFormat = c.oldFormat;
    std::unique_ptr<TrptComponent> expected(
        asWritten.ReadComponentParts(nullptr, className, {&description, &own}, true));
    const Read want = Written(expected.get(), asWritten);

    TrptXMLSerializer planned(nullptr);
    planned.OldFormat = c.oldFormat;
    const TrptAttributePlan plan = planned.PlanAttributes(className, description);
    ASSERT_FALSE(plan.Empty());
    // The plan serves any number of objects.
    for (int round = 0; round < 2; ++round) {
      planned.Errors().Clear();
      std::unique_ptr<TrptComponent> got(planned.ReadComponentPlanned(nullptr, plan, own, true));
      const Read have = Written(got.get(), planned);
      EXPECT_EQ(have.Attributes, want.Attributes);
      EXPECT_EQ(have.Errors, want.Errors);
      EXPECT_EQ(have.Loaded, want.Loaded);
    }
    // A reader of the other format reads the attributes as they are.
    TrptXMLSerializer otherFormat(nullptr);
    otherFormat.OldFormat = !c.oldFormat;
    TrptXMLSerializer otherExpected(nullptr);
    otherExpected.OldFormat = !c.oldFormat;
    std::unique_ptr<TrptComponent> other(
        otherFormat.ReadComponentPlanned(nullptr, plan, own, true));
    std::unique_ptr<TrptComponent> otherWant(
        otherExpected.ReadComponentParts(nullptr, className, {&description, &own}, true));
    EXPECT_EQ(Written(other.get(), otherFormat).Attributes,
              Written(otherWant.get(), otherExpected).Attributes);
  }
  TrptXMLSerializer reader(nullptr);
  EXPECT_THROW(reader.PlanAttributes(QStringLiteral("TNoSuchClass"), {}), rtl::EClassNotFound);
}

}  // namespace
