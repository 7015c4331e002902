/*
 * Puts a flat look on Qt's combo box: the base control takes over the paint event, draws frame,
 * button and arrow itself, and lays out the edit field beside them. Typed text is completed
 * against the items after Qt has finished with the key. The font list builds on that: PPIChanged
 * loads its pictures, PopulateList fills the rows, and a change of selection runs through Change
 * and ChooseFont, which moves the font to the top and stores the recent ones. Numused, the index
 * of the last recent row, ties filling, choosing, storing and drawing together. A separate control
 * sets a button inside a simple combo field.
 */
#include "report/widgets/rptcombobox.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QScreen>
#include <QSignalBlocker>
#include <QStyledItemDelegate>
#include <algorithm>
#include <cmath>

#include "platform/graphics/canvas.h"
#include "platform/graphics/fonts.h"
#include "platform/rtl/custominifile.h"
#include "platform/rtl/published.h"
#include "platform/ui/application.h"
#include "platform/ui/buttons.h"
#include "platform/ui/extctrls.h"
#include "platform/ui/forms.h"
#include "platform/ui/qtglue.h"
#include "report/model/drawutils.h"
#include "report/widgets/baseform.h"
#include "report/widgets/windowppi.h"

namespace rpt {

namespace {
// Gives null when the control's widget is absent or is not a QComboBox, so callers test the result
// before using it.
QComboBox* Box(const ui::TControl* c) { return qobject_cast<QComboBox*>(c->Widget()); }
const char* const kMRUSection = "MRUFont";
// Recent fonts take rows 0 to 4, so Numused runs from -1 (none) to 4 (full).
constexpr int kMRUCount = 5;
// The font type is stored on the item itself under this role, so it moves with the row when others
// are inserted or removed above it.
constexpr int kTypeRole = Qt::UserRole + 1;
}  // namespace

// ---------------------------------------------------------- free functions --

gfx::TColor Blend(gfx::TColor c1, gfx::TColor c2, int a) {
  c1 = gfx::ColorToRGB(c1);
  c2 = gfx::ColorToRGB(c2);
  // The scale switches at 100: a = 30 means 30 of 100, while a = 100 already means 100 of 1000, a
  // tenth of c1.
  const int s = a < 100 ? 100 : 1000;
  // Adding s / 2 before the division rounds to the nearest value. With a = 30, x = 0 and y = 255
  // this is (0 + 17850 + 50) / 100 = 179.
  auto mix = [&](int x, int y) { return (x * a + y * (s - a) + s / 2) / s; };
  return gfx::RGB(mix(gfx::GetRValue(c1), gfx::GetRValue(c2)),
                  mix(gfx::GetGValue(c1), gfx::GetGValue(c2)),
                  mix(gfx::GetBValue(c1), gfx::GetBValue(c2)));
}

// The canvas keeps this solid brush afterwards, and PaintFlat relies on that when it fills the
// arrow.
void FillButton(gfx::TCanvas* canvas, const gfx::TRect& rect, gfx::TColor color) {
  canvas->Brush()->SetStyle(gfx::bsSolid);
  canvas->Brush()->SetColor(color);
  canvas->FillRect(rect);
}

// QFontMetrics::height is ascent plus descent, without the leading between lines. The list rows
// take their height from it.
int rptGetFontHeight(const gfx::TFont* font) { return QFontMetrics(gfx::ToQFont(*font)).height(); }

namespace {

// Items of one height, or drawn by the combo box itself.
class TComboItemDelegate : public QStyledItemDelegate {
 public:
  using Painter = std::function<void(gfx::TCanvas*, int, const gfx::TRect&, bool)>;
  // The height is passed as a function and asked for at each size hint, so rows follow a later
  // font change. An empty `paint` leaves the drawing to Qt.
  TComboItemDelegate(QObject* parent, std::function<int()> height, Painter paint)
      : QStyledItemDelegate(parent), FHeight(std::move(height)), FPaint(std::move(paint)) {}
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QSize s = QStyledItemDelegate::sizeHint(option, index);
    s.setHeight(FHeight());
    return s;
  }
  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override {
    if (!FPaint) {
      QStyledItemDelegate::paint(painter, option, index);
      return;
    }
    const QRect r = option.rect;
    // QRect::right() and bottom() name the last pixel inside, while the canvas rectangle ends one
    // past it: a row 100 wide from 0 has right() 99 and becomes 0 to 100.
    gfx::TQtCanvas canvas(painter, gfx::Rect(r.left(), r.top(), r.right() + 1, r.bottom() + 1));
    ui::SafeCall([&] {
      FPaint(&canvas, index.row(), gfx::Rect(r.left(), r.top(), r.right() + 1, r.bottom() + 1),
             option.state.testFlag(QStyle::State_Selected));
    });
  }

 private:
  std::function<int()> FHeight;
  Painter FPaint;
};

// The outline takes its colour from the brush, not from the pen.
void Frame(gfx::TCanvas& c, const gfx::TRect& r, gfx::TColor color) {
  c.Brush()->SetStyle(gfx::bsSolid);
  c.Brush()->SetColor(color);
  c.FrameRect(r);
}

}  // namespace

// ------------------------------------------------------ TrptCustomComboBox --

RTL_CLASS_INFO(TrptCustomComboBox, ui::TComboBox)
void TrptCustomComboBox::DescribeClass(rtl::TClassBuilder<TrptCustomComboBox>& c) {
  c.Property("ListWidth", &TrptCustomComboBox::ListWidth, &TrptCustomComboBox::SetListWidth)
      .Default(0);
  c.Property("ReadOnly", &TrptCustomComboBox::ReadOnly, &TrptCustomComboBox::SetReadOnly)
      .Default(false);
  c.Property("SolidBorder", &TrptCustomComboBox::SolidBorder, &TrptCustomComboBox::SetSolidBorder)
      .Default(false);
}

TrptCustomComboBox::TrptCustomComboBox(rtl::TComponent* owner) : ui::TComboBox(owner) {
  SetStyle(ui::csDropDown);
  SetWidth(100);
  FCurrentPPI = rptGetWindowPPI(this);
  // The width is 11 pixels at rptBasePPI. At one and a half times that resolution, 16.5 rounds to
  // 17.
  FButtonWidth = int(std::lround(11.0 * FCurrentPPI / rptBasePPI));
  if (QComboBox* w = Box(this)) {
    w->setItemDelegate(new TComboItemDelegate(
        w, [this] { return rptGetFontHeight(Font()); }, nullptr));
    if (QLineEdit* edit = w->lineEdit()) {
      edit->installEventFilter(w);  // focus changes repaint the frame
      // After the edit field has finished with the key (it would undo a
      // text set while it handles one); a text typed on meanwhile wins.
      QObject::connect(edit, &QLineEdit::textEdited, w, [this, edit](const QString& text) {
        // The call waits in the event queue. If "a" and "b" come quickly, the call for "a" finds
        // "ab" in the field and does nothing. textEdited reports the user's edits but not setText,
        // so the completion does not start itself again.
        QMetaObject::invokeMethod(
            edit,
            [this, edit, text] {
              if (edit->text() == text) ui::SafeCall([&] { EditTyped(text); });
            },
            Qt::QueuedConnection);
      });
    }
    w->setMouseTracking(true);
    // The control completes typed text itself.
    w->setCompleter(nullptr);
  }
}

TrptCustomComboBox::~TrptCustomComboBox() = default;

// The flag is kept even without an edit field. It stops typing, not the choice of an item from the
// list.
void TrptCustomComboBox::SetReadOnly(bool value) {
  FReadOnly = value;
  if (QComboBox* w = Box(this))
    if (QLineEdit* edit = w->lineEdit()) edit->setReadOnly(value);
}

void TrptCustomComboBox::SetSolidBorder(bool value) {
  FSolidBorder = value;
  Invalidate();
}

void TrptCustomComboBox::SetEditOffset(int value) {
  FEditOffset = value;
  PlaceEdit();
}

bool TrptCustomComboBox::Hot() const {
  QComboBox* w = Box(this);
  if (!w) return false;
  return DroppedDown() || (w->lineEdit() && w->lineEdit()->hasFocus()) || msMouseInControl;
}

// The button is FButtonWidth + 2 wide and leaves the outer frame free. In a control 100 wide with
// a button width of 11 it runs from 86 to 99.
gfx::TRect TrptCustomComboBox::ButtonRect() const {
  return gfx::Rect(Width() - FButtonWidth - 3, 1, Width() - 1, Height() - 1);
}

void TrptCustomComboBox::PlaceEdit() {
  QComboBox* w = Box(this);
  if (!w || !w->lineEdit()) return;
  // The field ends two pixels before the button. With width 100, offset 12 and button width 11 it
  // starts at 15 and is 69 wide, so it ends at 84 and the button begins at 86. The lower bound of
  // 0 keeps a very small control from giving a negative size.
  w->lineEdit()->setGeometry(FEditOffset + 3, 3,
                             std::max(Width() - FButtonWidth - FEditOffset - 8, 0),
                             std::max(Height() - 6, 0));
}

void TrptCustomComboBox::Resize() {
  ui::TComboBox::Resize();
  CheckPPI();
}

void TrptCustomComboBox::EditPlaced() { PlaceEdit(); }

// Called after a resize and after a resolution message. The comparison makes repeated calls
// harmless, which matters because PPIChanged scales the list width from its current value.
void TrptCustomComboBox::CheckPPI() {
  const int ppi = rptGetWindowPPI(this);
  if (ppi == FCurrentPPI) return;
  const int old = FCurrentPPI;
  // Stored before the virtual call, so that overrides already see the new value in CurrentPPI.
  FCurrentPPI = ppi;
  PPIChanged(ppi, old);
}

void TrptCustomComboBox::PPIChanged(int newPPI, int oldPPI) {
  // Computed from the base width and not from the current one, so rounding does not add up over
  // several changes.
  FButtonWidth = int(std::lround(11.0 * newPPI / rptBasePPI));
  // A list width of 200 going from 96 to 144 becomes 300. A width of 0, which stands for the
  // control's own width, stays 0, and equal resolutions leave the width as it is.
  if (oldPPI > 0) FListWidth = int(std::lround(double(FListWidth) * newPPI / oldPPI));
  PlaceEdit();
}

void TrptCustomComboBox::WndProc(ui::TMessage& message) {
  ui::TComboBox::WndProc(message);
  if (message.Msg == WM_DPICHANGED_AFTERPARENT) CheckPPI();
}

void TrptCustomComboBox::EditTyped(const String& text) {
  QComboBox* w = Box(this);
  QLineEdit* edit = w ? w->lineEdit() : nullptr;
  if (!edit) return;
  // Completes to the first item that begins with the text typed.
  const int found = text.isEmpty() ? -1 : w->findText(text, Qt::MatchStartsWith);
  if (found >= 0) {
    const int typed = int(text.size());
    SetItemIndex(found);
    edit->setText(w->itemText(found));
    // The added part is selected so that the next key replaces it: "Ar" completed to "Arial"
    // selects 3 characters from position 2. This has to follow setText, which drops the selection.
    edit->setSelection(typed, int(w->itemText(found).size()) - typed);
    return;
  }
  // Otherwise the selected item's text stays, with the selection as it was.
  const int start = edit->selectionStart() >= 0 ? edit->selectionStart() : edit->cursorPosition();
  // Position and length are read before setText below clears them.
  const int length = int(edit->selectedText().size());
  // With no item selected the field becomes empty.
  edit->setText(ItemIndex() >= 0 ? w->itemText(ItemIndex()) : String());
  // The restored text can be shorter than the typed one, so the start is limited to its length.
  edit->setSelection(std::min(start, int(edit->text().size())), length);
}

// Paint ends here, so the base class does not draw its own look over the flat one. Enter and Leave
// only note the mouse and still go on to the base class.
bool TrptCustomComboBox::HandleEvent(QEvent* event) {
  switch (event->type()) {
    case QEvent::Paint:
      PaintFlat();
      return true;
    case QEvent::Enter:
      msMouseInControl = true;
      Invalidate();
      break;
    case QEvent::Leave:
      msMouseInControl = false;
      Invalidate();
      break;
    default:
      break;
  }
  return ui::TComboBox::HandleEvent(event);
}

// Paints from back to front: background, frames, button, separator, arrow, then the picture strip.
// Later steps cover parts of earlier ones, so the order matters.
void TrptCustomComboBox::PaintFlat() {
  QComboBox* w = Box(this);
  if (!w) return;
  QPainter painter(w);
  gfx::TQtCanvas canvas(&painter, ClientRect());
  gfx::TCanvas& c = canvas;
  const gfx::TRect r = ClientRect();
  const gfx::TRect button = ButtonRect();
  const bool hot = Hot();
  if (!Enabled()) {
    FillButton(&c, r, gfx::clBtnFace);
    Frame(c, r, gfx::clBtnShadow);
  } else {
    FillButton(&c, r, Color());
    Frame(c, r, hot || FSolidBorder ? gfx::clHighlight : gfx::clBtnFace);
    Frame(c, gfx::Rect(r.Left + 1, r.Top + 1, r.Right - 1, r.Bottom - 1), gfx::clWindow);
    // A third ring around the field area; it stops at the button's left edge.
    Frame(c, gfx::Rect(r.Left + 2, r.Top + 2, button.Left, r.Bottom - 2), gfx::clWindow);
    gfx::TColor fill = gfx::clBtnFace, separator = gfx::clWindow;
    if (DroppedDown()) {
      fill = Blend(gfx::clHighlight, gfx::clWindow, 50);
      separator = gfx::clHighlight;
    } else if (hot) {
      fill = Blend(gfx::clHighlight, gfx::clWindow, 30);
      separator = gfx::clHighlight;
    }
    FillButton(&c, button, fill);
    // At rest a frame in the window colour sets the button off from the border. While hot, the
    // fill reaches the edges of its rectangle.
    if (!hot) Frame(c, button, gfx::clWindow);
    c.Pen()->SetColor(separator);
    c.MoveTo(button.Left, button.Top);
    c.LineTo(button.Left, button.Bottom);
  }
  // The arrow.
  const gfx::TColor arrow = !Enabled()      ? gfx::clGrayText
                            : DroppedDown() ? gfx::clCaptionText
                                            : gfx::clBtnText;
  // The triangle is 6 wide and 3 high with its tip down. For a button from 86 to 99, cx is 92 and
  // the arrow spans 89 to 95.
  const int cx = (button.Left + button.Right) / 2, cy = (button.Top + button.Bottom) / 2;
  c.Pen()->SetColor(arrow);
  c.Brush()->SetColor(arrow);
  c.Polygon({gfx::Point(cx - 3, cy - 1), gfx::Point(cx + 3, cy - 1), gfx::Point(cx, cy + 2)});
  // This strip is the space PlaceEdit leaves free, as the field starts at FEditOffset + 3.
  if (FEditOffset > 0) DrawEditOffset(&c, gfx::Rect(3, 3, FEditOffset + 3, r.Bottom - 3));
}

void TrptCustomComboBox::ListShown(QWidget* popup) {
  QComboBox* w = Box(this);
  if (!w || !popup) return;
  // An empty list has no row to measure and sizeHintForRow gives -1, so the font height is the
  // lower bound.
  const int itemHeight = std::max(w->view()->sizeHintForRow(0), rptGetFontHeight(Font()));
  const int count = std::min(DropDownCount(), ItemCount());
  // 8 rows of 15 pixels give 8 x 15 + 2 = 122. An empty list still gets the height of one row.
  const int height = count > 0 ? count * itemHeight + 2 : itemHeight + 2;
  const int width = FListWidth > 0 ? FListWidth : Width();
  QPoint at = w->mapToGlobal(QPoint(0, Height()));
  const QScreen* screen = w->screen();
  // Without a screen the limit equals the list's lower edge, so the test below fails and the list
  // opens downwards.
  const int screenBottom = screen ? screen->geometry().bottom() + 1 : at.y() + height;
  FUpDropdown = at.y() + height > screenBottom;
  // Moves the list up so that it ends at the control's top. With the control at 900, 21 high, and
  // a list of 182 on a screen ending at 1080, 921 + 182 passes the edge and the list starts at 921
  // - 21 - 182 = 718.
  if (FUpDropdown) at.setY(at.y() - Height() - height);
  popup->setGeometry(at.x(), at.y(), width, height);
  Invalidate();
}

void TrptCustomComboBox::CloseUp() {
  ui::TComboBox::CloseUp();
  // The button shows hot again after the list closes.
  msMouseInControl = true;
  Invalidate();
}

RTL_CLASS_INFO(TrptComboBox, TrptCustomComboBox)
void TrptComboBox::DescribeClass(rtl::TClassBuilder<TrptComboBox>& c) {
  c.Property("DropDownCount", &TrptComboBox::DropDownCount, &TrptComboBox::SetDropDownCount)
      .Default(8);
  c.Property("ItemIndex", &TrptComboBox::ItemIndex, &TrptComboBox::SetItemIndex).Default(-1);
}

// ---------------------------------------------------------- TrptFontPreview --

RTL_CLASS_INFO(TrptFontPreview, ui::TCustomControl)
void TrptFontPreview::DescribeClass(rtl::TClassBuilder<TrptFontPreview>&) {}

TrptFontPreview::TrptFontPreview(rtl::TComponent* owner) : ui::TCustomControl(owner) {
  // A window without a parent widget, so its position is in screen coordinates. It takes neither
  // focus nor activation, which leaves the keyboard with the open list.
  auto* w = new QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus |
                                     Qt::WindowStaysOnTopHint);
  w->setAttribute(Qt::WA_ShowWithoutActivating);
  SetWidget(w);
  SetBounds(0, 0, 200, 50);
  SetVisible(false);
  FPanel = new ui::TPanel(this);
  FPanel->SetParent(this);
  FPanel->SetAlign(ui::alClient);
  FPanel->SetColor(gfx::clWindow);
  FPanel->SetBevelOuter(ui::bvNone);
  FPanel->SetBevelInner(ui::bvNone);
  FPanel->SetBorderWidth(1);
  FPanel->Font()->SetColor(gfx::clWindowText);
  FPanel->Font()->SetSize(18);
}

TrptFontPreview::~TrptFontPreview() = default;

// The same string serves as font name and as caption, so the name appears in its own typeface.
void TrptFontPreview::ShowFont(const String& name) {
  FPanel->Font()->SetName(name);
  FPanel->SetCaption(name);
}

// --------------------------------------------------------- TrptFontComboBox --

const String TrptFontComboBox::DefaultRegKey = QStringLiteral("\\Software\\Dezo Radorud\\MRUFont");

RTL_CLASS_INFO(TrptFontComboBox, TrptCustomComboBox)
void TrptFontComboBox::DescribeClass(rtl::TClassBuilder<TrptFontComboBox>& c) {
  c.Property("MRURegKey", &TrptFontComboBox::MRURegKey, &TrptFontComboBox::SetMRURegKey);
  c.Property("ShowMRU", &TrptFontComboBox::ShowMRU, &TrptFontComboBox::SetShowMRU).Default(true);
  c.Property("OnClick", &TrptFontComboBox::OnClick);
}

namespace {
// The small pictures in front of TrueType and device fonts.
std::unique_ptr<gfx::TBitmap> FontTypePicture(bool trueType) {
  // Drawn afresh at 12 by 12 pixels on a transparent ground; LoadPictures then scales the result.
  QImage image(12, 12, QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  QPainter p(&image);
  QFont f(QStringLiteral("Liberation Serif"));
  f.setPixelSize(11);
  f.setBold(true);
  p.setFont(f);
  if (trueType) {
    p.setPen(QColor(128, 128, 128));
    p.drawText(QRect(0, 0, 9, 12), Qt::AlignCenter, QStringLiteral("T"));
    p.setPen(QColor(0, 0, 0));
    p.drawText(QRect(3, 1, 9, 11), Qt::AlignCenter, QStringLiteral("T"));
  } else {
    p.fillRect(QRect(1, 4, 10, 6), QColor(96, 96, 96));
    p.fillRect(QRect(3, 1, 6, 4), QColor(255, 255, 255));
    p.setPen(QColor(0, 0, 0));
    p.drawRect(QRect(3, 1, 5, 3));
  }
  // The painter has to let go of the image before it is handed on.
  p.end();
  auto picture = std::make_unique<gfx::TBitmap>();
  picture->FromImage(image);
  return picture;
}
}  // namespace

TrptFontComboBox::TrptFontComboBox(rtl::TComponent* owner)
    : TrptCustomComboBox(owner), FRegKey(DefaultRegKey) {
  rpFontViewForm = new TrptFontPreview(this);
  if (QComboBox* w = Box(this)) {
    // Replaces the plain delegate of the base constructor with one that draws through
    // DrawFontItem. The rows are at least one pixel higher than the picture. The null test covers
    // a size asked for before the pictures are loaded.
    w->setItemDelegate(new TComboItemDelegate(
        w,
        [this] {
          return std::max(rptGetFontHeight(Font()), FTrueTypeBMP ? FTrueTypeBMP->Height() + 1 : 0);
        },
        [this](gfx::TCanvas* c, int index, const gfx::TRect& r, bool selected) {
          DrawFontItem(c, index, r, selected);
        }));
    // Moving through the open list updates the preview without changing the selection.
    QObject::connect(w, qOverload<int>(&QComboBox::highlighted), w,
                     [this](int index) { ui::SafeCall([=, this] { ShowPreviewOf(index); }); });
  }
  // The base constructor cannot reach this class's override, so the first call is made here. Equal
  // values leave the list width alone but load the pictures and set the offset.
  PPIChanged(CurrentPPI(), CurrentPPI());
  // No storage is set yet, so this first filling has no recent fonts.
  PopulateList();
}

TrptFontComboBox::~TrptFontComboBox() = default;

void TrptFontComboBox::SetMRURegKey(const String& value) {
  FRegKey = value.isEmpty() ? DefaultRegKey : value;
}

// Takes ownership and frees the storage set before. The recent fonts in it show up at the next
// PopulateList.
void TrptFontComboBox::SetIniFile(std::unique_ptr<rtl::TCustomIniFile> value) {
  FIni = std::move(value);
}

// An index outside the list, such as -1 for no selection, gives 0, which means no picture.
int TrptFontComboBox::FontType(int index) const {
  QComboBox* w = Box(this);
  return w && index >= 0 && index < w->count() ? w->itemData(index, kTypeRole).toInt() : 0;
}

// Signals are blocked because an insertion can move the current index, and that must not pass for
// a choice by the user. Callers have checked that the widget exists.
void TrptFontComboBox::InsertItem(int index, const String& name, int type) {
  QComboBox* w = Box(this);
  const QSignalBlocker block(w);
  w->insertItem(index, name);
  w->setItemData(index, type, kTypeRole);
}

// Both pictures are made new before scaling, so repeated resolution changes do not blur them step
// by step.
void TrptFontComboBox::LoadPictures(int ppi) {
  FTrueTypeBMP = FontTypePicture(true);
  FDeviceBMP = FontTypePicture(false);
  rptScaleBitmapToPPI(*FTrueTypeBMP, ppi);
  rptScaleBitmapToPPI(*FDeviceBMP, ppi);
}

void TrptFontComboBox::PPIChanged(int newPPI, int oldPPI) {
  TrptCustomComboBox::PPIChanged(newPPI, oldPPI);
  LoadPictures(newPPI);
  SetDropDownCount(12);
  // Needs the scaled picture, so it comes after LoadPictures. It also places the edit field again,
  // now with the right offset.
  SetEditOffset(FTrueTypeBMP->Width());
  SetReadOnly(true);
}

void TrptFontComboBox::FontChanged() {
  TrptCustomComboBox::FontChanged();
  // Row heights depend on the font, so the view has to lay out its rows anew.
  if (QComboBox* w = Box(this)) w->view()->doItemsLayout();
}

void TrptFontComboBox::PopulateList() {
  QComboBox* w = Box(this);
  if (!w) return;
  const String keep = Text();
  // Keeps Change from treating the rebuilding as a choice. The small guard object clears the flag
  // on leaving the method, also after an exception.
  FUpdate = true;
  struct Reset {
    bool& Flag;
    ~Reset() { Flag = false; }
  } reset{FUpdate};
  // The screen's families, sorted and once each, with their type.
  QStringList families = QFontDatabase::families();
  families.sort(Qt::CaseInsensitive);
  families.removeDuplicates();
  {
    const QSignalBlocker block(w);
    w->clear();
  }
  for (const String& family : families)
    InsertItem(w->count(), family, QFontDatabase::isSmoothlyScalable(family) ? rptTrueTypeFont : 0);
  Numused = -1;
  if (FShowMRU && FIni) {
    const String section = QString::fromLatin1(kMRUSection);
    // Counts down because each font goes in at row 0, so Font0 is inserted last and ends on top.
    // With A in Font0, B in Font2 and the rest empty, B goes in first, then A above it, and
    // Numused ends at 1. The fonts also keep their rows in the sorted part.
    for (int n = kMRUCount - 1; n >= 0; --n) {
      const String fontKey = QStringLiteral("Font%1").arg(n);
      const String typeKey = QStringLiteral("FontType%1").arg(n);
      const String name = FIni->ReadString(section, fontKey, String());
      const int at = name.isEmpty() ? -1 : int(families.indexOf(name));
      if (at >= 0) {
        InsertItem(0, name, FIni->ReadInteger(section, typeKey, 0));
        ++Numused;
      } else {
        // A font that is gone is forgotten.
        FIni->WriteString(section, fontKey, String());
        FIni->WriteInteger(section, typeKey, 0);
      }
    }
  }
  // Selects the former text again. If it is no longer in the list, the selection and the field are
  // cleared.
  const int index = IndexOf(keep);
  SetItemIndex(index);
  if (index < 0) SetText(String());
}

void TrptFontComboBox::Loaded() {
  TrptCustomComboBox::Loaded();
  // The constructor filled the list before the stored properties were read; this filling respects
  // them.
  PopulateList();
}

void TrptFontComboBox::Change() {
  if (FUpdate || IsLoading()) return;
  ui::TComboBox::Change();
  // Comes before OnClick, so handlers see the list already rearranged.
  ChooseFont(ItemIndex());
  OnClick(this);
}

void TrptFontComboBox::ChooseFont(int index) {
  rpFontViewForm->Hide();
  QComboBox* w = Box(this);
  if (!w) return;
  // Row 0 needs no move, and -1 means nothing is selected.
  if (index != -1 && index != 0 && FShowMRU && index < w->count()) {
    // Name and type are copied first, because the rows shift below.
    const String name = w->itemText(index);
    const int type = FontType(index);
    // Recent rows stand above the sorted ones, so the first match tells whether the font is
    // already recent. With A, B recent and A, B, C, D below, C is first found at row 4, beyond
    // Numused = 1, and is new; B is found at row 1 and is not.
    const int first = w->findText(name, Qt::MatchFixedString | Qt::MatchCaseSensitive);
    if (first > Numused) {
      InsertItem(0, name, type);
      if (Numused == kMRUCount - 1) {
        const QSignalBlocker block(w);
        // With five recent fonts the insertion made six, in rows 0 to 5. Row 5 holds the oldest,
        // which goes, and Numused stays at 4.
        w->removeItem(kMRUCount);
      } else {
        ++Numused;
      }
    } else {
      const QSignalBlocker block(w);
      // The old recent row goes before the new one is put on top, so the number of recent fonts
      // stays the same.
      w->removeItem(first);
      InsertItem(0, name, type);
    }
    // The rows have shifted, so the selection is set to the font's new place at the top.
    SetItemIndex(0);
  }
  WriteMRU();
}

// Writes five slots each time; those beyond Numused are blanked so that old entries do not come
// back at the next filling.
void TrptFontComboBox::WriteMRU() {
  if (!FIni) return;
  const String section = QString::fromLatin1(kMRUSection);
  QComboBox* w = Box(this);
  for (int i = 0; i < kMRUCount; ++i) {
    const bool used = i <= Numused;
    FIni->WriteString(section, QStringLiteral("Font%1").arg(i), used ? w->itemText(i) : String());
    FIni->WriteInteger(section, QStringLiteral("FontType%1").arg(i), used ? FontType(i) : 0);
  }
}

void TrptFontComboBox::DropDown() {
  TrptCustomComboBox::DropDown();
  QComboBox* w = Box(this);
  // A recent font selected: the list opens at its top.
  if (w && ItemIndex() >= 0 && ItemIndex() < kMRUCount) w->view()->scrollToTop();
}

void TrptFontComboBox::ListShown(QWidget* popup) {
  // Has to run first, as it decides whether the list opens upwards, which UpDropdown is asked for
  // below.
  TrptCustomComboBox::ListShown(popup);
  QComboBox* w = Box(this);
  if (!w) return;
  // Beside the combo box's bottom-right corner, or left of it near the
  // screen's edge; level with its top when the list opens upwards.
  const QPoint corner = w->mapToGlobal(QPoint(Width() + 1, Height()));
  int x = corner.x(), y = corner.y();
  const QScreen* screen = w->screen();
  // Without a screen a very large area stands in, so the preview stays on the right.
  const QRect area = screen ? screen->geometry() : QRect(0, 0, 1 << 20, 1 << 20);
  // With the corner at 1800, a preview 200 wide and a screen 1920 wide, 2000 passes the edge and
  // the preview moves to the left of the control.
  if (x + rpFontViewForm->Width() > area.right() + 1)
    x = w->mapToGlobal(QPoint(0, 0)).x() - rpFontViewForm->Width();
  if (UpDropdown()) y = w->mapToGlobal(QPoint(0, 0)).y() - rpFontViewForm->Height();
  rpFontViewForm->SetBounds(x, y, rpFontViewForm->Width(), rpFontViewForm->Height());
  // The preview gets its font before it becomes visible, so it does not flash the previous one.
  ShowPreviewOf(ItemIndex());
  rpFontViewForm->Show();
}

void TrptFontComboBox::CloseUp() {
  rpFontViewForm->Hide();
  TrptCustomComboBox::CloseUp();
}

// An index outside the list leaves the last font in the preview.
void TrptFontComboBox::ShowPreviewOf(int index) {
  QComboBox* w = Box(this);
  if (w && index >= 0 && index < w->count()) rpFontViewForm->ShowFont(w->itemText(index));
}

void TrptFontComboBox::DrawFontItem(gfx::TCanvas* c, int index, const gfx::TRect& r,
                                    bool selected) {
  QComboBox* w = Box(this);
  c->Brush()->SetColor(selected ? gfx::clHighlight : gfx::clWindow);
  c->FillRect(r);
  const int type = FontType(index);
  const gfx::TBitmap* picture = type == rptTrueTypeFont ? FTrueTypeBMP.get()
                                : type == rptDeviceFont ? FDeviceBMP.get()
                                                        : nullptr;
  if (picture) c->Draw(r.Left + 1, r.Top + (r.Height() - picture->Height()) / 2, picture);
  // A picture 12 wide puts the name at 14; without a picture it starts at 15, so both kinds of
  // rows nearly line up.
  const int textLeft = r.Left + (picture ? picture->Width() + 2 : 15);
  c->Font()->Assign(Font());
  c->Font()->SetColor(selected ? gfx::clHighlightText : gfx::clWindowText);
  // A clear brush keeps the text from painting a ground of its own over the row's fill.
  c->Brush()->SetStyle(gfx::bsClear);
  const String name = w->itemText(index);
  c->TextRect(r, textLeft, r.Top + (r.Height() - c->TextHeight(name)) / 2, name);
  // A line between the recent fonts and the others.
  c->Pen()->SetColor(gfx::clBtnShadow);
  // The last recent row draws one line near its bottom and the next row one at its top, which
  // gives a double line with one pixel between.
  if (index == Numused) {
    c->MoveTo(r.Left, r.Bottom - 2);
    c->LineTo(r.Right, r.Bottom - 2);
  }
  // With Numused at -1 the sum is 0, so without the second test the first row would get a line
  // though nothing is recent.
  if (index == Numused + 1 && Numused >= 0) {
    c->MoveTo(r.Left, r.Top);
    c->LineTo(r.Right, r.Top);
  }
}

// Uses the same choice of picture as the list rows. With nothing selected the type is 0 and the
// strip stays empty.
void TrptFontComboBox::DrawEditOffset(gfx::TCanvas* canvas, const gfx::TRect& rect) {
  const int type = FontType(ItemIndex());
  const gfx::TBitmap* picture = type == rptTrueTypeFont ? FTrueTypeBMP.get()
                                : type == rptDeviceFont ? FDeviceBMP.get()
                                                        : nullptr;
  if (picture) canvas->Draw(rect.Left, rect.Top + (rect.Height() - picture->Height()) / 2, picture);
}

// ------------------------------------------------------------ TrptComboEdit --

RTL_CLASS_INFO(TrptComboEdit, ui::TComboBox)
void TrptComboEdit::DescribeClass(rtl::TClassBuilder<TrptComboEdit>& c) {
  c.Property("Glyph", &TrptComboEdit::Glyph, &TrptComboEdit::SetGlyph);
  c.Property("ButtonEnabled", &TrptComboEdit::ButtonEnabled, &TrptComboEdit::SetButtonEnabled)
      .Default(true);
  c.Property("ButtonHint", &TrptComboEdit::ButtonHint, &TrptComboEdit::SetButtonHint);
  c.Property("OnButtonClick", &TrptComboEdit::OnButtonClick);
}

TrptComboEdit::TrptComboEdit(rtl::TComponent* owner) : ui::TComboBox(owner) {
  SetStyle(ui::csSimple);
  SetHeight(21);
  FPanel = new ui::TPanel(this);
  FPanel->SetBevelOuter(ui::bvNone);
  FPanel->SetParent(this);
  FButton = new ui::TBitBtn(this);
  FButton->SetParent(FPanel);
  FButton->SetAlign(ui::alClient);
  FButton->SetCaption(QStringLiteral("..."));
  FButton->OnClick.Bind(this, &TrptComboEdit::ButtonClick);
  // Runs once panel and button exist, to give them their first position.
  PlaceParts();
}

TrptComboEdit::~TrptComboEdit() = default;

gfx::TBitmap* TrptComboEdit::Glyph() const { return FButton->Glyph(); }

void TrptComboEdit::SetGlyph(gfx::TBitmap* value) {
  FButton->SetGlyph(value);
  // A picture replaces the dots.
  FButton->SetCaption(value && value->Width() > 0 ? String() : QStringLiteral("..."));
}

void TrptComboEdit::SetButtonEnabled(bool value) {
  FButtonEnabled = value;
  // FButtonEnabled keeps the wish, and the button works if both the wish and the control allow it.
  // A button switched off on its own therefore stays off when the control is enabled again.
  FButton->SetEnabled(value && Enabled());
}

String TrptComboEdit::ButtonHint() const { return FButton->Hint(); }
void TrptComboEdit::SetButtonHint(const String& value) {
  FButton->SetHint(value);
  FButton->SetShowHint(true);
}

void TrptComboEdit::SetEnabled(bool value) {
  ui::TComboBox::SetEnabled(value);
  FButton->SetEnabled(FButtonEnabled && value);
}

void TrptComboEdit::ButtonClick(rtl::TObject*) {
  // The focus moves to the field before the handler runs.
  SetFocus();
  OnButtonClick(this);
}

void TrptComboEdit::PlaceParts() {
  const int h = Height();
  // The button is a square, 2 pixels from the edges: at 100 by 21 it starts at 81 and is 17 by 17.
  // The field beside it runs from 2 to 77. The test lets the method run before the constructor has
  // made the panel.
  if (FPanel) FPanel->SetBounds(Width() - h + 2, 2, h - 4, h - 4);
  if (QComboBox* w = Box(this); w && w->lineEdit())
    w->lineEdit()->setGeometry(2, 2, std::max(Width() - h - 4, 0), std::max(h - 4, 0));
}

void TrptComboEdit::Resize() {
  ui::TComboBox::Resize();
  PlaceParts();
}

void TrptComboEdit::EditPlaced() { PlaceParts(); }

bool TrptComboEdit::HandleEvent(QEvent* event) {
  // Enter and Escape are the form's too (its default and cancel buttons).
  if (event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape) {
      // The combo box handles the key first, then the same event goes to the form.
      const bool handled = ui::TComboBox::HandleEvent(event);
      if (ui::TCustomForm* form = ParentForm(); form && form->Widget())
        QCoreApplication::sendEvent(form->Widget(), event);
      // Reported as handled whatever the base class returned, because the form has already been
      // given the key.
      return handled || true;
    }
  }
  return ui::TComboBox::HandleEvent(event);
}

// ------------------------------------------------------------ TUnicodeMemo --

RTL_CLASS_INFO(TUnicodeMemo, ui::TMemo)
void TUnicodeMemo::DescribeClass(rtl::TClassBuilder<TUnicodeMemo>&) {}

}  // namespace rpt
