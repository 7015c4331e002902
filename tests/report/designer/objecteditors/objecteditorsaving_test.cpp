// What the object windows write is kept by the saved template: a data
// band's dataset and filter, a group's condition and options, the page's
// margins and columns, a picture loaded from a PNG and a text object's
// hyperlink, each applied through its window, come back when the template
// is saved and read again; what a cancelled window changed does not.
#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <memory>

#include "platform/graphics/graphics.h"
#include "platform/ui/buttons.h"
#include "platform/ui/checklst.h"
#include "platform/ui/comctrls.h"
#include "platform/ui/edits.h"
#include "platform/ui/filedialogs.h"
#include "platform/ui/listbox.h"
#include "platform/ui/stdctrls.h"
#include "platform/ui/toolbar.h"
#include "report/designer/compeditors/standardeditors.h"
#include "report/designer/objecteditors/databandeditor.h"
#include "report/designer/objecteditors/groupeditor.h"
#include "report/designer/objecteditors/hyperlinkeditor.h"
#include "report/designer/objecteditors/objecteditors.h"
#include "report/designer/objecteditors/pageeditor.h"
#include "report/designer/objecteditors/pictureeditor.h"
#include "report/engine/report.h"
#include "report/model/bandkinds.h"
#include "report/model/databand.h"
#include "report/model/dataset.h"
#include "report/model/hyperlink.h"
#include "report/model/memoview.h"
#include "report/model/pictureview.h"
#include "report/model/registries.h"
#include "report/model/reportdatasets.h"
#include "report/model/reportpage.h"
#include "tests/report/designer/objecteditors/objecteditorfixture.h"

using namespace rpt;
using namespace objecteditorstest;

namespace {

// Adds a text object and a picture to the band and a temporary folder for the files. The band
// starts on "Wyniki" and the group on DANE1, so a test that picks another value can tell what a
// window wrote from what was there before.
class ObjectEditorSaving : public EditorTest {
 protected:
  void SetUp() override {
    EditorTest::SetUp();
    UsePrinters();
    // The picture's editor is looked up in the component editor registry, so the editors are
    // registered before any test body runs.
    rptRegisterStandardEditors();
    rptRegisterObjectEditors();
    ASSERT_TRUE(Dir.isValid());
    Memo = new TrptMemoView(Page);
    Memo->SetName(QStringLiteral("Memo1"));
    Memo->SetParent(Band);
    Picture = new TrptPictureView(Page);
    Picture->SetName(QStringLiteral("Picture1"));
    Picture->SetParent(Band);
    Band->SetDataSet(Results);
    Group->Condition = QStringLiteral("Wyniki.\"DANE1\"");
  }

  // The report saved as a template file and read into a new report that
  // knows the same datasets.
  std::unique_ptr<TrptReport> SavedAndReadBack() {
    const QString file = Dir.filePath(QStringLiteral("edited.re3"));
    Report->SaveToFile(file);
    auto loaded = std::make_unique<TrptReport>(nullptr);
    // The new report gets the dataset objects before it loads, so that the band's dataset can be
    // found by then. Both reports then refer to the same objects; the loaded one is a local of the
    // test and goes before TearDown drops the first.
    loaded->DataSets()->Add(Objects);
    loaded->DataSets()->Add(Results);
    // ASSERT macros work only in void functions, so a failed load is marked here and the report is
    // returned all the same.
    EXPECT_TRUE(loaded->LoadFromFile(file, true));
    return loaded;
  }
  template <class T>
  static T* Find(TrptReport& report, const char* name) {
    // An object of the wrong class gives null just as a missing name does; the caller must check
    // before use.
    auto* found = dynamic_cast<T*>(report.FindObject(QString::fromLatin1(name)));
    EXPECT_NE(found, nullptr) << name;
    return found;
  }

  QTemporaryDir Dir;
  TrptMemoView* Memo = nullptr;
  TrptPictureView* Picture = nullptr;
};

// The five edits go into one report that is saved once at the end, so the checks also show that no
// window undid what an earlier one wrote.
TEST_F(ObjectEditorSaving, WhatTheWindowsWroteIsReadBackFromTheTemplate) {
  // The data band: another dataset, a filter from the expression editor.
  Designer->Answer = QStringLiteral("[DANE2] < 5");
  On<TrptDataBandEditorForm>([](TrptDataBandEditorForm* f) {
    f->DatasetsLB->SetItemIndex(f->DatasetsLB->Items()->IndexOf(QStringLiteral("Obiekty")));
    // The index was set from code, so the click handler is called by hand to make the window take
    // the choice in.
    f->DatasetsLBClick(f->DatasetsLB);
    f->FilterB->Click();
    f->OKB->Click();
  });
  ASSERT_TRUE(rptEditDataBand(Designer.get(), Band));
  // The group: another field, kept together, on a new page.
  On<TrptGroupEditorForm>([](TrptGroupEditorForm* f) {
    // Only the field is picked; the dataset part of the condition stays, so Wyniki."DANE1" becomes
    // Wyniki."DANE2", although the band now reads "Obiekty".
    Pick(f->DataFieldCB, QStringLiteral("DANE2"));
    Click(f->KeepGroupCB);
    Click(f->StartNewPageCB);
    f->OKB->Click();
  });
  ASSERT_TRUE(rptEditGroup(Designer.get(), Group));
  // The page: a top margin of 2.5 cm and two columns.
  On<TrptPageEditorForm>([](TrptPageEditorForm* f) {
    Type(f->MarginTopE, QStringLiteral("2.5"));
    f->PageControl->SetActivePage(f->OtherTab);
    Type(f->ColumnsNumberE, QStringLiteral("2"));
    f->OKB->Click();
  });
  ASSERT_TRUE(rptEditPage(Designer.get()));
  // The picture: a PNG loaded, through the object's double click.
  const QString png = Dir.filePath(QStringLiteral("sample.png"));
  // Unequal sides, so a width and height swapped on the way would be noticed.
  QImage image(24, 16, QImage::Format_ARGB32);
  image.fill(qRgb(0, 130, 60));
  ASSERT_TRUE(image.save(png));
  // The load button asks for a file; the hook answers with the PNG's path, and true stands for a
  // confirmed dialog.
  auto oldHook = ui::SetFileDialogHook([&](ui::TFileDialog& d) {
    d.SetFileName(png);
    return true;
  });
  On<TrptPictureEditorForm>([](TrptPictureEditorForm* f) {
    f->LoadB->Click();
    f->OkB->Click();
  });
  TrptEditorMenu menu;
  // The result is kept and asserted only after the old hook is back: a failed ASSERT leaves the
  // test at once, and the hook refers to locals that would be gone.
  const bool pictured =
      GetComponentEditorRegistry().GetComponentEditor(Picture, Designer.get(), &menu)->Edit();
  ui::SetFileDialogHook(std::move(oldHook));
  ASSERT_TRUE(pictured);
  // The memo's hyperlink: a URL.
  On<TrptHyperlinkEditorForm>([](TrptHyperlinkEditorForm* f) {
    Type(f->URLValueE, QStringLiteral("https://example.org/grain"));
    f->OKB->Click();
  });
  ASSERT_TRUE(rptEditHyperlink(Designer.get(), Memo));
  EXPECT_TRUE(Messages.isEmpty()) << Messages.join('\n').toStdString();

  std::unique_ptr<TrptReport> loaded = SavedAndReadBack();
  auto* band = Find<TrptDataBand>(*loaded, "MasterData1");
  auto* group = Find<TrptGroupHeader>(*loaded, "GroupHeader1");
  auto* page = Find<TrptReportPage>(*loaded, "Page1");
  auto* picture = Find<TrptPictureView>(*loaded, "Picture1");
  auto* memo = Find<TrptMemoView>(*loaded, "Memo1");
  ASSERT_TRUE(band && group && page && picture && memo);
  ASSERT_NE(band->DataSet(), nullptr);
  EXPECT_EQ(band->DataSet()->UserName(), QStringLiteral("Obiekty"));
  EXPECT_EQ(band->Filter, QStringLiteral("[DANE2] < 5"));
  EXPECT_EQ(group->Condition, QStringLiteral("Wyniki.\"DANE2\""));
  EXPECT_TRUE(group->KeepTogether);
  EXPECT_TRUE(group->StartNewPage);
  // 2.5 typed in centimetres is 25 millimetres in the page.
  EXPECT_NEAR(double(page->TopMargin()), 25.0, 0.01);
  EXPECT_EQ(page->Columns(), 2);
  ASSERT_EQ(picture->Picture()->Width(), 24);
  EXPECT_EQ(picture->Picture()->Height(), 16);
  EXPECT_EQ(memo->Hyperlink()->Kind(), hkURL);
  EXPECT_EQ(memo->Hyperlink()->Value(), QStringLiteral("https://example.org/grain"));
}

// The two files are compared byte for byte, so a change to any saved property counts, not just to
// the edited fields. This needs a save of an unchanged report to give the same bytes each time.
TEST_F(ObjectEditorSaving, ACancelledWindowLeavesTheTemplateAsItWas) {
  const QByteArray before = [&] {
    const QString file = Dir.filePath(QStringLiteral("before.re3"));
    Report->SaveToFile(file);
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }();
  // A file that could not be read gives an empty array, which must not pass as the state to
  // compare with.
  ASSERT_FALSE(before.isEmpty());
  On<TrptGroupEditorForm>([](TrptGroupEditorForm* f) {
    Pick(f->DataFieldCB, QStringLiteral("DANE2"));
    Click(f->KeepGroupCB);
    f->CancelB->Click();
  });
  EXPECT_FALSE(rptEditGroup(Designer.get(), Group));
  On<TrptPageEditorForm>([](TrptPageEditorForm* f) {
    Type(f->MarginTopE, QStringLiteral("4"));
    f->CancelB->Click();
  });
  EXPECT_FALSE(rptEditPage(Designer.get()));
  On<TrptHyperlinkEditorForm>([](TrptHyperlinkEditorForm* f) {
    Type(f->URLValueE, QStringLiteral("https://example.org/"));
    f->CancelB->Click();
  });
  EXPECT_FALSE(rptEditHyperlink(Designer.get(), Memo));
  const QString file = Dir.filePath(QStringLiteral("after.re3"));
  Report->SaveToFile(file);
  QFile after(file);
  ASSERT_TRUE(after.open(QIODevice::ReadOnly));
  EXPECT_EQ(after.readAll(), before);
}

}  // namespace
