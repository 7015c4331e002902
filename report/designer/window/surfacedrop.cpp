// Drops onto the page surface: what an object under the pointer takes
// itself (its in-place editors), and fields, variables, functions or whole
// datasets dragged from the designer's data tree, which become text objects
// sized to the grid, with captions and a data band per dataset when asked.
#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/rtl/list.h"
#include "platform/rtl/rtlmath.h"
#include "platform/ui/checklst.h"
#include "platform/ui/treeview.h"
#include "report/designer/controls/ruler.h"
#include "report/designer/document/designercomponent.h"
#include "report/designer/trees/datatree.h"
#include "report/designer/window/designerform.h"
#include "report/designer/window/pagesurface.h"
#include "report/engine/report.h"
#include "report/model/databand.h"
#include "report/model/dataset.h"
#include "report/model/dmpobjects.h"
#include "report/model/dmppage.h"
#include "report/model/memoview.h"
#include "report/model/messageboxes.h"
#include "report/model/reportdatasets.h"
#include "report/model/reportpage.h"
#include "report/model/resources.h"

namespace rpt {

namespace {

TrptDragState ToRpt(ui::TDragState state) { return TrptDragState(int(state)); }

bool IsLetter(QChar c) {
  return (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) ||
         (c >= QLatin1Char('a') && c <= QLatin1Char('z'));
}
bool IsDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

// The text without its first and last character.
String Inner(const String& text) {
  return text.size() >= 2 ? text.mid(1, text.size() - 2) : String();
}

// The kind of data band a dataset dropped from the data tree gets: a
// detail band when the dataset has a master, or when the report already
// prints it in a detail (or subdetail) band, as a report does whose program
// keeps the dataset on the rows of another itself; a master band otherwise.
// The new band then prints, for each row of the master above it, the rows
// the report's own band prints there.
const rtl::TClassInfo* DroppedBandClass(TrptComponent* report, TrptDataSet* ds) {
  if (ds->IsHasMaster()) return TrptDetailData::StaticClass();
  const rtl::TClassInfo* cls = TrptMasterData::StaticClass();
  if (report)
    for (TrptComponent* c : report->AllObjects()) {
      auto* band = dynamic_cast<TrptDataBand*>(c);
      if (!band || band->DataSet() != ds) continue;
      if (dynamic_cast<TrptSubdetailData*>(band)) return TrptSubdetailData::StaticClass();
      if (dynamic_cast<TrptDetailData*>(band)) cls = TrptDetailData::StaticClass();
    }
  return cls;
}

}  // namespace

String MakeObjectName(const String& text) {
  String name;
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text[i];
    if (c.unicode() > 255) continue;
    if (IsLetter(c) || c == QLatin1Char('_') || (i > 0 && IsDigit(c))) name += c;
  }
  if (name.size() < text.size() * 2 / 3) return QStringLiteral("Memo");
  return name;
}

namespace {

// A name of the report not taken yet: `base` itself when asked and free,
// else base followed by the first free number.
String UniqueName(TrptReport* report, const String& base, bool plainFirst) {
  if (plainFirst && !report->FindObject(base)) return base;
  for (int n = 1;; ++n) {
    const String name = base + QString::number(n);
    if (!report->FindObject(name)) return name;
  }
}

}  // namespace

TrptDataTreeForm* TDesignerWorkspace::DataTreeOfSource(rtl::TObject* source) const {
  auto* tree = dynamic_cast<ui::TTreeView*>(source);
  if (!tree || !FDesigner || !FDesigner->DataTree) return nullptr;
  return tree->Owner() == FDesigner->DataTree ? FDesigner->DataTree : nullptr;
}

void TDesignerWorkspace::WndProc(ui::TMessage& message) {
  if (ui::AnswerDragMessage(
          message,
          [this](rtl::TObject* source, int x, int y, ui::TDragState state, bool& accept) {
            DragOver(source, x, y, state, accept);
          },
          [this](rtl::TObject* source, int x, int y) { DragDrop(source, x, y); }))
    return;
  TrptDesignerWorkspace::WndProc(message);
}

void TDesignerWorkspace::DragOver(rtl::TObject* source, int x, int y, ui::TDragState state,
                                  bool& accept) {
  accept = false;
  if (FDisableUpdate || !FDesigner) return;
  if (state == ui::dsDragLeave) {
    FGuidePreview = -1;
    ClearLastView();
    HideInsertionMark();
    return;
  }
  // A ruler makes a guide.
  if (auto* ruler = dynamic_cast<TrptRuler*>(source)) {
    accept = RulerDragOver(ruler, x, y);
    return;
  }
  // The object under the pointer (the drag's moves do not reach the surface
  // as pointer moves).
  MouseMove({}, x, y);
  TrptInteractiveEventsParams params;
  SetDefaultEventParams(params);
  if (FLastObjectOver) {
    bool taken = false;
    if (FLastObjectOver->DragOver(source, x, y, ToRpt(state), taken, params) && taken) {
      if (FInsertion.ComponentClass) SetInsertion(nullptr, 0, 0, 0);
      FMode = dmDrag;
      if (params.Refresh) Repaint();
      accept = true;
      return;
    }
  }
  TrptDataTreeForm* tree = DataTreeOfSource(source);
  const bool reportPage = dynamic_cast<TrptReportPage*>(FPage) != nullptr;
  accept = tree && reportPage && FDesigner->CheckOp(drDontInsertObject) &&
           (!tree->GetFieldName(-1).isEmpty() || !tree->ActiveDS().isEmpty());
  if (!accept) {
    if (FMode == dmDrag) HideInsertionMark();
    return;
  }
  FMode = dmDrag;
  const bool insField = tree->InsFieldCB->Checked(), insCaption = tree->InsCaptionCB->Checked();
  if (!FInsertion.ComponentClass && (insField || insCaption || !tree->IsDataField())) {
    TrptDataSet* ds = nullptr;
    String field;
    if (TrptReport* report = FDesigner->Report())
      report->GetDatasetAndField(Inner(tree->GetFieldName(-1)), ds, field);
    int chars = 10;
    if (ds && !field.isEmpty()) {
      try {
        chars = ds->DisplayWidth(field);
      } catch (...) {
        chars = 10;
      }
    }
    chars = std::min(chars, 50);
    const Extended width = rtl::Round(chars * 8 / FGridX) * FGridX;
    SetInsertion(TrptMemoView::StaticClass(), width, FDesigner->GetDefaultObjectSize().Y, 0);
    FMode = dmDrag;
  }
  // The outline's top-left follows 8 pixels up and left of the pointer.
  MouseMove({}, x - 8, y - 8);
}

void TDesignerWorkspace::DragDrop(rtl::TObject* source, int x, int y) {
  if (FDisableUpdate || !FDesigner) return;
  if (auto* ruler = dynamic_cast<TrptRuler*>(source)) {
    RulerDrop(ruler, x, y);
    return;
  }
  TrptInteractiveEventsParams params;
  SetDefaultEventParams(params);
  if (FLastObjectOver && FMode == dmDrag && !FInsertion.ComponentClass &&
      FLastObjectOver->DragDrop(source, x, y, params)) {
    SetInsertion(nullptr, 0, 0, 0);
    FModifyFlag = params.Modified;
    FMouseDown = true;
    TrptDesignerWorkspace::MouseUp(ui::mbLeft, {}, x, y);
    CheckSelectionUpdated();
    SelectionChanged();
    return;
  }
  TrptDataTreeForm* tree = DataTreeOfSource(source);
  if (!tree) return;
  const bool insField = tree->InsFieldCB->Checked(), insCaption = tree->InsCaptionCB->Checked();
  if (!insField && !insCaption && tree->IsDataField()) {
    SetInsertion(nullptr, 0, 0, 0);
    return;
  }
  if (!DropFromDataTree(tree)) {
    SetInsertion(nullptr, 0, 0, 0);
    return;
  }
  FModifyFlag = true;
  FMouseDown = true;
  TrptDesignerWorkspace::MouseUp(ui::mbLeft, {}, x, y);
  SelectionChanged();
}

bool TDesignerWorkspace::DropFromDataTree(TrptDataTreeForm* tree) {
  TrptReport* report = FDesigner->Report();
  if (!report || !FPage || !FObjects) return false;
  const int count = std::max(tree->GetSelectionCount(), 1);
  // A field of a dataset the report does not hold has nothing to bind to:
  // the drop is refused before anything is made.
  if (tree->IsDataField())
    for (int i = 0; i < count; ++i) {
      TrptDataSet* ds = tree->GetDataSet(i);
      if (ds && !report->DataSets()->Find(ds)) {
        rptShowError(rptGetResources()->Get(QStringLiteral("dtDSNotInReport")));
        return false;
      }
    }
  const bool insField = tree->InsFieldCB->Checked(), insCaption = tree->InsCaptionCB->Checked();
  const bool dmp = dynamic_cast<TrptDMPPage*>(FPage) != nullptr;
  const rtl::TClassInfo* textClass =
      dmp ? TrptDMPMemoView::StaticClass() : TrptMemoView::StaticClass();
  const Extended pageWidth = FPage->Width();
  // What the drop makes becomes the selection; a drop that makes nothing
  // (a dataset's node alone) leaves the selection as it was.
  std::vector<TrptComponent*> made;

  // A data band per dataset node, under the dataset's name.
  struct BandOf {
    String Name;
    TrptDataBand* Band;
    bool Used;
  };
  std::vector<BandOf> bands;
  for (int i = count - 1; i >= 0; --i) {
    TrptDataSet* ds = tree->GetDataSet(i);
    if (!tree->GetFieldName(i).isEmpty() || !ds) continue;
    const rtl::TClassInfo* cls = DroppedBandClass(FPage->Report(), ds);
    auto* band = static_cast<TrptDataBand*>(TrptComponent::DesignCreate(cls, FPage, 0));
    band->CreateUniqueName();
    band->SetDataSet(ds);
    bands.push_back({ds->UserName(), band, false});
  }
  auto bandFor = [&](TrptDataSet* ds) -> BandOf* {
    if (!ds) return nullptr;
    for (BandOf& b : bands)
      if (b.Name == ds->UserName()) return &b;
    return nullptr;
  };

  TrptInsertion& ins = FInsertion;
  const Extended rowStart = ins.Left;
  TrptDesigner* comp = rptDesignerComp();
  for (int i = 0; i < count; ++i) {
    const String text = tree->GetFieldName(i);
    const String name = MakeObjectName(text);
    if (name.isEmpty() || text.isEmpty()) continue;
    auto* memo = static_cast<TrptCustomMemoView*>(TrptComponent::DesignCreate(textClass, FPage, 0));
    memo->SetName(UniqueName(report, name, name != QLatin1String("Memo")));
    memo->SetIndexTag(i + 1);
    TrptDataSet* ds = nullptr;
    String field;
    report->GetDatasetAndField(Inner(text), ds, field);
    if (ins.Left + ins.Width > pageWidth) {
      ins.Left = rowStart;
      ins.Top += insCaption ? 2 * ins.Height : ins.Height;
    }
    TrptComponent* last = nullptr;
    if (tree->IsDataField() && !insField) {
      delete memo;
      memo = nullptr;
    } else {
      memo->SetDataSet(ds);
      memo->SetDataField(field);
      if (!ds && field.isEmpty())
        memo->SetText(QLatin1Char('[') + (text.startsWith(QLatin1Char('<')) ? Inner(text) : text) +
                      QLatin1Char(']'));
      if (BandOf* b = bandFor(ds)) {
        b->Band->SetBounds(0, Round8(ins.Top), pageWidth, Round8(ins.Height));
        b->Used = true;
        memo->SetParent(b->Band);
        memo->SetAlign(baLeft);
        memo->SetBounds(Round8(ins.Left), 0, ins.Width, ins.Height);
      } else {
        memo->SetBounds(Round8(ins.Left), Round8(insCaption ? ins.Top + ins.Height : ins.Top),
                        Round8(ins.Width), Round8(ins.Height));
      }
      FObjects->Add(memo);
      made.push_back(memo);
      last = memo;
    }
    if (tree->IsDataField() && insCaption) {
      auto* caption =
          static_cast<TrptCustomMemoView*>(TrptComponent::DesignCreate(textClass, FPage, 0));
      caption->CreateUniqueName();
      caption->SetText(field);
      caption->SetBounds(Round8(ins.Left), Round8(ins.Top), Round8(ins.Width), Round8(ins.Height));
      FObjects->Add(caption);
      made.push_back(caption);
      last = caption;
    }
    ins.Left += ins.Width;
    if (comp && last) comp->OnInsertObject(last);
  }
  for (BandOf& b : bands) {
    if (!b.Used) {
      delete b.Band;
      continue;
    }
    FObjects->Add(b.Band);
    FitBandToObjects(b.Band);
  }
  SetInsertion(nullptr, 0, 0, 0);
  if (made.empty()) return false;
  FSelectedObjects->Clear();
  for (TrptComponent* c : made) FSelectedObjects->Add(c);
  return true;
}

}  // namespace rpt
