// The main window's per-user settings: the date range, the widths of the two
// object panels and the window's placement come back at the next start.
#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>
#include <utility>
#include <vector>

#include "app/mainform.h"
#include "platform/rtl/datetime.h"
#include "platform/ui/comctrls.h"
#include "platform/ui/extctrls.h"
#include "platform/ui/stdctrls.h"
#include "support/uxformstorage.h"
#include "tests/app/apptest.h"
#include "tests/app/mainwindow.h"
#include "tests/fixtures/files.h"

namespace {

using testsupport::ReadAll;
using testsupport::WriteAll;

using apptest::MainWindow;

TEST_F(MainWindow, DateRangePanelWidthsAndPlacementComeBackAtTheNextStart) {
  Start();
  // First start: no settings file; the window keeps its design values.
  EXPECT_FALSE(QFile::exists(SettingsFile()));
  EXPECT_EQ(form->UxFormStorage1->AppStoragePath(), QStringLiteral("VudeZezADIzor\\"));
  EXPECT_EQ(form->Panel6->Width(), 600);
  EXPECT_EQ(form->Panel8->Width(), 560);
  EXPECT_DOUBLE_EQ(form->dtpDataOd->Date(), rtl::Date());

  const rtl::TDateTime from = rtl::EncodeDate(2024, 5, 1), to = rtl::EncodeDate(2024, 6, 30);
  form->dtpDataOd->SetDate(from);
  form->dtpDataDo->SetDate(to);
  form->Panel6->SetWidth(420);
  form->Panel8->SetWidth(380);
  form->SetBounds(20, 10, 700, 500);
  form->Close();
  form.reset();

  const QByteArray text = ReadAll(SettingsFile());
  EXPECT_TRUE(text.startsWith("[VudeZezADIzor]\r\nFormVersion=0\r\nShowCmd=1\r\n"))
      << text.constData();
  EXPECT_TRUE(QRegularExpression(QStringLiteral("\r\nNormPos=20,10,720,510\r\n"
                                                "dtpDataOd_Date=[0-9A-F]{20}\r\n"
                                                "dtpDataDo_Date=[0-9A-F]{20}\r\n"
                                                "Panel6_Width=420\r\nPanel8_Width=380\r\n"
                                                "Language=0\r\n\r\n$"))
                  .match(QString::fromLatin1(text))
                  .hasMatch())
      << text.constData();

  Start();
  EXPECT_TRUE(apptest::Errors().isEmpty())
      << apptest::Errors().join(QLatin1Char('\n')).toStdString();
  EXPECT_TRUE(form->DatabaseReady());
  EXPECT_DOUBLE_EQ(form->dtpDataOd->Date(), from);
  EXPECT_DOUBLE_EQ(form->dtpDataDo->Date(), to);
  EXPECT_EQ(form->Panel6->Width(), 420);
  EXPECT_EQ(form->Panel8->Width(), 380);
  // The place and size as they were, also after another close and start
  // (the window does not creep by its frame).
  for (int start = 0; start < 2; ++start) {
    EXPECT_EQ(form->BoundsRect(), gfx::Bounds(20, 10, 700, 500)) << start;
    form->Close();
    form.reset();
    Start();
  }
}

// A damaged settings file: each placement value that cannot be read is
// named (file and key) in one message and skipped; everything else comes
// back, and sizes that would hide a panel are brought back within bounds.
TEST_F(MainWindow, ADamagedSettingsFileIsNamedAndTheRestIsRestored) {
  // A good file to damage: the date range and the panels as the user left them.
  Start();
  const rtl::TDateTime from = rtl::EncodeDate(2024, 5, 1), to = rtl::EncodeDate(2024, 6, 30);
  form->dtpDataOd->SetDate(from);
  form->dtpDataDo->SetDate(to);
  form->Panel6->SetWidth(420);
  form->Panel8->SetWidth(380);
  form->Close();
  form.reset();
  const QByteArray good = ReadAll(SettingsFile());

  struct Case {
    const char* What;
    std::vector<std::pair<QByteArray, QByteArray>> Set;  // key, value
    QStringList Named;                                   // keys the message names
    int Panel6, Panel8;                                  // widths after the start
  };
  const Case cases[] = {
      {"placement words",
       {{"ShowCmd", "zz"}, {"Flags", "1q"}, {"PixelsPerInch", "9a6"}},
       {"ShowCmd", "Flags", "PixelsPerInch"},
       420,
       380},
      // A stored property that cannot be read keeps its design value, silently.
      {"a panel width that is no number", {{"Panel6_Width", "zz"}}, {}, 600, 380},
      {"a negative and a huge panel width",
       {{"Panel6_Width", "-50"}, {"Panel8_Width", "99999"}},
       {},
       150,
       -1},
      {"a position beyond any integer sum",
       {{"NormPos", "2147483647,2147483647,-2147483647,2147483647"},
        {"NormPos(", "-2147483648,5,2147483647,9"}},
       {},
       420,
       380},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    QList<QByteArray> lines = good.split('\n');
    for (QByteArray& line : lines)
      for (const auto& [key, value] : c.Set)
        if (line.startsWith(key)) line = line.left(line.indexOf('=') + 1) + value + '\r';
    WriteAll(SettingsFile(), lines.join('\n'));
    apptest::Errors().clear();
    Start();
    if (c.Named.isEmpty()) {
      EXPECT_TRUE(apptest::Errors().isEmpty()) << apptest::Errors().join(u'\n').toStdString();
    } else {
      ASSERT_EQ(apptest::Errors().size(), 1) << apptest::Errors().join(u'\n').toStdString();
      for (const QString& key : c.Named)
        EXPECT_TRUE(apptest::Errors().first().contains(
            QStringLiteral("%1, [VudeZezADIzor] %2: ").arg(SettingsFile(), key)))
            << apptest::Errors().first().toStdString();
    }
    // The rest is restored.
    EXPECT_DOUBLE_EQ(form->dtpDataOd->Date(), from);
    EXPECT_DOUBLE_EQ(form->dtpDataDo->Date(), to);
    EXPECT_EQ(form->Panel6->Width(), c.Panel6);
    // Every list keeps room beside its neighbour.
    for (ui::TPanel* panel : {form->Panel6, form->Panel8}) {
      const int page = form->PageControl1->ActivePage()->ClientWidth();
      EXPECT_GE(panel->Width(), 150) << panel->Name().toStdString();
      EXPECT_LE(panel->Width(), page - 7 - 150) << panel->Name().toStdString();
    }
    if (c.Panel8 >= 0) {
      EXPECT_EQ(form->Panel8->Width(), c.Panel8);
    }
    EXPECT_GE(form->Width(), 480);
    form.reset();
    WriteAll(SettingsFile(), good);
  }
}

}  // namespace
