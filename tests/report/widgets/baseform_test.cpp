// The library's base form: its resolution (applied at creation, changes
// remembered before the first show and replayed then, changes arriving
// while one is handled taken once afterwards), its preferences loaded and
// saved in a settings file at the moments its load event names, and the
// saved state of forms and tool bars.
#include "report/widgets/baseform.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <QWidget>
#include <memory>

#include "platform/rtl/custominifile.h"
#include "platform/rtl/exceptions.h"
#include "platform/ui/application.h"
#include "platform/ui/controlbar.h"
#include "platform/ui/toolbar.h"
#include "report/widgets/windowppi.h"
#include "tests/fixtures/testapp.h"

using namespace rpt;
using rtl::String;

namespace {

[[maybe_unused]] const bool kApplicationMade = (testsupport::App(), true);

// The test form has no class information of its own: its section is its
// library base class's.
const String kSection = QStringLiteral("Form5.TrptBaseLoadSavePrefForm");

// A library form whose storage is an INI file of the test.
class TPrefForm : public TrptBaseLoadSavePrefForm {
 public:
  TPrefForm(rtl::TComponent* owner, String file)
      : TrptBaseLoadSavePrefForm(owner), FFile(std::move(file)) {
    SetBounds(100, 100, 300, 200);
  }
  ~TPrefForm() override { BeforeDestruction(); }
  std::unique_ptr<rtl::TCustomIniFile> GetPreferencesStorage() override {
    ++Storages;
    return std::make_unique<rtl::TIniFile>(FFile);
  }
  void LoadFormPreferences(rtl::TCustomIniFile& storage) override {
    ++Loads;
    TrptBaseLoadSavePrefForm::LoadFormPreferences(storage);
  }
  void SaveFormPreferences(rtl::TCustomIniFile& storage) override {
    ++Saves;
    if (FailSave) throw rtl::Exception(QStringLiteral("disk full"));
    TrptBaseLoadSavePrefForm::SaveFormPreferences(storage);
  }
  void ClearFormPreferences(rtl::TCustomIniFile& storage) override {
    ++Clears;
    storage.EraseSection(GetFormSection());
  }
  void UpdateFormPPI(int newPPI) override {
    PPIs << newPPI;
    TrptBaseLoadSavePrefForm::UpdateFormPPI(newPPI);
    // Further changes arrive while this one is being handled.
    for (int ppi : std::exchange(SendDuring, {})) SendPPIMessage(this, ppi);
  }
  void UpdateResouces() override { ++Resources; }
  void ResetLayout() override { ++Resets; }
  String FFile;
  int Storages = 0, Loads = 0, Saves = 0, Clears = 0, Resources = 0, Resets = 0;
  bool FailSave = false;
  QList<int> PPIs;
  std::vector<int> SendDuring;
};

struct BaseForm : ::testing::Test {
  void SetUp() override {
    ASSERT_TRUE(Dir.isValid());
    File = Dir.filePath(QStringLiteral("prefs.ini"));
  }
  std::unique_ptr<TPrefForm> Make() { return std::make_unique<TPrefForm>(nullptr, File); }
  QTemporaryDir Dir;
  String File;
};

TEST_F(BaseForm, StoredSizesAreAtTheBaseResolution) {
  auto form = Make();
  form->Show();
  SendPPIMessage(form.get(), 144);
  EXPECT_EQ(form->CurrentFormPPI(), 144);
  form->SetBounds(40, 50, 900, 450);
  form->ProcessPreferences(rpPaSave);
  rtl::TIniFile ini(File);
  EXPECT_EQ(ini.ReadInteger(kSection, QStringLiteral("Width"), 0), 600);
  EXPECT_EQ(ini.ReadInteger(kSection, QStringLiteral("Height"), 0), 300);
  EXPECT_EQ(ini.ReadInteger(kSection, QStringLiteral("Left"), 0), 40);
  EXPECT_EQ(ini.ReadString(kSection, QStringLiteral("Dock5"), "x"), "");

  auto again = Make();
  again->Show();
  SendPPIMessage(again.get(), 144);
  again->SetBounds(10, 10, 50, 50);
  again->ProcessPreferences(rpPaLoad);
  EXPECT_EQ(again->Width(), 900);
  EXPECT_EQ(again->Height(), 450);
}

TEST_F(BaseForm, PositionOffEveryMonitorIsIgnored) {
  {
    rtl::TIniFile ini(File);
    ini.WriteInteger(kSection, QStringLiteral("Left"), -5000);
    ini.WriteInteger(kSection, QStringLiteral("Top"), -5000);
  }
  auto form = Make();
  form->Show();
  EXPECT_EQ(form->PrefIsLoaded(), true);
  EXPECT_EQ(form->Left(), 100);
  EXPECT_EQ(form->Top(), 100);
  {
    rtl::TIniFile ini(File);
    ini.WriteInteger(kSection, QStringLiteral("Left"), 20);
    ini.WriteInteger(kSection, QStringLiteral("Top"), 30);
  }
  form->ProcessPreferences(rpPaLoad);
  EXPECT_EQ(form->Left(), 20);
  EXPECT_EQ(form->Top(), 30);
}

TEST_F(BaseForm, LoadedAndSavedOnceWhenShownOnce) {
  auto form = Make();
  EXPECT_EQ(form->PrefEvent(), peAtShowOnce);
  EXPECT_EQ(form->Preferences(), (TrptPreferencesTypes{rpPtFormPos, rpPtFormSize, rpPtFormCustom}));
  for (int i = 0; i < 2; ++i) {
    form->Show();
    form->Close();
  }
  EXPECT_EQ(form->Loads, 1);
  EXPECT_EQ(form->Saves, 1);
  EXPECT_EQ(form->Resources, 2);  // captions at every show
  form.reset();

  // Each show and close with peAtShow.
  auto every = Make();
  every->SetPrefEvent(peAtShow);
  for (int i = 0; i < 2; ++i) {
    every->Show();
    every->Close();
  }
  EXPECT_EQ(every->Loads, 2);
  EXPECT_EQ(every->Saves, 2);
}

TEST_F(BaseForm, FailedSaveClearsAndGoesNoFurther) {
  auto form = Make();
  form->Show();
  form->FailSave = true;
  EXPECT_NO_THROW(form->Close());
  EXPECT_EQ(form->Clears, 1);
  EXPECT_FALSE(form->PrefIsSaved());
  // Without preferences nothing is asked of the storage.
  auto none = Make();
  none->SetPreferences({});
  none->Show();
  none->Close();
  EXPECT_EQ(none->Storages, 0);
  // A form without a storage of its own asks its owner.
  TrptBaseForm child(form.get());
  child.SetPreferences({rpPtFormSize});
  const int before = form->Storages;
  child.ProcessPreferences(rpPaLoad);
  EXPECT_EQ(form->Storages, before + 1);
  EXPECT_TRUE(child.PrefIsLoaded());
}

TEST_F(BaseForm, ResolutionChangeBeforeFirstShowIsReplayedAtShow) {
  auto form = Make();
  EXPECT_EQ(form->CurrentFormPPI(), rptGetWindowPPI(nullptr));
  gfx::TRect r = gfx::Bounds(100, 100, 300, 200);
  form->Perform(WM_DPICHANGED, ui::MakeLParam(120, 120), reinterpret_cast<std::intptr_t>(&r));
  EXPECT_EQ(form->PPIs, QList<int>{});  // remembered only
  form->Show();
  EXPECT_EQ(form->CurrentFormPPI(), 120);
  EXPECT_EQ(form->PPIs.count(120), 1);
  EXPECT_EQ(form->Width(), 375);  // 300 x 120 / 96
  EXPECT_EQ(form->Resets, 1);
  EXPECT_FALSE(form->IsPPIChanging());
  SendPPIMessage(form.get(), 96);  // back, so the shared pictures are as before
}

TEST_F(BaseForm, ChangesDuringAChangeAreHandledOnceAfterIt) {
  auto form = Make();
  form->Show();
  form->PPIs.clear();
  form->SendDuring = {120, 144};  // two more while 168 is handled
  SendPPIMessage(form.get(), 168);
  // 168, then only the last of the two that came meanwhile.
  EXPECT_EQ(form->PPIs, (QList<int>{168, 144}));
  EXPECT_EQ(form->CurrentFormPPI(), 144);
  SendPPIMessage(form.get(), 96);
}

TEST_F(BaseForm, FormStateRoundTripsWithAScale) {
  rtl::TIniFile ini(File);
  auto form = Make();
  form->SetBounds(30, 40, 500, 300);
  SaveFormState(ini, form.get(), 1.25);
  EXPECT_EQ(ini.ReadInteger(kSection, QStringLiteral("Width"), 0), 400);
  EXPECT_FALSE(ini.ReadBool(kSection, QStringLiteral("Visible"), true));
  auto other = Make();
  other->SetBounds(0, 0, 10, 10);
  RestoreFormState(ini, other.get(), 1.5);
  EXPECT_EQ(other->Left(), 30);
  EXPECT_EQ(other->Width(), 600);
  EXPECT_FALSE(other->Visible());
}

TEST_F(BaseForm, ToolBarStateFloatsDocksAndNamesItsSection) {
  auto form = Make();
  auto* bar = new ui::TControlBar(form.get());
  bar->SetName(QStringLiteral("TopBar"));
  bar->SetParent(form.get());
  bar->SetAlign(ui::alTop);
  auto* tools = new ui::TToolBar(form.get());
  tools->SetName(QStringLiteral("Standard"));
  tools->SetParent(bar);
  EXPECT_EQ(ToolbarSection(tools, 96), QStringLiteral("ToolBar5.Standard"));
  EXPECT_EQ(ToolbarSection(tools, 120), QStringLiteral("ToolBar5.120.Standard"));

  rtl::TIniFile ini(File);
  SaveToolbarState(ini, tools, 1.0);
  EXPECT_EQ(ini.ReadString(QStringLiteral("ToolBar5.Standard"), QStringLiteral("Dock5"), ""),
            QStringLiteral("TopBar"));
  EXPECT_FALSE(ini.ReadBool(QStringLiteral("ToolBar5.Standard"), QStringLiteral("Float"), true));

  // Floating, at 120 pixels per inch its own section.
  const String at120 = QStringLiteral("ToolBar5.120.Standard");
  ini.WriteBool(at120, QStringLiteral("Float"), true);
  ini.WriteInteger(at120, QStringLiteral("Left"), 200);
  ini.WriteInteger(at120, QStringLiteral("Top"), 150);
  ini.WriteInteger(at120, QStringLiteral("Width"), 240);
  ini.WriteInteger(at120, QStringLiteral("Height"), 30);
  // A band of a control bar floats in the bar's window for it, whose
  // place is the one kept.
  RestoreToolbarState(ini, tools, 120);
  ASSERT_TRUE(bar->BandFloating(tools));
  ui::TWinControl* window = bar->FloatingHost(tools);
  EXPECT_EQ(window->Left(), 200);
  EXPECT_EQ(window->Top(), 150);
  EXPECT_TRUE(window->Widget()->isWindow());
  EXPECT_EQ(tools->Width(), 240);
  EXPECT_TRUE(tools->Visible());
  EXPECT_TRUE(window->Visible());
  SaveToolbarState(ini, tools, 1.0);
  EXPECT_TRUE(ini.ReadBool(QStringLiteral("ToolBar5.Standard"), QStringLiteral("Float"), false));
  EXPECT_EQ(ini.ReadInteger(QStringLiteral("ToolBar5.Standard"), QStringLiteral("Left"), 0), 200);
  // Back into the bar it names, in the row its top edge names; a name of
  // something else is refused.
  ini.WriteBool(QStringLiteral("ToolBar5.Standard"), QStringLiteral("Float"), false);
  ini.WriteInteger(QStringLiteral("ToolBar5.Standard"), QStringLiteral("Top"), 0);
  RestoreToolbarState(ini, tools, 96);
  EXPECT_FALSE(bar->BandFloating(tools));
  EXPECT_FALSE(tools->Floating());
  EXPECT_EQ(tools->Parent(), bar);
  EXPECT_EQ(bar->BandRow(tools), 0);
  EXPECT_FALSE(window->Visible());
  ini.WriteString(QStringLiteral("ToolBar5.Standard"), QStringLiteral("Dock5"),
                  QStringLiteral("Standard"));
  EXPECT_THROW(RestoreToolbarState(ini, tools, 96), rtl::EInvalidCast);
}

}  // namespace
