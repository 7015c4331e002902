// Steps on the designer's data tree that the user sessions share: the
// results' dataset node and its fields found in the tree, and the dataset
// dragged with some of its fields onto the empty page below the bands, as
// the user does it: the dataset clicked, the fields Ctrl+clicked, the last
// one pressed and the pointer moved onto the page and let go there.
#pragma once

#include <gtest/gtest.h>

#include <QAbstractSlider>
#include <QScrollArea>
#include <QScrollBar>
#include <QStringList>
#include <QTest>
#include <QTreeWidget>
#include <algorithm>
#include <cmath>
#include <initializer_list>

#include "platform/ui/scrollbox.h"
#include "platform/ui/treeview.h"
#include "report/designer/trees/datatree.h"
#include "report/designer/window/designerform.h"
#include "report/model/band.h"
#include "report/model/page.h"
#include "tests/app/usersession.h"

namespace apptest {

// The data tree's node of the results and of one of its fields.
inline ui::TTreeNode* ResultsNode(ui::TTreeView* tree) {
  for (int i = 0; i < tree->Items()->Count(); ++i)
    if (ui::TTreeNode* n = tree->Items()->Item(i); n->Text() == QLatin1String("rptDBWyniki"))
      return n;
  return nullptr;
}
inline ui::TTreeNode* FieldNode(ui::TTreeNode* dataset, const char* field) {
  for (int i = 0; dataset && i < dataset->Count(); ++i)
    if (dataset->Item(i)->Text() == QLatin1String(field)) return dataset->Item(i);
  return nullptr;
}

// The bottom of the page's lowest band (page pixels).
inline double BandsBottom(rpt::TrptPage* page) {
  double bottom = 0;
  for (rpt::TrptComponent* c : page->Objects().List())
    if (auto* band = dynamic_cast<rpt::TrptBand*>(c))
      bottom = std::max(bottom, double(band->AbsTop() + band->Height()));
  return bottom;
}

// The results' node and `fields` of it selected and dragged onto the page
// 60 pixels below the bands, the page scrolled until that place is in
// view.
inline void DragResultsBelowTheBands(rpt::TrptDesignerForm* d,
                                     std::initializer_list<const char*> fields) {
  ui::TTreeView* tree = d->DataTree->DataTree;
  ui::TTreeNode* results = ResultsNode(tree);
  ASSERT_NE(results, nullptr);
  auto* view = qobject_cast<QTreeWidget*>(tree->Widget());
  ASSERT_NE(view, nullptr);
  QWidget* port = view->viewport();
  const auto point = [view](ui::TTreeNode* n) {
    view->scrollToItem(n->ItemWidget());
    return view->visualItemRect(n->ItemWidget()).center();
  };
  ClickOn(port, point(results));
  ui::TTreeNode* last = results;
  for (const char* field : fields) {
    ui::TTreeNode* n = FieldNode(results, field);
    ASSERT_NE(n, nullptr) << field;
    QTest::mouseClick(WindowOf(port), Qt::LeftButton, Qt::ControlModifier,
                      InWindow(port, point(n)));
    last = n;
  }
  ASSERT_EQ(tree->SelectionCount(), int(fields.size()) + 1);
  const QPoint from = InWindow(port, point(last));
  QWidget* surface = d->Workspace->Widget();
  const double scale = double(d->Workspace->Scale());
  const double y = BandsBottom(d->Page()) + 60;
  const QPoint at(int(std::lround(60 * scale)), int(std::lround(y * scale)));
  auto* area = qobject_cast<QScrollArea*>(d->ScrollBox1->Widget());
  ASSERT_NE(area, nullptr);
  const auto inView = [&] {
    QWidget* port = area->viewport();
    return QRect(port->mapToGlobal(QPoint(0, 0)), port->size())
        .contains(surface->mapToGlobal(at + QPoint(0, 20)));
  };
  for (int i = 0; i < 50 && !inView(); ++i)
    area->verticalScrollBar()->triggerAction(QAbstractSlider::SliderPageStepAdd);
  ASSERT_TRUE(inView()) << "the drop's place is out of view";
  const QPoint to = InWindow(surface, at);
  QWindow* window = WindowOf(port);
  QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, from);
  for (int i = 1; i <= 12; ++i) QTest::mouseMove(window, from + (to - from) * i / 12);
  QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, to);
}

}  // namespace apptest
