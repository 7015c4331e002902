// Binding objects to data fields: the drop-down field list of an object in
// a data band, and fields dropped from the designer's data tree onto an
// object or onto a master data band's caption.
#include <QListWidget>
#include <QPainter>
#include <QStyledItemDelegate>
#include <algorithm>
#include <vector>

#include "platform/graphics/canvas.h"
#include "platform/graphics/imglist.h"
#include "platform/rtl/rtlmath.h"
#include "platform/ui/application.h"
#include "platform/ui/forms.h"
#include "platform/ui/listbox.h"
#include "platform/ui/treeview.h"
#include "report/engine/report.h"
#include "report/model/databand.h"
#include "report/model/dataset.h"
#include "report/model/drawutils.h"
#include "report/model/memoview.h"
#include "report/model/resources.h"
#include "report/preview/inplaceeditors.h"
#include "report/widgets/reportdialogs.h"

namespace rpt {

namespace {

// Positions in the list that MainButtonImages returns. They must follow any reordering of that
// list.
constexpr int kFieldImage = 54;
constexpr int kDropOnObjectImage = 111;
constexpr int kDropOnBandImage = 112;

using rtl::RoundInt;

// The data band (at any depth) that holds the object, when it has a dataset.
TrptDataBand* DataBandOf(TrptComponent* c) {
  // The search starts at the parent, so a data band is not its own holder. A band without a
  // dataset does not end it, and an outer band that has one can still be found.
  for (TrptComponent* p = c ? c->Parent() : nullptr; p; p = p->Parent())
    if (auto* band = dynamic_cast<TrptDataBand*>(p); band && band->DataSet()) return band;
  return nullptr;
}

// The object's rectangle on the device the events come from.
TrptRect DeviceRect(TrptComponent* c, Extended offsetX, Extended offsetY, Extended scale) {
  // Each edge is rounded from its own exact position rather than adding a rounded width, so
  // objects that touch still touch on the device. With offset 10 and scale 1.25, an object at 1
  // with width 2 spans 11.25 to 13.75, rounded to 11 and 14, and a neighbour starting at 3 also
  // begins at 14.
  return rptMakeRect(rtl::Round(offsetX + scale * c->AbsLeft()),
                     rtl::Round(offsetY + scale * c->AbsTop()),
                     rtl::Round(offsetX + scale * (c->AbsLeft() + c->Width())),
                     rtl::Round(offsetY + scale * (c->AbsTop() + c->Height())));
}

// Each field with the field picture and its name two pixels after it.
class FieldItemDelegate : public QStyledItemDelegate {
 public:
  FieldItemDelegate(int height, QObject* parent) : QStyledItemDelegate(parent), FHeight(height) {}
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    // The fixed height matches the uniform item sizes set on the list, while the width still
    // follows the text.
    return QSize(QStyledItemDelegate::sizeHint(option, index).width(), FHeight);
  }
  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override {
    const bool selected = option.state & QStyle::State_Selected;
    const QPalette& pal = option.palette;
    painter->fillRect(option.rect, selected ? pal.highlight() : pal.base());
    int x = option.rect.left();
    // Without the image list or the picture, x stays at the left edge and the name is drawn there,
    // so the list remains usable.
    if (gfx::TImageList* images = rptGetResources()->MainButtonImages()) {
      gfx::TBitmap picture;
      if (images->GetBitmap(kFieldImage, picture)) {
        const QImage& image = picture.Image();
        painter->drawImage(x, option.rect.top() + (option.rect.height() - image.height()) / 2,
                           image);
        x += image.width();
      }
    }
    painter->setPen(selected ? pal.highlightedText().color() : pal.text().color());
    painter->drawText(
        QRect(x + 2, option.rect.top(), option.rect.right() - x - 2, option.rect.height()),
        Qt::AlignVCenter | Qt::AlignLeft, index.data().toString());
  }

 private:
  int FHeight;
};

// The tree's selected nodes, the last one selected first (the current node
// when the tree has no selection).
std::vector<ui::TTreeNode*> SelectedNodes(ui::TTreeView* tree) {
  std::vector<ui::TTreeNode*> nodes;
  for (int i = tree->SelectionCount() - 1; i >= 0; --i) nodes.push_back(tree->Selections(i));
  if (nodes.empty() && tree->Selected()) nodes.push_back(tree->Selected());
  return nodes;
}

// The dataset a node of the data tree holds (its fields carry it).
TrptDataSet* NodeDataSet(ui::TTreeNode* node) {
  return dynamic_cast<TrptDataSet*>(static_cast<rtl::TObject*>(node->Data()));
}

// The node of a dataset itself (its fields carry the same dataset as it):
// it names no field, so nothing is bound to it.
bool IsDataSetNode(ui::TTreeNode* node) {
  TrptDataSet* ds = NodeDataSet(node);
  // A field is told from its dataset by the parent: when the parent carries the same dataset, the
  // node is a field. A node with no dataset is not a dataset node either, so it passes the filters
  // and can be dropped by its text.
  return ds && !(node->Parent() && NodeDataSet(node->Parent()) == ds);
}

// An empty result stands for a node without a dataset, and the drop code branches on it. The
// report's own alias is preferred, with the dataset's user name as the fallback when the object is
// in no report.
String NodeAlias(TrptComponent* object, ui::TTreeNode* node) {
  TrptDataSet* ds = NodeDataSet(node);
  if (!ds) return String();
  if (auto* report = dynamic_cast<TrptReport*>(object->Report())) return report->GetAlias(ds);
  return ds->UserName();
}

}  // namespace

// ---------------------------------------------------------- data field ---

TrptInPlaceDataFiledEditor::~TrptInPlaceDataFiledEditor() {
  if (FPopupForm) {
    // The handler is detached first, since deleting the form would otherwise call PopupDestroyed,
    // which reports a finished edit from an editor that is being destroyed.
    FPopupForm->OnDestroy = nullptr;
    delete FPopupForm;
  }
}

TrptDataSet* TrptInPlaceDataFiledEditor::BandDataSet() const {
  TrptDataBand* band = DataBandOf(FComponent);
  return band ? band->DataSet() : nullptr;
}

void TrptInPlaceDataFiledEditor::InitializeUI(TrptInteractiveEventsParams& eventParams) {
  TrptInPlaceEditor::InitializeUI(eventParams);
  FModified = false;
  // The button is offered just when an enclosing band has a dataset, as there would be no fields
  // to list otherwise.
  FDrawDropDown = BandDataSet() != nullptr;
  FDRawDragDrop = false;
  if (FComponent) FRect = DeviceRect(FComponent, FOffsetX, FOffsetY, FScale);
}

void TrptInPlaceDataFiledEditor::FinalizeUI(TrptInteractiveEventsParams&) {
  // While the field list is open Locked is set, and the button has to stay drawn although the
  // mouse may have left the object.
  if (!Locked) FDrawDropDown = false;
  FDRawDragDrop = false;
}

// The side is 16 pixels at 96 DPI, scaled to the device and made even by dropping an odd pixel.
// Above 16 it is cut to the object's height: at 144 DPI it is 24, and an object 21 pixels high
// brings it to 21 and then 20. At 96 DPI it stays 16 even for a lower object.
int TrptInPlaceDataFiledEditor::ButtonSize() const {
  int s = RoundInt(16.0L * DevicePPI / 96);
  const int height = RoundInt(FRect.Bottom - FRect.Top);
  if (height < s && s > 16) s = height;
  return s - s % 2;
}

void TrptInPlaceDataFiledEditor::DrawCustomEditor(gfx::TCanvas* canvas, const TrptRect& rect) {
  if (!canvas) return;
  const int left = RoundInt(rect.Left), top = RoundInt(rect.Top);
  const int right = RoundInt(rect.Right), bottom = RoundInt(rect.Bottom);
  if (FDRawDragDrop) {
    if (gfx::TImageList* images = rptGetResources()->MainButtonImages())
      images->Draw(canvas, left - 10, top + (bottom - top - 5) / 2, kDropOnObjectImage);
    rptDrawPatternRect(*canvas, left + 1, top + 1, right - 1, bottom - 1, gfx::clGray);
  }
  if (!FDrawDropDown) return;
  const int s = ButtonSize();
  const gfx::TRect button{right - s, top + 2, right, top + 2 + s};
  // The edge grows with the button, one line at 16 pixels and two at 32, and is never less than
  // one.
  const int bevel = std::max(1, RoundInt(s / 16.0L));
  canvas->Brush()->SetStyle(gfx::bsSolid);
  canvas->Brush()->SetColor(gfx::clBtnFace);
  canvas->Pen()->SetStyle(gfx::psClear);
  canvas->FillRect(button);
  canvas->Pen()->SetStyle(gfx::psSolid);
  canvas->Pen()->SetWidth(1);
  const bool pressed = FDrawButton;
  // Each pass draws a frame one pixel further in: up the left side and along the top in one
  // colour, then down the right and back along the bottom in the other. Swapping the two colours
  // makes the button look pressed, and the arrow moves by a pixel to match.
  for (int i = 0; i < bevel; ++i) {
    canvas->Pen()->SetColor(pressed ? gfx::clBtnShadow : gfx::clBtnHighlight);
    canvas->MoveTo(button.Left + i, button.Bottom - 1 - i);
    canvas->LineTo(button.Left + i, button.Top + i);
    canvas->LineTo(button.Right - 1 - i, button.Top + i);
    canvas->Pen()->SetColor(pressed ? gfx::clBtnHighlight : gfx::clBtnShadow);
    canvas->LineTo(button.Right - 1 - i, button.Bottom - 1 - i);
    canvas->LineTo(button.Left + i, button.Bottom - 1 - i);
  }
  gfx::TRect arrow = button;
  if (pressed) {
    ++arrow.Left;
    ++arrow.Top;
    ++arrow.Right;
    ++arrow.Bottom;
  }
  rptDrawArrow(*canvas, arrow, gfx::clBlack, true);
}

bool TrptInPlaceDataFiledEditor::DoMouseDown(int x, int y, TrptMouseButton, TrptShiftState,
                                             TrptInteractiveEventsParams& eventParams) {
  if (!FPopupForm) {
    // Kept in the editor because the popup outlives this call and its event parameters; the finish
    // is reported when the popup is destroyed.
    OnFinishInPlace = eventParams.OnFinish;
    auto* sender = dynamic_cast<rtl::TComponent*>(eventParams.Sender);
    // The point comes relative to the rounded offsets; the rectangle has them.
    ShowPopup(sender ? sender : FOwner, FRect, x + RoundInt(FOffsetX), y + RoundInt(FOffsetY));
  }
  // True while a popup is open, whether this press opened it or it was there before.
  return FPopupForm != nullptr;
}

void TrptInPlaceDataFiledEditor::ShowPopup(rtl::TComponent* parent, const TrptRect& rect, int x,
                                           int y) {
  if (!FDrawDropDown || !FComponent) return;
  const int s = ButtonSize();
  const int right = RoundInt(rect.Right), top = RoundInt(rect.Top);
  if (x < right - s || x > right || y < top || y > top + s) return;
  TrptDataSet* ds = BandDataSet();
  ui::TWinControl* host = rptInPlaceEditorHost(parent);
  auto* form = new TrptPopupForm(parent);
  if (!ds) {
    delete form;
    return;
  }
  FPopupForm = form;
  FPopupDataSet = ds;
  FListBox = new ui::TListBox(form);
  FListBox->SetParent(form);
  FListBox->SetAlign(ui::alClient);
  auto* list = qobject_cast<QListWidget*>(FListBox->Widget());
  const int itemHeight = RoundInt(16.0L * DevicePPI / 96);
  if (list) {
    // A view does not own its delegate, so the list is given as the parent to free it.
    list->setItemDelegate(new FieldItemDelegate(itemHeight, list));
    list->setUniformItemSizes(true);
    // Clicks and activation, such as Enter, lead to the same choice. The list is the context
    // object of both connections, so they end with it.
    auto choose = [this](QListWidgetItem*) { ui::SafeCall([this] { ItemChosen(); }); };
    QObject::connect(list, &QListWidget::itemClicked, list, choose);
    QObject::connect(list, &QListWidget::itemActivated, list, choose);
  }
  ds->GetFieldList(*FListBox->Items());
  // The field the object is bound to now is selected at the start.
  if (auto* view = dynamic_cast<TrptView*>(FComponent))
    FListBox->SetItemIndex(FListBox->Items()->IndexOf(view->DataField()));
  const int width = RoundInt(140.0L * DevicePPI / 96);
  const int height = RoundInt(162.0L * DevicePPI / 96);
  // The list lines up with the object's right edge and opens just under the button, but does not
  // start left of the host's edge. At 96 DPI it is 140 wide, so a right edge of 200 gives 60 and
  // one of 100 gives 0. The limit applies before the move to screen coordinates.
  gfx::TPoint corner{std::max(0, right - width), top + 2 + s};
  if (host) corner = host->ClientToScreen(corner);
  form->SetBounds(corner.X, corner.Y, width, height);
  form->OnDestroy = [this](rtl::TObject*) { PopupDestroyed(); };
  form->Show();
  FListBox->SetFocus();
  // Holds the editor's state until PopupDestroyed releases it: FinalizeUI leaves the drop-down in
  // place, and the button is drawn pressed.
  Locked = true;
  FDrawButton = true;
}

void TrptInPlaceDataFiledEditor::ItemChosen() {
  if (!FListBox || !FPopupDataSet) return;
  const int index = FListBox->ItemIndex();
  if (index < 0) return;
  // The name is copied out of the list, as closing the popup ends the list it came from.
  const String field = FListBox->Items()->Get(index);
  auto bind = [&](TrptComponent* c) {
    if (auto* view = dynamic_cast<TrptView*>(c)) {
      view->SetDataSet(FPopupDataSet);
      view->SetDataField(field);
    }
  };
  bind(FComponent);
  if (Components)
    for (int i = 0; i < Components->Count(); ++i) {
      auto* c = dynamic_cast<TrptComponent*>(Components->Items(i));
      // The other selected objects follow only when they are of exactly the same class as the
      // edited one, which itself was bound above and is not bound twice.
      if (c && c != FComponent && FComponent && c->ClassType() == FComponent->ClassType()) bind(c);
    }
  // Set before closing, because PopupDestroyed passes this flag on as the outcome of the edit.
  FModified = true;
  FPopupForm->Close();
}

// The popup's state is cleared before the finish is reported, so a handler that comes back to this
// editor finds it unlocked and without a popup. Closing the list without a choice still asks for a
// refresh, to draw the button released, but reports no modification.
void TrptInPlaceDataFiledEditor::PopupDestroyed() {
  FPopupForm = nullptr;
  FListBox = nullptr;
  FPopupDataSet = nullptr;
  FDrawButton = false;
  Locked = false;
  DoFinishInPlace(FComponent, true, FModified);
}

bool TrptInPlaceDataFiledEditor::DoCustomDragOver(rtl::TObject* source, int, int, TrptDragState,
                                                  bool& accept,
                                                  TrptInteractiveEventsParams& eventParams) {
  auto* tree = dynamic_cast<ui::TTreeView*>(source);
  if (!dynamic_cast<TrptView*>(FComponent) || !tree) return false;
  // A dataset's node alone names nothing to bind the object to.
  const std::vector<ui::TTreeNode*> nodes = SelectedNodes(tree);
  // Also true for an empty list, so a drag with no node selected is refused as well.
  if (std::all_of(nodes.begin(), nodes.end(), IsDataSetNode)) return false;
  accept = true;
  FDRawDragDrop = true;
  eventParams.Refresh = true;
  return true;
}

// Binds the object to one field or, for a memo with several nodes, writes the fields as bracketed
// expressions. Nodes come from the tree itself, or one at a time from a TrptDropFieldEvent that a
// band sends to its children.
bool TrptInPlaceDataFiledEditor::DoCustomDragDrop(rtl::TObject* source, int, int,
                                                  TrptInteractiveEventsParams& eventParams) {
  std::vector<ui::TTreeNode*> nodes;
  if (auto* tree = dynamic_cast<ui::TTreeView*>(source)) {
    nodes = SelectedNodes(tree);
  } else if (auto* event = dynamic_cast<TrptDropFieldEvent*>(source)) {
    const std::vector<ui::TTreeNode*> all = SelectedNodes(event->Tree);
    // The index counts in the full selection, dataset nodes included, just as the band counted it.
    // It has to be resolved before those nodes are erased below.
    if (event->NodeIndex >= 0 && event->NodeIndex < int(all.size()))
      nodes.push_back(all[size_t(event->NodeIndex)]);
  }
  std::erase_if(nodes, IsDataSetNode);
  FDRawDragDrop = false;
  if (!FComponent || nodes.empty()) return false;
  auto* view = dynamic_cast<TrptView*>(FComponent);
  auto* memo = dynamic_cast<TrptCustomMemoView*>(FComponent);
  bool dropped = false;
  bool first = true;
  for (ui::TTreeNode* node : nodes) {
    eventParams.Refresh = true;
    eventParams.Modified = true;
    const String alias = NodeAlias(FComponent, node);
    if (!alias.isEmpty()) {
      // A single field is bound directly, memos included. With several nodes, a view that is not a
      // memo can take the first one alone, and the rest are ignored.
      if ((nodes.size() == 1 || (!memo && first)) && view) {
        view->SetDataSet(NodeDataSet(node));
        view->SetDataField(node->Text());
        return true;
      }
      if (memo) {
        // The old text is cleared once, at the first node, and later nodes append. Two fields Qty
        // and Price under the alias Orders give [Orders."Qty"][Orders."Price"]. The direct binding
        // is removed, as the fields are now named in the text.
        if (first) memo->SetText(String());
        memo->SetDataSet(nullptr);
        memo->SetDataField(String());
        memo->SetText(memo->Text() + u'[' + alias + u'.' + u'"' + node->Text() + u'"' + u']');
        dropped = true;
      }
    } else if (memo) {
      // A node without a dataset has no alias to put in front, so its text alone goes into the
      // brackets, as in [Total].
      if (first) memo->SetText(String());
      memo->SetDataSet(nullptr);
      memo->SetDataField(String());
      memo->SetText(memo->Text() + u'[' + node->Text() + u']');
      dropped = true;
    }
    first = false;
  }
  return dropped;
}

// ------------------------------------------------------------------ band ---

namespace {

// The band's caption strip on the device.
TrptRect CaptionStrip(TrptBand* band, Extended offsetX, Extended offsetY, Extended scale) {
  // The strip lies directly above the band, and its height is scaled like the rest: with offset 0,
  // a top of 100, a header of 18 and scale 2, it runs from 164 to 200.
  return rptMakeRect(offsetX + band->AbsLeft() * scale,
                     offsetY + (band->AbsTop() - band->FBandDesignHeader) * scale,
                     offsetX + (band->AbsLeft() + band->Width()) * scale,
                     offsetY + band->AbsTop() * scale);
}

}  // namespace

void TrptInPlaceBandEditor::FinalizeUI(TrptInteractiveEventsParams& eventParams) {
  // Read before the flag is cleared, so a repaint is asked for just when a highlight is on screen
  // and has to go.
  eventParams.Refresh = FDrawDragDrop;
  FDrawDragDrop = false;
}

void TrptInPlaceBandEditor::DrawCustomEditor(gfx::TCanvas* canvas, const TrptRect&) {
  auto* band = dynamic_cast<TrptBand*>(FComponent);
  if (!canvas || !band || !FDrawDragDrop) return;
  const TrptRect strip = CaptionStrip(band, FOffsetX, FOffsetY, FScale);
  if (gfx::TImageList* images = rptGetResources()->MainButtonImages())
    images->Draw(canvas, RoundInt(strip.Right / 2), RoundInt(strip.Top), kDropOnBandImage);
  rptDrawPatternRect(*canvas, RoundInt(strip.Left), RoundInt(strip.Top), RoundInt(strip.Right),
                     RoundInt(strip.Bottom), gfx::clGray);
}

bool TrptInPlaceBandEditor::DoCustomDragOver(rtl::TObject* source, int x, int y, TrptDragState,
                                             bool& accept,
                                             TrptInteractiveEventsParams& eventParams) {
  auto* band = dynamic_cast<TrptBand*>(FComponent);
  if (!band || !dynamic_cast<ui::TTreeView*>(source)) return false;
  const TrptRect strip = CaptionStrip(band, FOffsetX, FOffsetY, FScale);
  // The side edges are excluded and the top and bottom edges are included.
  accept = x > strip.Left && x < strip.Right && y >= strip.Top && y <= strip.Bottom;
  FDrawDragDrop = accept;
  // Asked for on refusal too, so that a highlight from an earlier position disappears once the
  // pointer leaves the strip.
  eventParams.Refresh = true;
  return accept;
}

bool TrptInPlaceBandEditor::DoCustomDragDrop(rtl::TObject* source, int x, int y,
                                             TrptInteractiveEventsParams& eventParams) {
  auto* band = dynamic_cast<TrptBand*>(FComponent);
  auto* tree = dynamic_cast<ui::TTreeView*>(source);
  FDrawDragDrop = false;
  if (!band || !tree) return false;
  // The n-th selected node goes to the object numbered n, as the objects of
  // a drop onto the page are numbered; a dataset's own node binds nothing.
  const std::vector<ui::TTreeNode*> nodes = SelectedNodes(tree);
  bool any = false;
  for (size_t i = 0; i < nodes.size(); ++i) {
    // Skipped nodes still use up their number, because i runs over the whole selection. Closing
    // the gaps would pair the later fields with the wrong objects.
    if (IsDataSetNode(nodes[i]) || NodeAlias(band, nodes[i]).isEmpty()) continue;
    any = true;
    // The list has the last selected node first, so numbers count down: of three nodes, index 0
    // goes to the object numbered 3 and index 2 to number 1.
    const rtl::Int64 place = rtl::Int64(nodes.size() - i);
    for (TrptComponent* child : band->Objects().List()) {
      if (child->IndexTag() != place) continue;
      // The event lives on the stack for this one call and carries the index into the same
      // selection list, from which the child's editor picks its node. The first child with the
      // number takes it, and the search stops there.
      TrptDropFieldEvent event(tree, int(i));
      child->DragDrop(&event, x, y, eventParams);
      break;
    }
  }
  eventParams.Refresh = true;
  // Tells that at least one node named a field, whether or not a child with its number was found.
  return any;
}

}  // namespace rpt
