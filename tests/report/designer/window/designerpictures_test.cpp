// The designer's pictures as the program draws them: every picture a bar,
// the palette, a menu, an action or a tree of the designer shows, and those
// the editors' buttons and the page's marks take by number, is a drawing
// of its own and not one of the strips' spare dotted cells (a sheet of the
// four strips is saved to look at); and a new resolution cuts the pictures
// anew for the formatting bars, the palette, the trees and the debugger's
// panes.
#include <gtest/gtest.h>

#include <QDir>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QSet>
#include <QToolButton>
#include <functional>
#include <map>
#include <vector>

#include "platform/graphics/graphics.h"
#include "platform/graphics/imglist.h"
#include "platform/ui/actnlist.h"
#include "platform/ui/menus.h"
#include "platform/ui/toolbar.h"
#include "platform/ui/treeview.h"
#include "report/designer/editors/buttonpictures.h"
#include "report/designer/format/formatbars.h"
#include "report/designer/trees/datatree.h"
#include "report/designer/trees/reporttree.h"
#include "report/designer/window/designerform.h"
#include "report/engine/report.h"
#include "report/model/dialogpage.h"
#include "report/model/registries.h"
#include "report/model/resources.h"
#include "report/model/variables.h"
#include "report/widgets/baseform.h"
#include "resources/pictures/buttonstrips.h"
#include "tests/report/designer/window/fixture.h"

using namespace rpt;

namespace {

QString BuiltPictures() {
  return qEnvironmentVariable("KORVI_BIN_DIR") + QStringLiteral("/pictures/");
}

// The cells of a strip that hold no picture of their own, as the picture
// file lists them.
QSet<int> UndrawnCells(const char* strip) {
  QImage image(BuiltPictures() + QLatin1String(strip) + QStringLiteral(".png"));
  QSet<int> cells;
  for (const QString& n :
       image.text(QString::fromLatin1(kUndrawnCellsKey)).split(u',', Qt::SkipEmptyParts))
    cells.insert(n.toInt());
  return cells;
}

// One picture shown somewhere: where, from which list, which cell.
struct PictureUse {
  std::string Where;
  const gfx::TImageList* List;
  int Index;
};

class DesignerPictures : public designertest::DesignerTest {
 protected:
  void SetUp() override {
    designertest::DesignerTest::SetUp();
    TrptResources* res = rptGetResources();
    FOldFolder = res->PicturesFolder();
    FOldPPI = res->ImagesPPI();
    // The built pictures, cut anew (lists made before at this resolution
    // from another folder are filled again).
    res->SetPicturesFolder(BuiltPictures());
    for (gfx::TImageList* list : {res->MainButtonImages(), res->ObjectImages()}) list->Clear();
    res->SetImagesPPI(FOldPPI + 1);
    res->SetImagesPPI(FOldPPI);
    ASSERT_EQ(res->MainButtonImages()->Count(), 120) << "the picture strips are missing";
    ASSERT_EQ(res->ObjectImages()->Count(), 90);
  }
  void TearDown() override {
    if (TrptDesignerForm* d = Designer(); d && d->CurrentFormPPI() != FOldPPI)
      SendPPIMessage(d, FOldPPI);
    designertest::DesignerTest::TearDown();
    rptGetResources()->SetImagesPPI(FOldPPI);
    rptGetResources()->SetPicturesFolder(FOldFolder);
  }

  String FOldFolder;
  int FOldPPI = 96;
};

// Every picture the components under `root` show: tool buttons and actions,
// menu items and tree nodes.
void CollectUses(rtl::TComponent* root, std::vector<PictureUse>& uses) {
  const std::function<void(ui::TMenuItem*, const gfx::TImageList*, const std::string&)> items =
      [&](ui::TMenuItem* item, const gfx::TImageList* images, const std::string& where) {
        for (int i = 0; i < item->Count(); ++i) {
          ui::TMenuItem* child = item->Items(i);
          const std::string name = where + " / " + child->Caption().toStdString();
          if (child->ImageIndex() >= 0 && !child->Action())
            uses.push_back({name, images, child->ImageIndex()});
          items(child, item->SubMenuImages() ? item->SubMenuImages() : images, name);
        }
      };
  for (int i = 0; i < root->ComponentCount(); ++i) {
    rtl::TComponent* c = root->Components(i);
    const std::string name = c->Name().toStdString();
    if (auto* b = dynamic_cast<ui::TToolButton*>(c); b && b->ImageIndex() >= 0 && b->ToolBar())
      uses.push_back({"button " + name + " " + b->Hint().toStdString(), b->ToolBar()->Images(),
                      b->ImageIndex()});
    if (auto* a = dynamic_cast<ui::TAction*>(c); a && a->ImageIndex() >= 0 && a->ActionList())
      uses.push_back({"action " + name, a->ActionList()->Images(), a->ImageIndex()});
    if (auto* m = dynamic_cast<ui::TMenu*>(c)) items(m->Items(), m->Images(), "menu " + name);
    if (auto* t = dynamic_cast<ui::TTreeView*>(c))
      for (int n = 0; n < t->Items()->Count(); ++n) {
        ui::TTreeNode* node = t->Items()->Item(n);
        const std::string where = "tree " + name + " / " + node->Text().toStdString();
        for (int index : {node->ImageIndex(), node->SelectedIndex()})
          if (index >= 0) uses.push_back({where, t->Images(), index});
      }
    CollectUses(c, uses);
  }
}

// The four strips side by side, each cell three times its size with its
// number, for the eye.
QImage PictureSheet() {
  const char* const strips[] = {"DesgnButtons", "ObjectButtons", "PreviewButtons", "WizardButtons"};
  constexpr int kZoom = 3, kLabel = 11;
  std::vector<QImage> images;
  int width = 0, height = 0;
  for (const char* s : strips) {
    images.emplace_back(BuiltPictures() + QLatin1String(s) + QStringLiteral(".png"));
    const int cell = QLatin1String(s) == QLatin1String("WizardButtons") ? 32 : 16;
    const int columns = std::min(images.back().width() / cell, 14);
    const int rows = (images.back().width() / cell) * (images.back().height() / cell) / columns + 1;
    width = std::max(width, columns * (cell * kZoom + 4));
    height += rows * (cell * kZoom + kLabel + 4) + 20;
  }
  QImage sheet(width, height, QImage::Format_ARGB32);
  sheet.fill(Qt::white);
  QPainter p(&sheet);
  QFont font(QStringLiteral("Liberation Sans"));
  font.setPixelSize(9);
  p.setFont(font);
  int top = 0;
  for (std::size_t k = 0; k < images.size(); ++k) {
    const QImage& image = images[k];
    const int cell = k == 3 ? 32 : 16;
    const int across = image.width() / cell, count = across * (image.height() / cell);
    const int columns = std::min(across, 14);
    p.setPen(Qt::black);
    p.drawText(2, top + 14, QLatin1String(strips[k]));
    top += 20;
    const int pitchX = cell * kZoom + 4, pitchY = cell * kZoom + kLabel + 4;
    for (int i = 0; i < count; ++i) {
      const int x = (i % columns) * pitchX, y = top + (i / columns) * pitchY;
      const QImage picture = image.copy((i % across) * cell, (i / across) * cell, cell, cell);
      p.fillRect(x + 1, y + kLabel, cell * kZoom, cell * kZoom, QColor(236, 236, 236));
      p.drawImage(QRect(x + 1, y + kLabel, cell * kZoom, cell * kZoom), picture);
      p.setPen(Qt::darkGray);
      p.drawText(x + 1, y + 9, QString::number(i));
    }
    top += (count + columns - 1) / columns * pitchY;
  }
  return sheet;
}

TEST_F(DesignerPictures, EveryPictureInUseIsDrawnNotASpareCell) {
  // A report that shows every kind of node: datasets and their fields, a
  // category with a variable, a dialog page.
  AddProgramDataSets(*Report);
  Report->Variables()->Add()->SetName(QStringLiteral(" Prices"));
  Report->Variables()->AddVariable(QStringLiteral("Prices"), QStringLiteral("Rate"),
                                   QStringLiteral("1"));
  auto* dialog = new TrptDialogPage(Report.get());
  dialog->SetName(QStringLiteral("DialogPage1"));
  dialog->SetParent(Report.get());
  TrptDesignerForm* designer = DesignModeless();
  ASSERT_NE(designer, nullptr);
  for (int tab = 3; tab >= 0; --tab) designer->DataTree->ShowTab(tab);
  Settle();

  TrptResources* res = rptGetResources();
  std::vector<PictureUse> uses;
  CollectUses(designer, uses);
  CollectUses(designer->DataTree, uses);
  CollectUses(designer->ReportTree, uses);
  // The palette's entries, those in a category's menu too.
  const TrptObjectCollection& palette = GetObjectRegistry();
  for (int i = 0; i < palette.Count(); ++i)
    if (const TrptObjectItem* item = palette.GetObjectItem(i); item->ButtonImageIndex >= 0)
      uses.push_back(
          {"palette entry " + item->ButtonHint.toStdString() + " " +
               (item->ClassRef ? item->ClassRef->ClassName() : item->CategoryName).toStdString(),
           res->ObjectImages(), item->ButtonImageIndex});
  // The editors' buttons, and the marks the page draws: a data band's
  // dataset and a selected chart.
  for (int picture : {epFrameTop, epFrameBottom, epFrameLeft, epFrameRight, epFrameAll, epFrameNone,
                      epFill, epFont, epUp, epDown, epAdd, epDelete})
    uses.push_back({"editor button", res->MainButtonImages(), picture});
  uses.push_back({"data band's dataset mark", res->MainButtonImages(), 53});
  uses.push_back({"selected chart's mark", res->MainButtonImages(), 110});

  const std::map<const gfx::TImageList*, const char*> strips = {
      {res->MainButtonImages(), "DesgnButtons"},
      {res->DisabledButtonImages(), "DesgnButtons"},
      {designer->FormatBars->BarImages(), "DesgnButtons"},
      {res->ObjectImages(), "ObjectButtons"},
      {res->PreviewButtonImages(), "PreviewButtons"}};
  std::map<std::string, QSet<int>> undrawn;
  QSet<QString> seen;
  int checked = 0;
  for (const PictureUse& use : uses) {
    if (!use.List) continue;  // a list of the window's own (the chart editor's tree, say)
    const auto strip = strips.find(use.List);
    if (strip == strips.end()) continue;
    SCOPED_TRACE(use.Where);
    EXPECT_LT(use.Index, use.List->Count()) << "no such picture";
    auto& spare = undrawn[strip->second];
    if (spare.isEmpty()) spare = UndrawnCells(strip->second);
    EXPECT_FALSE(spare.contains(use.Index))
        << strip->second << " cell " << use.Index << " is a spare dotted cell";
    seen.insert(QStringLiteral("%1:%2").arg(QLatin1String(strip->second)).arg(use.Index));
    ++checked;
  }
  // The walk reached the bars, the palette, both trees and the debugger.
  EXPECT_GT(checked, 80);
  for (const char* cell :
       {"DesgnButtons:7", "DesgnButtons:66", "DesgnButtons:72", "DesgnButtons:80",
        "DesgnButtons:52", "DesgnButtons:78", "DesgnButtons:97", "DesgnButtons:98",
        "DesgnButtons:68", "DesgnButtons:94", "ObjectButtons:0", "ObjectButtons:34",
        "ObjectButtons:36", "ObjectButtons:40"})
    EXPECT_TRUE(seen.contains(QLatin1String(cell))) << cell << " was not found in use";

  QDir().mkpath(QStringLiteral("pictures"));
  const QString sheet =
      QDir::current().absoluteFilePath(QStringLiteral("pictures/picture_sheet.png"));
  EXPECT_TRUE(PictureSheet().save(sheet)) << sheet.toStdString();
}

// The formatting bars, the palette, the trees and the debugger's bars at a
// resolution: their pictures `size` pixels square, from the lists cut for it.
void ExpectPicturesAt(TrptDesignerForm* designer, int size) {
  TrptResources* res = rptGetResources();
  gfx::TImageList* main = res->MainButtonImages();
  ASSERT_EQ(main->Width(), size);
  ASSERT_EQ(main->Count(), 120);
  ASSERT_EQ(res->ObjectImages()->Width(), size);
  TrptFormatBars* bars = designer->FormatBars;
  EXPECT_EQ(bars->BarImages()->Width(), size);
  for (ui::TToolButton* b : {bars->BoldB, bars->FrameAllB, bars->AlignLeftsB}) {
    SCOPED_TRACE(b->Name().toStdString());
    auto* tool = qobject_cast<QToolButton*>(b->Widget());
    ASSERT_NE(tool, nullptr);
    EXPECT_FALSE(tool->icon().isNull());
    EXPECT_EQ(tool->iconSize(), QSize(size, size));
    EXPECT_GE(b->Height(), size + 7);
    // The bar's row holds its buttons.
    EXPECT_GE(b->ToolBar()->Height(), b->Top() + b->Height());
  }
  EXPECT_EQ(designer->ObjectsTB1->Images(), res->ObjectImages());
  auto* select = qobject_cast<QToolButton*>(designer->ObjectSelectB->Widget());
  EXPECT_EQ(select->iconSize(), QSize(size, size));
  EXPECT_EQ(designer->ObjectsPopup->Images(), res->ObjectImages());
  for (ui::TTreeView* tree : {designer->DataTree->DataTree, designer->DataTree->VariablesTree,
                              designer->DataTree->FunctionsTree, designer->DataTree->ClassesTree})
    if (tree) {
      EXPECT_EQ(tree->Images(), main) << tree->Name().toStdString();
    }
  EXPECT_EQ(designer->ReportTree->Tree->Images(), res->ObjectImages());
  for (const char* pane : {"WatchForm", "BreakPointsForm"}) {
    rtl::TComponent* form = designer->FindComponent(QLatin1String(pane));
    ASSERT_NE(form, nullptr) << pane;
    auto* bar = dynamic_cast<ui::TToolBar*>(form->FindComponent(QStringLiteral("ToolBar1")));
    ASSERT_NE(bar, nullptr) << pane;
    EXPECT_EQ(bar->Images(), main) << pane;
  }
}

TEST_F(DesignerPictures, ANewResolutionCutsThePicturesAnewForTheBarsPaletteAndTrees) {
  TrptDesignerForm* designer = DesignModeless();
  ASSERT_NE(designer, nullptr);
  designer->SetBounds(0, 0, 1000, 800);
  Settle();
  const int base = FOldPPI;
  ExpectPicturesAt(designer, 16 * base / 96);
  for (int ppi : {144, 192, base}) {
    SCOPED_TRACE(ppi);
    SendPPIMessage(designer, ppi);
    Settle();
    EXPECT_EQ(designer->CurrentFormPPI(), ppi);
    EXPECT_EQ(rptGetResources()->ImagesPPI(), ppi);
    ExpectPicturesAt(designer, 16 * ppi / 96);
    if (ppi == 144)
      designer->Widget()->grab().save(
          QDir::current().absoluteFilePath(QStringLiteral("pictures/designer_at_144_ppi.png")));
  }
}

}  // namespace
