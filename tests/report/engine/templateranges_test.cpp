// The numbers a template or a script sets on report objects are held to
// their properties' ranges: a template with one out of range is refused with
// a message naming its file, the object and the property; a script setting
// one ends with an error.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QTemporaryDir>

#include "platform/graphics/graphics.h"
#include "platform/rtl/classregistry.h"
#include "platform/rtl/typinfo.h"
#include "report/model/databand.h"
#include "report/model/dialogcontrolbase.h"
#include "report/model/messageboxes.h"
#include "report/model/page.h"
#include "report/model/view.h"
#include "report/model/xmldocument.h"
#include "tests/fixtures/files.h"
#include "tests/fixtures/messageboxes.h"
#include "tests/report/engine/enginetesting.h"

using namespace rpt;

namespace {

// A template whose report, page, data band, text object and line carry the
// extra attributes given for each (after their names).
struct RangeAttributes {
  const char* Report = "";
  const char* Page = "";
  const char* Band = "";
  const char* Child = "";
  const char* Memo = "";
  const char* Line = "";
};

QByteArray RangeTemplate(const RangeAttributes& a, const QString& script = QString()) {
  const QString xml =
      QStringLiteral(
          "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
          "<TrptReport ScriptLanguage=\"PascalScript\" ScriptText.Text=\"%1\" %2>\n"
          "<TrptReportPage Name=\"Page1\" PaperWidth=\"210\" PaperHeight=\"297\" %3>\n"
          "<TrptMasterData Name=\"Rows\" Top=\"20\" Height=\"20\" RowCount=\"1\" Child=\"Tail\" "
          "%4>\n"
          "<TrptMemoView Name=\"Memo1\" l=\"0\" t=\"0\" w=\"200\" h=\"18\" Text=\"x\" %5/>\n"
          "<TrptLineView Name=\"Line1\" Width=\"100\" Height=\"0\" %6/>\n"
          "</TrptMasterData>\n"
          "<TrptChild Name=\"Tail\" Top=\"60\" Height=\"10\" %7/>\n"
          "</TrptReportPage>\n</TrptReport>\n")
          .arg(rptXMLEncode(script), QString::fromLatin1(a.Report), QString::fromLatin1(a.Page),
               QString::fromLatin1(a.Band), QString::fromLatin1(a.Memo),
               QString::fromLatin1(a.Line), QString::fromLatin1(a.Child));
  return xml.toUtf8();
}

class TemplateRanges : public testsupport::EngineTest {
 protected:
  QString Write(const char* name, const QByteArray& xml) {
    const QString path = dir.filePath(QString::fromLatin1(name));
    testsupport::WriteAll(path, xml);
    return path;
  }
  QTemporaryDir dir;
};

// Each number out of range, one a row: the read stops at once (a page of
// 2147483647 columns made one column position each before) and the one
// message the user sees names the file, the object and the property.
TEST_F(TemplateRanges, ValueOutOfRangeRefusesTheTemplateNamingFileObjectAndProperty) {
  const struct {
    RangeAttributes Attributes;
    const char* Object;
    const char* Property;
  } rows[] = {
      {{.Page = "Columns=\"2147483647\""}, "Page1", "Columns"},
      {{.Page = "Columns=\"-1\""}, "Page1", "Columns"},
      {{.Page = "ColumnWidth=\"1e12\""}, "Page1", "ColumnWidth"},
      {{.Page = "PaperWidth=\"1e308\""}, "Page1", "PaperWidth"},
      {{.Page = "PaperHeight=\"-297\""}, "Page1", "PaperHeight"},
      {{.Page = "LeftMargin=\"1e9\""}, "Page1", "LeftMargin"},
      {{.Page = "BottomMargin=\"-1e9\""}, "Page1", "BottomMargin"},
      {{.Page = "PageCount=\"2147483647\""}, "Page1", "PageCount"},
      {{.Band = "Columns=\"100000\""}, "Rows", "Columns"},
      {{.Band = "ColumnWidth=\"1e9\""}, "Rows", "ColumnWidth"},
      {{.Band = "ColumnGap=\"-1e9\""}, "Rows", "ColumnGap"},
      {{.Band = "RowCount=\"2147483647\""}, "Rows", "RowCount"},
      {{.Band = "Height=\"1e15\""}, "Rows", "Height"},
      {{.Child = "ToNRows=\"2147483647\""}, "Tail", "ToNRows"},
      {{.Memo = "l=\"1e9\""}, "Memo1", "Left"},
      {{.Memo = "h=\"-1e9\""}, "Memo1", "Height"},
      {{.Memo = "Font.Height=\"-2147483647\""}, "Memo1", "Font.Height"},
      {{.Memo = "Font.Size=\"100000\""}, "Memo1", "Font.Size"},
      {{.Memo = "LineSpacing=\"1e20\""}, "Memo1", "LineSpacing"},
      {{.Memo = "ParagraphGap=\"1e20\""}, "Memo1", "ParagraphGap"},
      {{.Memo = "CharSpacing=\"-1e20\""}, "Memo1", "CharSpacing"},
      {{.Memo = "GapX=\"1e20\""}, "Memo1", "GapX"},
      {{.Memo = "Frame.Width=\"1e6\""}, "Memo1", "Frame.Width"},
      {{.Memo = "Frame.ShadowWidth=\"1e6\""}, "Memo1", "Frame.ShadowWidth"},
      {{.Line = "ArrowLength=\"2147483647\""}, "Line1", "ArrowLength"},
      {{.Report = "PrintOptions.Copies=\"2147483647\""}, "TrptReport", "PrintOptions.Copies"},
      {{.Report = "PreviewOptions.PagesInCache=\"2147483647\""},
       "TrptReport",
       "PreviewOptions.PagesInCache"},
      {{.Report = "PreviewOptions.Zoom=\"1e308\""}, "TrptReport", "PreviewOptions.Zoom"},
  };
  testsupport::MessageBoxRecorder boxes;
  boxes.Record();
  report->EngineOptions()->NewSilentMode = simMessageBoxes;
  for (const auto& row : rows) {
    const QString expected = QString::fromLatin1(row.Object) + u'.' +
                             QString::fromLatin1(row.Property) + QStringLiteral(": value ");
    SCOPED_TRACE(expected.toStdString());
    boxes.Messages.clear();
    const QString path = Write("ranges.re3", RangeTemplate(row.Attributes));
    QElapsedTimer timer;
    timer.start();
    EXPECT_FALSE(report->LoadFromFile(path));
    // Refused as soon as the value is read (a wide margin for the sanitizer).
    EXPECT_LT(timer.elapsed(), 10000);
    ASSERT_EQ(boxes.Messages.size(), 1) << boxes.Messages.join(u'\n').toStdString();
    const QString& message = boxes.Messages[0];
    EXPECT_TRUE(message.contains(path)) << message.toStdString();
    EXPECT_TRUE(message.contains(expected)) << message.toStdString();
    EXPECT_TRUE(message.contains(QStringLiteral("is out of range"))) << message.toStdString();
    // Nothing of the refused template is kept.
    EXPECT_EQ(report->FindObject(QStringLiteral("Memo1")), nullptr);
  }
}

// The extremes of every range, together, still load, read as written; the
// program's own templates are read by their own tests with the ranges on.
TEST_F(TemplateRanges, ValuesAtTheEndsOfTheirRangesLoad) {
  const RangeAttributes extremes{
      .Report =
          "PrintOptions.Copies=\"9999\" PreviewOptions.PagesInCache=\"0\""
          " PreviewOptions.Zoom=\"100\"",
      .Page =
          "Columns=\"256\" PaperWidth=\"10000\" PaperHeight=\"0\" LeftMargin=\"-10000\""
          " RightMargin=\"10000\" PageCount=\"10000\"",
      .Band = "Columns=\"256\" ColumnWidth=\"37800\" ColumnGap=\"-37800\" RowCount=\"1000000\"",
      .Child = "ToNRows=\"1000000\"",
      .Memo =
          "l=\"-37800\" w=\"37800\" Font.Height=\"-2000\" LineSpacing=\"37800\""
          " Frame.Width=\"1000\"",
      .Line = "ArrowLength=\"1000\" ArrowWidth=\"0\"",
  };
  const QString path = Write("extremes.re3", RangeTemplate(extremes));
  ASSERT_TRUE(report->LoadFromFile(path)) << Errors();
  EXPECT_EQ(report->Errors().Count(), 0) << Errors();
  auto* page = dynamic_cast<TrptReportPage*>(report->FindObject(QStringLiteral("Page1")));
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->Columns(), 256);
  EXPECT_EQ(page->ColumnPositions()->Count(), 256);
  EXPECT_EQ(page->PageCount(), 10000);
  auto* band = dynamic_cast<TrptDataBand*>(report->FindObject(QStringLiteral("Rows")));
  ASSERT_NE(band, nullptr);
  EXPECT_EQ(band->RowCount(), 1000000);
  auto* memo = dynamic_cast<TrptCustomMemoView*>(report->FindObject(QStringLiteral("Memo1")));
  ASSERT_NE(memo, nullptr);
  EXPECT_EQ(memo->Left(), -37800);
  EXPECT_EQ(memo->Font()->Height(), -2000);
  EXPECT_EQ(report->PrintOptions()->Copies, 9999);
}

// A script setting a number out of range ends with the property named.
TEST_F(TemplateRanges, ScriptSettingAValueOutOfRangeEndsWithAClearError) {
  const struct {
    const char* Script;
    const char* Named;
  } rows[] = {
      {"begin Page1.Columns := 2; Page1.Columns := 2147483647; end.", "of Columns"},
      {"begin Memo1.LineSpacing := -1e30; end.", "of LineSpacing"},
      {"begin Memo1.Height := 1e300; end.", "of Height"},
      {"begin Rows.RowCount := 2000000000; end.", "of RowCount"},
      {"begin Page1.PaperWidth := -5; end.", "of PaperWidth"},
      {"begin Memo1.SetBounds(0, 0, 1e12, 10); end.", "of Width"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.Script);
    const QString path = Write("script.re3", RangeTemplate({}, QString::fromLatin1(row.Script)));
    ASSERT_TRUE(report->LoadFromFile(path)) << Errors();
    QElapsedTimer timer;
    timer.start();
    EXPECT_FALSE(Prepare());
    EXPECT_LT(timer.elapsed(), 10000);
    EXPECT_NE(Errors().find(row.Named), std::string::npos) << Errors();
    EXPECT_NE(Errors().find("is out of range"), std::string::npos) << Errors();
  }
}

// The number attributes of one report class, sub-objects' ("Font.Size")
// included, each with the two values to try: the ends of its range or, with
// no range, values far out that may set a ranged number through it.
struct NumberAttribute {
  QString Path;
  double Ends[2];
};

void NumberAttributes(const rtl::TClassInfo* cls, const QString& prefix, int depth,
                      std::vector<NumberAttribute>& out) {
  for (const rtl::TPropInfo* prop : cls->Properties()) {
    const rtl::TTypeKind kind = prop->PropType->Kind;
    const QString path = prefix + prop->Name;
    if (kind == rtl::tkClass && depth < 2 && prop->PropType->ClassType &&
        prop->PropType->ClassType->InheritsFrom(rtl::TPersistent::StaticClass()) &&
        !prop->PropType->ClassType->InheritsFrom(rtl::TComponent::StaticClass()))
      NumberAttributes(prop->PropType->ClassType, path + u'.', depth + 1, out);
    if ((kind != rtl::tkInteger && kind != rtl::tkInt64 && kind != rtl::tkFloat) ||
        !prop->Writable())
      continue;
    if (prop->HasRange)
      out.push_back({path, {double(prop->RangeMin), double(prop->RangeMax)}});
    else
      out.push_back({path, {-999999, 999999}});
  }
}

// Every number of every report object, set by a template to the ends of its
// range, or far out where it has none: a template that loads is saved as a
// template that loads again (a dialog page's client width far out loaded,
// was saved as its width and refused; a dot-matrix object put on its
// character grid past the end of a range the same). All of an object's
// numbers at one end are tried together, one by one where the template is
// refused.
TEST_F(TemplateRanges, EveryTemplateTheProgramSavesLoadsAgain) {
  const auto inherits = [](const rtl::TClassInfo* cls, const rtl::TClassInfo* base) {
    return cls->InheritsFrom(base);
  };
  const QString saved = dir.filePath(QStringLiteral("saved.re3"));
  for (const rtl::TClassInfo* cls : rtl::RegisteredClasses()) {
    if (!inherits(cls, TrptComponent::StaticClass()) || inherits(cls, TrptReport::StaticClass()))
      continue;
    // The object where a template puts one of its kind.
    const char* where = inherits(cls, TrptPage::StaticClass()) ? "%1"
                        : inherits(cls, TrptBand::StaticClass())
                            ? "<TrptReportPage Name=\"Page1\">%1</TrptReportPage>"
                        : inherits(cls, TrptDialogControlBase::StaticClass())
                            ? "<TrptDialogPage Name=\"Dialog1\">%1</TrptDialogPage>"
                        : inherits(cls, TrptView::StaticClass())
                            ? "<TrptReportPage Name=\"Page1\"><TrptMasterData Name=\"Band1\" "
                              "Height=\"100\">%1</TrptMasterData></TrptReportPage>"
                            : "%1";
    // Saves the template again when it loads; false when it is refused.
    const auto roundTrip = [&](const QString& attributes) {
      const QString xml =
          QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<TrptReport>%1</TrptReport>")
              .arg(QString::fromLatin1(where).arg(
                  QStringLiteral("<%1 Name=\"Obj\" %2/>").arg(cls->ClassName(), attributes)));
      SCOPED_TRACE(xml.toStdString());
      if (!report->LoadFromFile(Write("attribute.re3", xml.toUtf8()))) return false;
      report->SaveToFile(saved);
      EXPECT_TRUE(report->LoadFromFile(saved))
          << Errors() << testsupport::ReadAll(saved).toStdString();
      return true;
    };
    std::vector<NumberAttribute> numbers;
    NumberAttributes(cls, QString(), 0, numbers);
    for (int end : {0, 1}) {
      QStringList all;
      for (const NumberAttribute& n : numbers)
        all << QStringLiteral("%1=\"%2\"").arg(n.Path, QString::number(n.Ends[end], 'g', 17));
      if (roundTrip(all.join(u' '))) continue;
      for (const QString& one : all) roundTrip(one);
    }
  }
}

}  // namespace
