// A user names two samples in Polish and in Russian through "Edit sample
// name" while the program runs in English, ticks them and exports the data
// as a text file: the file keeps both names (UTF-8 with its byte-order mark,
// as the English code page cannot hold them) and has one line per row. An
// export into a place where no file can be made says so, naming the file,
// and leaves nothing there.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QStringList>
#include <QTest>

#include "app/dialogs/formeditname.h"
#include "platform/rtl/codepage.h"
#include "platform/ui/edits.h"
#include "platform/ui/stdctrls.h"
#include "tests/app/usersession.h"

namespace {

using namespace apptest;

using UserExportsData = UserSession;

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
  const QString refused = QStringLiteral("/proc/self/data.txt");
  QString told;

  UserSteps steps({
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
      {"the text file", [this] { return Idle() && Written("data.txt"); },
       [&] {
         pdf = refused;
         ClickOn(Main()->btnExportXLS->Widget());
       }},
      {"the refusal", [] { return Box() != nullptr; },
       [&] {
         told = Box()->text();
         ClickOn(Box()->button(QMessageBox::Ok));
       }},
      {"the box closed", [] { return Idle(); }, [] { Main()->Widget()->close(); }},
  });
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
  for (const char* value : {"17.3", "13.8"})
    EXPECT_TRUE(text.contains(QString::fromLatin1(value))) << value << "\n" << text.toStdString();

  EXPECT_TRUE(told.contains(QStringLiteral("Cannot create file \"%1\": ").arg(refused)))
      << told.toStdString();
  EXPECT_TRUE(Errors().isEmpty()) << Errors().join(u'\n').toStdString();
  EXPECT_FALSE(QFileInfo::exists(refused));
}

}  // namespace
