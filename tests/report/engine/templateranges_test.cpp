// The numbers a template or a script sets on report objects are held to
// their properties' ranges: a template with one out of range is refused with
// a message naming its file, the object and the property; a script setting
// one ends with an error.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QTemporaryDir>

#include "platform/graphics/graphics.h"
#include "report/model/databand.h"
#include "report/model/messageboxes.h"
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

}  // namespace
