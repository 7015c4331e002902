// Prepared report files, the designer's clipboard and style files hold the
// objects a template holds, and their numbers are held to the same ranges:
// one out of range refuses the whole input with a message naming the object
// and the property (and the file it came from), and nothing of it is kept.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <limits>

#include "platform/rtl/exceptions.h"
#include "platform/rtl/filer.h"
#include "platform/rtl/streams.h"
#include "report/designer/document/designerclipboard.h"
#include "report/engine/previewpages.h"
#include "report/model/reportpage.h"
#include "report/model/styles.h"
#include "report/model/utils.h"
#include "tests/fixtures/files.h"
#include "tests/fixtures/messageboxes.h"
#include "tests/report/designer/document/documentfixture.h"

namespace {

using namespace rpt;

// A "PropData" attribute whose binary block sets the float property `name`
// (the one way a value that is no number reaches a reader).
QString FloatPropData(const char* name, Extended value) {
  rtl::TMemoryStream stream;
  {
    rtl::TWriter writer(stream);
    writer.WritePropName(QString::fromLatin1(name));
    writer.WriteFloat(value);
  }
  return QStringLiteral("PropData=\"%1\"").arg(rptStreamToHex(stream));
}

enum class Input { Prepared, Pasted, Style };

// The attributes given to the input's page or band ("Page2" of a prepared
// report, the pasted band "Rows1"), to its source page ("Source1") and the
// text object on it ("Source2"), and to its text object ("Memo2" on a
// prepared page, the pasted "Pasted1") or its style ("Title"); after a first
// page, object or style that is in range. A prepared report's inner outline
// entry ("Inner") and its anchor ("Top") stand on its second page at the
// top unless given other places.
struct Extra {
  QString Page = QString();
  QString Source = QString();
  QString Object = QString();
  QString SourceObject = QString();
  QString Outline = QStringLiteral("page=\"1\" top=\"0\"");
  QString Anchor = QStringLiteral("page=\"1\" top=\"0\"");
};

QByteArray PreparedReport(const Extra& e) {
  return QStringLiteral(
             "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<preparedreport>\n<sourcepages>\n"
             "<TrptReportPage Name=\"Source1\" PaperWidth=\"210\" PaperHeight=\"297\" %1>\n"
             "<TrptMemoView Name=\"Source2\" Left=\"0\" Top=\"0\" Width=\"100\" Height=\"20\" "
             "%4/>\n"
             "</TrptReportPage>\n</sourcepages>\n"
             "<outline><item text=\"Title\" page=\"0\" top=\"0\"><item text=\"Inner\" %5/></item>"
             "</outline>\n<anchors><item text=\"Top\" %6/></anchors>\n<previewpages>\n"
             "<TrptReportPage Name=\"Page1\" PaperWidth=\"210\" PaperHeight=\"297\">\n"
             "<TrptMemoView Name=\"Memo1\" l=\"0\" t=\"0\" w=\"100\" h=\"20\" Text=\"first\"/>\n"
             "</TrptReportPage>\n"
             "<TrptReportPage Name=\"Page2\" PaperWidth=\"210\" PaperHeight=\"297\" %2>\n"
             "<TrptMemoView Name=\"Memo2\" l=\"0\" t=\"0\" w=\"100\" h=\"20\" Text=\"second\" "
             "%3/>\n"
             "</TrptReportPage>\n</previewpages>\n</preparedreport>\n")
      .arg(e.Source, e.Page, e.Object, e.SourceObject, e.Outline, e.Anchor)
      .toUtf8();
}

QString ClipboardText(const Extra& e) {
  return QStringLiteral(
             "#RE3 clipboard#\n"
             "<TrptMemoView Name=\"Fine1\" Left=\"0\" Top=\"0\" Width=\"100\" Height=\"20\"/>\n"
             "<TrptMasterData Name=\"Rows1\" Left=\"0\" Top=\"100\" Width=\"700\" Height=\"40\" "
             "%1/>\n"
             "<TrptMemoView Name=\"Pasted1\" Left=\"0\" Top=\"110\" Width=\"100\" Height=\"20\" "
             "%2/>\n")
      .arg(e.Page, e.Object);
}

QByteArray StyleFile(const Extra& e) {
  return QStringLiteral(
             "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<style Name=\"Loaded\">\n"
             "<item Name=\"Plain\" Font.Height=\"-13\"/>\n<item Name=\"Title\" %1/>\n</style>\n")
      .arg(e.Object)
      .toUtf8();
}

class InputRanges : public documenttest::DocumentTest {
 protected:
  void SetUp() override {
    DocumentTest::SetUp();
    ASSERT_TRUE(Dir.isValid());
    Boxes.Record();
  }
  QString Write(const char* name, const QByteArray& bytes) {
    const QString path = Dir.filePath(QString::fromLatin1(name));
    testsupport::WriteAll(path, bytes);
    return path;
  }
  // The objects the report holds, by name, in order.
  QStringList ObjectNames() {
    QStringList names;
    for (TrptComponent* c : Report->AllObjects()) names << c->Name();
    return names;
  }

  // What the input gives: the message of its refusal (empty when it was
  // taken), with the checks that nothing of a refused one is kept.
  QString Read(Input input, const Extra& extra) {
    Boxes.Messages.clear();
    switch (input) {
      case Input::Prepared: {
        // Read whole, and opened as the preview opens it: alike.
        const QString path = Write("pages.rp3", PreparedReport(extra));
        QStringList messages;
        for (const bool opened : {false, true}) {
          TrptPreviewPages pages(nullptr);
          try {
            if (opened)
              pages.OpenFile(path, {});
            else
              pages.LoadFromFile(path);
          } catch (const rtl::EPropertyRangeError& e) {
            EXPECT_EQ(pages.Count(), 0);
            EXPECT_TRUE(pages.SourcePages().empty());
            messages << e.Message();
            continue;
          }
          EXPECT_EQ(pages.Count(), 2);
          // The page still reads when shown.
          const std::vector<TrptComponent*> shown = pages.Page(1)->AllObjects();
          EXPECT_EQ(shown.size(), 1U);
          messages << QString();
        }
        EXPECT_EQ(messages[0], messages[1]);
        return messages[0];
      }
      case Input::Pasted: {
        const QStringList before = ObjectNames();
        const int owned = Report->ComponentCount();
        EXPECT_TRUE(Doc().Clipboard().PasteText(ClipboardText(extra)));
        if (Boxes.Messages.isEmpty()) {
          EXPECT_NE(Report->FindObject(QStringLiteral("Pasted1")), nullptr);
          return QString();
        }
        EXPECT_EQ(Boxes.Messages.size(), 1) << Boxes.Messages.join(u'\n').toStdString();
        EXPECT_EQ(ObjectNames(), before);
        EXPECT_EQ(Report->ComponentCount(), owned);
        EXPECT_EQ(Doc().SelectedObjects().Count(), 1);
        EXPECT_EQ(dynamic_cast<TrptComponent*>(Doc().SelectedObjects().Items(0)), Doc().Page());
        return Boxes.Messages.first();
      }
      case Input::Style: {
        const QString path = Write("styles.rs3", StyleFile(extra));
        TrptStyles styles(nullptr);
        styles.Name = QStringLiteral("Before");
        styles.Add()->SetName(QStringLiteral("Kept"));
        try {
          styles.LoadFromFile(path);
        } catch (const rtl::EPropertyRangeError& e) {
          EXPECT_EQ(styles.Name, "Before");
          EXPECT_EQ(styles.Count(), 1);
          EXPECT_NE(styles.Find(QStringLiteral("Kept")), nullptr);
          return e.Message();
        }
        EXPECT_EQ(styles.Name, "Loaded");
        EXPECT_EQ(styles.Count(), 2);
        EXPECT_NE(styles.Find(QStringLiteral("Title")), nullptr);
        return QString();
      }
    }
    return QString();
  }

  QTemporaryDir Dir;
  testsupport::MessageBoxRecorder Boxes;
};

constexpr Extended kNaN = std::numeric_limits<Extended>::quiet_NaN();

// One number out of range a row: refused at once, the message naming the
// object and the property (and the file of a style file).
TEST_F(InputRanges, ANumberOutOfRangeRefusesTheWholeInputNamingObjectAndProperty) {
  const struct {
    Input From;
    Extra Attributes;
    const char* Named;
  } rows[] = {
      {Input::Prepared, {.Page = "Columns=\"2147483647\""}, "Page2.Columns"},
      {Input::Prepared, {.Page = "PaperHeight=\"1e300\""}, "Page2.PaperHeight"},
      {Input::Prepared, {.Source = "Columns=\"100000\""}, "Source1.Columns"},
      {Input::Prepared, {.Object = "w=\"1e15\""}, "Memo2.Width"},
      // Longer than an endless page may grow.
      {Input::Prepared, {.Object = "t=\"1e8\""}, "Memo2.Top"},
      {Input::Prepared, {.Object = FloatPropData("Top", kNaN)}, "Memo2.Top"},
      {Input::Prepared, {.Object = "Font.Height=\"-2147483647\""}, "Memo2.Font.Height"},
      // Numbers outside every range.
      {Input::Prepared, {.SourceObject = "Left=\"NaN\""}, "Source2.Left"},
      {Input::Prepared, {.Object = "l=\"NaN\""}, "Memo2.Left"},
      {Input::Prepared, {.Page = "Columns=\"inf\""}, "Page2.Columns"},
      {Input::Prepared, {.Object = "w=\"1e400\""}, "Memo2.Width"},
      // Outline entries and anchors past the report's two pages, or at no
      // top on them.
      {Input::Prepared,
       {.Outline = "page=\"2147483647\" top=\"0\""},
       "Outline entry \"Inner\".page"},
      {Input::Prepared,
       {.Outline = "page=\"-2147483648\" top=\"0\""},
       "Outline entry \"Inner\".page"},
      {Input::Prepared, {.Outline = "page=\"2\""}, "Outline entry \"Inner\".page"},
      {Input::Prepared, {.Outline = "page=\"1\" top=\"1e308\""}, "Outline entry \"Inner\".top"},
      {Input::Prepared, {.Outline = "page=\"1\" top=\"NaN\""}, "Outline entry \"Inner\".top"},
      {Input::Prepared, {.Anchor = "page=\"2147483647\" top=\"0\""}, "Anchor \"Top\".page"},
      {Input::Prepared, {.Anchor = "page=\"-2147483648\""}, "Anchor \"Top\".page"},
      {Input::Prepared, {.Anchor = "page=\"0\" top=\"1e308\""}, "Anchor \"Top\".top"},
      {Input::Prepared, {.Anchor = "page=\"0\" top=\"NaN\""}, "Anchor \"Top\".top"},
      {Input::Pasted, {.Page = "Columns=\"2147483647\""}, "Rows1.Columns"},
      {Input::Pasted, {.Object = "Height=\"1e15\""}, "Pasted1.Height"},
      {Input::Pasted, {.Object = FloatPropData("Left", kNaN)}, "Pasted1.Left"},
      {Input::Pasted, {.Object = "Left=\"NaN\""}, "Pasted1.Left"},
      {Input::Pasted, {.Object = "Font.Height=\"-2147483647\""}, "Pasted1.Font.Height"},
      {Input::Style, {.Object = "Font.Height=\"2147483647\""}, "Title.Font.Height"},
      {Input::Style, {.Object = "Font.Size=\"100000\""}, "Title.Font.Size"},
      {Input::Style, {.Object = "Frame.Width=\"1e12\""}, "Title.Frame.Width"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.Named);
    const QString message = Read(row.From, row.Attributes);
    EXPECT_TRUE(message.contains(QString::fromLatin1(row.Named) + QStringLiteral(": value ")))
        << message.toStdString();
    EXPECT_TRUE(message.contains(QStringLiteral("is out of range"))) << message.toStdString();
    // The preview's Open puts the file's name before the pages' message.
    if (row.From == Input::Style) {
      EXPECT_TRUE(message.contains(Dir.path())) << message.toStdString();
    }
  }
}

// The same inputs with their numbers at the ends of the ranges are taken.
TEST_F(InputRanges, NumbersAtTheEndsOfTheirRangesAreTaken) {
  const Extra extremes{
      .Page = "Columns=\"256\" PaperHeight=\"10000\"",
      .Source = "Columns=\"256\"",
      .Object = "Font.Height=\"-2000\" Frame.Width=\"1000\"",
      .SourceObject = "Left=\"-37800\"",
      // The last page, an endless page's length down or up.
      .Outline = "page=\"1\" top=\"37800000\"",
      .Anchor = "page=\"1\" top=\"-37800000\"",
  };
  for (const Input input : {Input::Prepared, Input::Pasted, Input::Style}) {
    SCOPED_TRACE(int(input));
    EXPECT_EQ(Read(input, extremes), QString());
    EXPECT_TRUE(Boxes.Messages.isEmpty()) << Boxes.Messages.join(u'\n').toStdString();
  }
}

}  // namespace
