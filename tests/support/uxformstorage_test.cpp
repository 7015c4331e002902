// The form storage on real offscreen forms and a real settings file: what
// the file holds after a close, what a new form gets back on its first show
// (before its own OnShow), and the files and values it must not trust.
#include "support/uxformstorage.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <QWidget>

#include "platform/rtl/datetime.h"
#include "platform/rtl/exceptions.h"
#include "platform/ui/comctrls.h"
#include "platform/ui/extctrls.h"
#include "platform/ui/forms.h"
#include "support/uxappinistorage.h"
#include "support/uxclexceptions.h"
#include "support/uxwndprochook.h"
#include "tests/fixtures/files.h"
#include "tests/fixtures/testapp.h"

using namespace support;
using rtl::String;

namespace {

using testsupport::ReadAll;
using testsupport::WriteAll;

// A form with a panel and a date picker, a settings file and a form storage,
// made as a window description makes them.
struct TWindow {
  // The form is the owner passed to the panel, the picker, the store and the storage, so the raw
  // pointers below are borrowed and dangle once Form is reset.
  std::unique_ptr<ui::TForm, ui::TFormDeleter> Form;
  ui::TPanel* Panel = nullptr;
  ui::TDateTimePicker* Dtp = nullptr;
  TUxAppIniFileStorage* Store = nullptr;
  TUxFormStorage* Storage = nullptr;
  // What the form's own OnShow saw, and the bounds just before the window
  // went on screen (the offscreen desktop then moves it by its fake frame).
  int PanelWidthAtShow = -1;
  gfx::TRect BoundsAtShow;

  // The controls get their names before the property lines are added, because a line such as
  // "Panel1.Width" is matched to a component by its name. Lines without a match are already gone
  // when the constructor returns.
  TWindow(const QString& file, const QStringList& props, Integer version = 0) {
    Form.reset(new ui::TForm(nullptr));
    Form->SetName("Form1");
    Form->SetBounds(40, 30, 400, 300);
    Panel = new ui::TPanel(Form.get());
    Panel->SetName("Panel1");
    Panel->SetParent(Form.get());
    Panel->SetBounds(0, 0, 150, 100);
    Dtp = new ui::TDateTimePicker(Form.get());
    Dtp->SetName("Dtp");
    Dtp->SetParent(Form.get());
    Dtp->SetDate(rtl::EncodeDate(2020, 1, 1));
    Store = new TUxAppIniFileStorage(Form.get());
    // The store and the storage are each set up between BeginLoading and Loaded, and the store
    // finishes first because the storage works through it.
    Store->BeginLoading();
    Store->SetLocation(flCustom);
    Store->SetFileName(file);
    Storage = new TUxFormStorage(Form.get());
    Storage->BeginLoading();
    Storage->SetAppStorage(Store);
    Storage->SetVersion(version);
    for (const QString& p : props) Storage->StoredProps()->Add(p);
    Store->Loaded();
    Storage->Loaded();
    // The handlers keep the address of this object, so a TWindow must stay where it was built.
    Form->OnShow = [this](rtl::TObject*) { PanelWidthAtShow = Panel->Width(); };
    // Added after the storage is set up. The first test expects the restored bounds here, so the
    // restore has to come before this hook runs.
    Form->AddHook(ui::fhBeforeFirstShow,
                  [this](ui::TCustomForm*) { BoundsAtShow = Form->BoundsRect(); });
    // The window exists from here on even if it is never shown; the size limit test reads the
    // widget without calling Show.
    Form->EnsureCreated();
  }
  // Queued events are handled before the return, so the checks that follow see the window settled.
  void Show() {
    Form->Show();
    testsupport::App()->ProcessMessages();
  }
  // Asked to close, then destroyed (the store writes its file).
  void CloseAndFree() {
    Form->Close();
    Form.reset();
  }
};

// One float and one integer property, so both ways of writing a value are covered. Their order
// here is also their order in the file.
const QStringList DefaultProps = {"Dtp.Date", "Panel1.Width"};

class FormStorageTest : public ::testing::Test {
 protected:
  // The error list is shared by all tests, so it is emptied here for the test that expects no
  // errors.
  void SetUp() override {
    testsupport::App();
    testsupport::Errors().clear();
    ASSERT_TRUE(dir.isValid());
  }
  QString File() const { return dir.filePath("settings.cfp"); }
  // A new directory for each test, so the settings file is missing until the test or a closing
  // form writes it.
  QTemporaryDir dir;
};

}  // namespace

TEST_F(FormStorageTest, PlacementAndPropertiesComeBackBeforeTheFormsOwnShow) {
  const rtl::TDateTime day = rtl::EncodeDate(2023, 3, 15);  // day 45000
  {
    TWindow w(File(), DefaultProps);
    w.Show();
    EXPECT_EQ(w.PanelWidthAtShow, 150);  // nothing stored yet
    // These values all differ from the constructor's, so finding them in the second window proves
    // that they came from the file.
    w.Form->SetBounds(70, 60, 520, 410);
    w.Dtp->SetDate(day);
    w.Panel->SetWidth(233);
    w.CloseAndFree();
  }
  const QByteArray file = ReadAll(File());
  // The form's folder, its keys in the order they were first written.
  const QList<QByteArray> lines = file.split('\n');
  // Takes the text before the first equals sign of each line; the folder line and the blank lines
  // have none and drop out.
  QStringList keys;
  for (const QByteArray& l : lines)
    if (l.contains('=')) keys << QString::fromLatin1(l.left(l.indexOf('=')));
  // Eight placement keys and two properties. This must be an ASSERT, since the lines below index
  // the list and would run past its end if it were shorter.
  ASSERT_EQ(keys.size(), 10) << file.constData();
  EXPECT_TRUE(file.startsWith("[Form1]\r\nFormVersion=0\r\nShowCmd=1\r\n")) << file.constData();
  EXPECT_EQ(keys[2], "Flags");
  EXPECT_EQ(keys[3], "PixelsPerInch");
  // Only the start of this key is fixed by the test; the part after the bracket may vary.
  EXPECT_TRUE(keys[4].startsWith("MinMaxPos(")) << keys[4].toStdString();
  EXPECT_EQ(keys[5], "MinMaxPos");
  EXPECT_TRUE(keys[6].startsWith("NormPos(")) << keys[6].toStdString();
  // Written as left, top, right and bottom, not as a size: 70 + 520 = 590 and 60 + 410 = 470.
  EXPECT_TRUE(file.contains("\r\nNormPos=70,60,590,470\r\n")) << file.constData();
  // The date as a float (20 hexadecimal digits), the width in decimal.
  EXPECT_TRUE(file.endsWith("Dtp_Date=000000000000C8AF0E40\r\nPanel1_Width=233\r\n\r\n"))
      << file.constData();

  TWindow again(File(), DefaultProps);
  again.Show();
  EXPECT_EQ(again.PanelWidthAtShow, 233);  // restored before OnShow
  EXPECT_DOUBLE_EQ(again.Dtp->Date(), day);
  EXPECT_EQ(again.BoundsAtShow, gfx::Bounds(70, 60, 520, 410));
  EXPECT_EQ(again.Form->WindowState(), ui::wsNormal);
  EXPECT_TRUE(again.Storage->Restored());
}

TEST_F(FormStorageTest, MaximisedStateComesBack) {
  {
    TWindow w(File(), DefaultProps);
    w.Show();
    w.Form->SetWindowState(ui::wsMaximized);
    // Lets the change of state reach the form before the close records it.
    testsupport::App()->ProcessMessages();
    w.CloseAndFree();
  }
  // The state is stored as a number: 3 here, against 1 for the normal window of the test above.
  EXPECT_TRUE(ReadAll(File()).contains("ShowCmd=3\r\n"));
  TWindow again(File(), DefaultProps);
  again.Show();
  EXPECT_EQ(again.Form->WindowState(), ui::wsMaximized);
}

TEST_F(FormStorageTest, FirstRunWithoutFileChangesNothing) {
  TWindow w(File(), DefaultProps);
  // Read before the show, so a restore that touched the date would be noticed.
  const rtl::TDateTime date = w.Dtp->Date();
  w.Show();
  EXPECT_EQ(w.BoundsAtShow, gfx::Bounds(40, 30, 400, 300));
  EXPECT_DOUBLE_EQ(w.Dtp->Date(), date);
  EXPECT_EQ(w.Panel->Width(), 150);
  // Looking for stored values must not create the file; it first appears when the form is closed
  // and freed.
  EXPECT_FALSE(QFile::exists(File()));
  w.CloseAndFree();
  EXPECT_TRUE(ReadAll(File()).contains("FormVersion=0\r\n"));
  EXPECT_TRUE(ReadAll(File()).contains("Panel1_Width=150\r\n"));
}

// Without a first show neither placement nor properties are saved, though both are set up. The
// whole file is compared, so any additional line fails the test.
TEST_F(FormStorageTest, FormNeverShownWritesOnlyTheVersion) {
  TWindow w(File(), DefaultProps);
  w.CloseAndFree();
  EXPECT_EQ(ReadAll(File()), "[Form1]\r\nFormVersion=0\r\n\r\n");
}

TEST_F(FormStorageTest, ReadOnlyFileIsRestoredFromAndLeftAlone) {
  const QByteArray content = "[Form1]\r\nFormVersion=0\r\nPanel1_Width=190\r\n\r\n";
  WriteAll(File(), content);
  QFile::setPermissions(File(), QFileDevice::ReadOwner | QFileDevice::ReadGroup);
  {
    TWindow w(File(), DefaultProps);
    w.Show();
    EXPECT_EQ(w.Panel->Width(), 190);
    // A change that would reach the file if the close saved it; the byte comparison below shows
    // that it did not.
    w.Panel->SetWidth(250);
    w.CloseAndFree();
  }
  EXPECT_EQ(ReadAll(File()), content);
  // Write permission comes back so that the temporary directory can delete the file on platforms
  // that refuse to remove a read-only one.
  QFile::setPermissions(File(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

TEST_F(FormStorageTest, PlacementOffEveryScreenIsIgnoredButPropertiesAreRestored) {
  // The stored rectangle is 400 by 300, the same size the form already has, so only its position
  // can be the reason for ignoring it.
  WriteAll(File(),
           "[Form1]\r\nFormVersion=0\r\nShowCmd=1\r\nPixelsPerInch=96\r\n"
           "NormPos=30000,30000,30400,30300\r\nPanel1_Width=210\r\n");
  TWindow w(File(), DefaultProps);
  w.Show();
  EXPECT_EQ(w.BoundsAtShow, gfx::Bounds(40, 30, 400, 300));
  EXPECT_EQ(w.Panel->Width(), 210);
}

TEST_F(FormStorageTest, UnreadableValueKeepsItsPropertyOnly) {
  // Two bad values stand before a good one, so the height of 77 shows that reading goes on after a
  // failure. The file has no FormVersion, which does not stop a restore for version 0.
  WriteAll(File(), "[Form1]\r\nDtp_Date=ZZ\r\nPanel1_Width=abc\r\nPanel1_Height=77\r\n");
  TWindow w(File(), {"Dtp.Date", "Panel1.Width", "Panel1.Height"});
  const rtl::TDateTime date = w.Dtp->Date();
  w.Show();
  EXPECT_DOUBLE_EQ(w.Dtp->Date(), date);
  EXPECT_EQ(w.Panel->Width(), 150);
  EXPECT_EQ(w.Panel->Height(), 77);
  // A value that cannot be converted is passed over quietly and must not end up in the
  // application's error list.
  EXPECT_TRUE(testsupport::Errors().isEmpty()) << testsupport::Errors().join('\n').toStdString();
}

TEST_F(FormStorageTest, OlderVersionSkipsTheRestoreButTheNextCloseSaves) {
  WriteAll(File(), "[Form1]\r\nFormVersion=1\r\nPanel1_Width=190\r\n");
  {
    TWindow w(File(), DefaultProps, 2);
    w.Show();
    EXPECT_EQ(w.Panel->Width(), 150);
    // Restored tells that the restore step is over, not that values were read: here the file has
    // version 1, the form wants 2, and the width stays 150.
    EXPECT_TRUE(w.Storage->Restored());
    w.CloseAndFree();
  }
  const QByteArray file = ReadAll(File());
  EXPECT_TRUE(file.contains("FormVersion=2\r\n")) << file.constData();
  // The close replaces the older file's 190 with the current width, so a value skipped for its
  // version is lost after one run.
  EXPECT_TRUE(file.contains("Panel1_Width=150\r\n")) << file.constData();
}

TEST_F(FormStorageTest, StoredLinesFollowTheFormsComponents) {
  // Matched without regard to case; stored under the names as declared.
  TWindow w(File(), {"panel1 . width", "Panel9.Width", "NoDot", "Dtp.", "Dtp.NoSuchProperty"});
  // The two left are "panel1 . width" and "Dtp.NoSuchProperty". An unknown property name is not a
  // reason to drop a line at this point, only a missing component or a malformed line is.
  EXPECT_EQ(w.Storage->StoredProps()->Count(), 2);  // missing component and bad lines dropped
  // Each line keeps a pointer to its component, which lets it follow a rename and leave when the
  // component is freed.
  EXPECT_EQ(w.Storage->StoredProps()->Objects(0), w.Panel);
  w.Show();
  w.Panel->SetName("PanelX");  // renamed: the line follows
  w.Panel->SetWidth(160);
  w.Form->Close();
  // Only the component part is rewritten; the property part keeps the spelling it was given, while
  // the file below uses the declared "Width".
  EXPECT_EQ(w.Storage->StoredProps()->Strings(0), "PanelX.width");
  delete w.Dtp;  // a freed component leaves the list
  w.Dtp = nullptr;
  EXPECT_EQ(w.Storage->StoredProps()->Count(), 1);
  // The values were collected by the Close above; freeing the form is what makes the store write
  // them out.
  w.Form.reset();
  const QByteArray file = ReadAll(File());
  EXPECT_TRUE(file.contains("\r\nPanelX_Width=160\r\n")) << file.constData();
  EXPECT_FALSE(file.contains("Panel1_")) << file.constData();
}

TEST_F(FormStorageTest, StoredValuesLinksAndErasingTheFolder) {
  int saves = 0, loads = 0;
  {
    TWindow w(File(), {});
    w.Storage->SetStoredValue("Count", 5);
    w.Storage->SetStoredValue("Name", String("rye"));
    // Names of stored values are unique without regard to case, so "COUNT" collides with "Count"
    // and the rename is refused.
    EXPECT_THROW(w.Storage->StoredValues()->Items(1)->SetName("COUNT"), EUXCLException);
    TUxIniLink link;
    link.OnSave = [&](rtl::TObject*) { ++saves; };
    link.SetStorage(w.Storage);
    w.Show();
    w.CloseAndFree();
    EXPECT_EQ(link.Storage(), nullptr);  // the placement let go when it was freed
  }
  // Closing and then freeing the form counts as one save, not two.
  EXPECT_EQ(saves, 1);
  EXPECT_TRUE(ReadAll(File()).contains("Count=5\r\nName=rye\r\n"));
  TWindow w(File(), {});
  // Set to 0 before the show, so the 5 read later can only come from the file.
  w.Storage->SetStoredValue("Count", 0);
  w.Storage->SetStoredValue("Name", String());
  TUxIniLink link;
  link.OnLoad = [&](rtl::TObject*) { ++loads; };
  // Linked before the show, because OnLoad fires during the restore on the first show. This link
  // is also destroyed before its storage, the reverse of the block above.
  link.SetStorage(w.Storage);
  w.Show();
  EXPECT_EQ(loads, 1);
  EXPECT_EQ(w.Storage->GetStoredValue("Count").AsInteger(), 5);
  EXPECT_EQ(w.Storage->GetStoredValue("Name").AsString(), "rye");
  EXPECT_EQ(w.Storage->GetDefaultStoredValue("Missing", 7).AsInteger(), 7);
  w.Storage->EraseSections();
  EXPECT_FALSE(w.Store->PathExists("Form1"));
}

TEST_F(FormStorageTest, SizeLimitsAndResizePreventionHoldTheWindow) {
  TWindow w(File(), {});
  EXPECT_EQ(w.Storage->WindowHook()->Control(), nullptr);  // no limits: the hook stays idle
  EXPECT_EQ(w.Form->Widget()->minimumWidth(), 0);
  w.Storage->MinMaxInfo()->SetValue(7, 300);  // MinTrackWidth
  EXPECT_EQ(w.Storage->WindowHook()->Control(), w.Form.get());
  // The limit reaches the widget at once, with no show and no message processing in between.
  EXPECT_EQ(w.Form->Widget()->minimumWidth(), 300);
  // Both limits are pinned to the form's current size, 400 by 300, which takes the place of the
  // minimum width of 300.
  w.Storage->SetPreventResize(true);
  EXPECT_EQ(w.Form->Widget()->minimumSize(), QSize(400, 300));
  EXPECT_EQ(w.Form->Widget()->maximumSize(), QSize(400, 300));
  w.Storage->SetPreventResize(false);
  // Zero means no limit. Both the resize prevention and the last limit must be gone before the
  // hook lets go of the form.
  w.Storage->MinMaxInfo()->SetValue(7, 0);
  EXPECT_EQ(w.Storage->WindowHook()->Control(), nullptr);
  EXPECT_EQ(w.Form->Widget()->minimumWidth(), 0);
}
