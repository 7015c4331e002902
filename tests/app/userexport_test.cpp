// A user names two samples in Polish and in Russian through "Edit sample
// name" while the program runs in English, ticks them and exports the data
// as a text file: the file keeps both names (UTF-8 with its byte-order mark,
// as the English code page cannot hold them) and has one line per row, as
// Python's CSV reader reads it back. Every export into a place where no file
// can be made (text, OpenDocument, spreadsheet and PDF) says so, naming the
// file, and leaves nothing there.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMessageBox>
#include <QStringList>
#include <QTest>

#include "app/dialogs/formeditname.h"
#include "platform/rtl/codepage.h"
#include "platform/ui/edits.h"
#include "platform/ui/stdctrls.h"
#include "tests/app/usersession.h"
#include "tests/fixtures/process.h"

namespace {

using namespace apptest;

class UserExportsData : public UserSession {
 protected:
  void SetUp() override {
    UserSession::SetUp();
    // Both spreadsheet programs listed, so every export of the data is
    // offered.
    QFile registry(dir.filePath(QStringLiteral("registry")));
    ASSERT_TRUE(registry.open(QIODevice::WriteOnly));
    registry.write(
        "[HKEY_CLASSES_ROOT\\Excel.Application\\CurVer]\n"
        "[HKEY_CLASSES_ROOT\\soffice.StarCalcDocument\\CurVer]\n");
  }
};

// The rows of a CSV file as Python's csv module reads them (';' between
// fields; UTF-8 after a byte-order mark, else the English code page).
QJsonArray CsvRows(const QString& file) {
  static const char* const kReader =
      "import csv, json, sys\n"
      "raw = open(sys.argv[1], 'rb').read()\n"
      "enc = 'utf-8-sig' if raw.startswith(b'\\xef\\xbb\\xbf') else 'cp1252'\n"
      "with open(sys.argv[1], newline='', encoding=enc) as f:\n"
      "    print(json.dumps(list(csv.reader(f, delimiter=';'))))\n";
  const auto read = testsupport::RunTool(
      testsupport::SystemPython(), {QStringLiteral("-c"), QString::fromLatin1(kReader), file});
  EXPECT_EQ(read.exitCode, 0) << read.out.toStdString();
  return QJsonDocument::fromJson(read.out.toUtf8()).array();
}

// The program's "Edit sample name" button of the moisture page.
QWidget* EditSampleNameButton() {
  auto* button =
      dynamic_cast<ui::TControl*>(app::VudeZezADIzor->FindComponent(QStringLiteral("UxBitBtn4")));
  return button ? button->Widget() : nullptr;
}

// The message box on top, or none.
QMessageBox* Box() {
  auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
  return box && box->isVisible() ? box : nullptr;
}

app::TFormEditName* NameWindow() { return Shown<app::TFormEditName>(); }

// The name window's text replaced by `name` as typed, then OK.
void TypeName(const QString& name) {
  app::TFormEditName* w = NameWindow();
  QWidget* edit = w->Edit1->Widget();
  ClickOn(edit);
  Keys(edit, Qt::Key_A, Qt::ControlModifier);
  // Letters a Polish or Russian keyboard gives: keys with their text.
  for (const QChar c : name)
    QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, QString(c), Qt::NoModifier);
  ClickOn(w->BitBtn1->Widget());
}

TEST_F(UserExportsData, NamesOfEveryAlphabetReachTheTextFileAndAFileNotMadeIsTold) {
  struct CodePage {
    int previous = rtl::SetAnsiCodePage(1252);
    ~CodePage() { rtl::SetAnsiCodePage(previous); }
  } english;
  const QString names[] = {QStringLiteral("Łąka żółć"), QStringLiteral("Озимая пшеница")};
  // Each export into a folder where no file can be made: the button and
  // the file typed.
  const struct {
    const char* Export;
    const char* File;
  } refusals[] = {
      {"text", "/proc/self/data.txt"},
      {"OpenDocument", "/proc/self/data.ods"},
      {"spreadsheet", "/proc/self/data.xls"},
      {"PDF", "/proc/self/report.pdf"},
  };
  QStringList told;

  std::vector<UserStep> session{
      {"the main window", [] { return Main() && Main()->StartedUp() && Idle(); },
       [] { ClickOn(Main()->ButtonConnect->Widget()); }},
      {"the download", [] { return Idle() && Main()->LastDownload.Stored == 2; },
       [] {
         ClickCell(Main()->uxdbGrHobjects, 1, 1);
         ClickOn(EditSampleNameButton());
       }},
      {"the name window", [] { return NameWindow() != nullptr; }, [&] { TypeName(names[0]); }},
      {"the first name", [] { return Idle() && !NameWindow(); },
       [] {
         ClickCell(Main()->uxdbGrHobjects, 1, 2);
         ClickOn(EditSampleNameButton());
       }},
      {"the name window again", [] { return NameWindow() != nullptr; },
       [&] { TypeName(names[1]); }},
      {"the second name", [] { return Idle() && !NameWindow(); },
       [this] {
         for (int row = 1; row <= 2; ++row) {
           ClickCell(Main()->uxdbGrHobjects, 0, row);
           ClickCell(Main()->uxdbGrHresults, 0, 1);
         }
         pdf = dir.filePath(QStringLiteral("data.txt"));
         ClickOn(Main()->btnExportXLS->Widget());
       }},
      {"the text file", [this] { return Idle() && Written("data.txt"); }, nullptr},
  };
  for (const auto& r : refusals) {
    session.push_back({r.Export, [] { return Idle(); },
                       [this, &r] {
                         pdf = QString::fromLatin1(r.File);
                         const bool toPdf = pdf.endsWith(QStringLiteral(".pdf"));
                         ClickOn((toPdf ? Main()->btnExportPDF : Main()->btnExportXLS)->Widget());
                       }});
    session.push_back({"the refusal", [] { return Box() != nullptr; },
                       [&told] {
                         told << Box()->text();
                         ClickOn(Box()->button(QMessageBox::Ok));
                       }});
  }
  session.push_back(
      {"the last box closed", [] { return Idle(); }, [] { Main()->Widget()->close(); }});
  UserSteps steps(std::move(session));
  if (!Run(steps)) return;

  QFile f(dir.filePath(QStringLiteral("data.txt")));
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QByteArray bytes = f.readAll();
  EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBF")) << bytes.left(16).toHex().toStdString();
  const QString text = QString::fromUtf8(bytes.mid(3));
  for (const QString& name : names) EXPECT_TRUE(text.contains(name)) << text.toStdString();
  // One line per row: no empty lines between the rows.
  EXPECT_FALSE(text.contains(QStringLiteral("\n\n"))) << text.toStdString();
  EXPECT_FALSE(text.contains(QStringLiteral("\n\r\n"))) << text.toStdString();
  // Read back by a CSV reader: one row per line, none empty, each sample's
  // name beside its result.
  const QJsonArray rows = CsvRows(f.fileName());
  ASSERT_GE(rows.size(), 2) << text.toStdString();
  QStringList joined;
  for (const auto& row : rows) {
    QStringList cells;
    for (const auto& cell : row.toArray()) cells << cell.toString();
    EXPECT_FALSE(cells.join(QString()).trimmed().isEmpty()) << "an empty row\n"
                                                            << text.toStdString();
    joined << cells.join(u'|');
  }
  const struct {
    QString Name;
    const char* Value;
  } samples[] = {{names[0], "17.3"}, {names[1], "13.8"}};
  // Each sample's row names it; its result's row follows.
  for (const auto& sample : samples) {
    qsizetype at = 0;
    while (at < joined.size() && !joined[at].contains(sample.Name)) ++at;
    if (at == joined.size()) at = -1;
    ASSERT_GE(at, 0) << sample.Name.toStdString() << "\n" << joined.join(u'\n').toStdString();
    ASSERT_LT(at + 1, joined.size());
    EXPECT_TRUE(joined[at + 1].contains(QString::fromLatin1(sample.Value)))
        << sample.Name.toStdString() << "\n"
        << joined.join(u'\n').toStdString();
  }

  ASSERT_EQ(told.size(), qsizetype(std::size(refusals)));
  for (size_t i = 0; i < std::size(refusals); ++i) {
    const QString file = QString::fromLatin1(refusals[i].File);
    // The spreadsheet's file takes its own extension (data.xlsx).
    EXPECT_TRUE(told[qsizetype(i)].contains(QStringLiteral("Cannot create file \"%1").arg(file)))
        << refusals[i].Export << ": " << told[qsizetype(i)].toStdString();
    EXPECT_FALSE(QFileInfo::exists(file)) << file.toStdString();
  }
  EXPECT_TRUE(Errors().isEmpty()) << Errors().join(u'\n').toStdString();
}

}  // namespace
