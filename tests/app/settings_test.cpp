// The main window's per-user settings: the date range, the widths of the two
// object panels and the window's placement come back at the next start.
#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>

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
                                                "Panel6_Width=420\r\nPanel8_Width=380\r\n\r\n$"))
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

}  // namespace
