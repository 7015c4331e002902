/*
 * Implements a label on QLabel and a push button on QPushButton. Most label setters store a field
 * and call ApplyText, which passes text, alignment and fill to the Qt widget and ends with
 * AdjustBounds, where AutoSize fits the label to its text. The button turns Qt's clicked signal
 * into Click, which gives the parent form its modal result before the inherited click runs.
 */
#include "platform/ui/stdctrls.h"

#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>

#include "platform/graphics/fonts.h"
#include "platform/rtl/published.h"
#include "platform/ui/application.h"
#include "platform/ui/forms.h"

namespace ui {

RTL_DEFINE_ENUM(TTextLayout, "tlTop", "tlCenter", "tlBottom")

// ------------------------------------------------------------------ TLabel --

RTL_CLASS_INFO(TLabel, TControl)
void TLabel::DescribeClass(rtl::TClassBuilder<TLabel>& c) {
  c.Property("Alignment", &TLabel::Alignment, &TLabel::SetAlignment).Default(taLeftJustify);
  c.Property("AutoSize", &TLabel::AutoSize, &TLabel::SetAutoSize).Default(true);
  c.Property("Caption", &TControl::Caption, &TControl::SetCaption).Type(TypeInfoCaption());
  c.Property("FocusControl", &TLabel::FocusControl, &TLabel::SetFocusControl);
  c.Property("Layout", &TLabel::Layout, &TLabel::SetLayout).Default(tlTop);
  c.Property("ShowAccelChar", &TLabel::ShowAccelChar, &TLabel::SetShowAccelChar).Default(true);
  c.Property("Transparent", &TLabel::Transparent, &TLabel::SetTransparent).Default(false);
  c.Property("WordWrap", &TLabel::WordWrap, &TLabel::SetWordWrap).Default(false);
}

TLabel::TLabel(rtl::TComponent* owner) : TControl(owner) {
  // A label clicks like a graphic control: a left press and release over it.
  ClickOnMouseUp = true;
  SetBounds(0, 0, 65, 13);
  auto* w = new QLabel();
  // Without this QLabel would guess the format, and a caption containing tags could be shown as
  // rich text.
  w->setTextFormat(Qt::PlainText);
  SetWidget(w);
  SetParentColor(true);
  // No property has been set yet, so this brings the new QLabel in line with the initial field
  // values.
  ApplyText();
}

TLabel::~TLabel() = default;

// A single '&' is dropped and a pair yields one, so "&Save && E&xit" becomes "Save & Exit". An '&'
// at the very end is dropped as well. With ShowAccelChar off the caption is returned unchanged.
String TLabel::DisplayText() const {
  if (!FShowAccelChar) return Caption();
  String out;
  const String& s = Caption();
  for (qsizetype i = 0; i < s.size(); ++i) {
    if (s.at(i) == QLatin1Char('&')) {
      if (i + 1 < s.size() && s.at(i + 1) == QLatin1Char('&')) {
        out += QLatin1Char('&');
        ++i;
      }
      continue;
    }
    out += s.at(i);
  }
  return out;
}

void TLabel::ApplyText() {
  auto* w = qobject_cast<QLabel*>(Widget());
  if (!w) return;
  w->setText(DisplayText());
  w->setWordWrap(FWordWrap);
  Qt::Alignment a = FAlignment == taRightJustify ? Qt::AlignRight
                    : FAlignment == taCenter     ? Qt::AlignHCenter
                                                 : Qt::AlignLeft;
  a |= FLayout == tlCenter   ? Qt::AlignVCenter
       : FLayout == tlBottom ? Qt::AlignBottom
                             : Qt::AlignTop;
  w->setAlignment(a);
  w->setAutoFillBackground(!FTransparent);
  // Comes last because text and word wrap decide the size.
  AdjustBounds();
}

void TLabel::AdjustBounds() {
  // While loading, properties arrive one at a time, and fitting to a half-read state could move a
  // right-aligned or centred label. Loaded does the fitting once afterwards.
  if (!FAutoSize || IsLoading() || !Widget()) return;
  const QFontMetrics fm(gfx::ToQFont(*Font()));
  // An empty caption is measured as a space so that the label keeps the height of a line.
  const String text = DisplayText().isEmpty() ? QStringLiteral(" ") : DisplayText();
  if (FWordWrap) {
    // With word wrap the width is kept and only the height follows the text. The great height of
    // the rectangle leaves room for the wrapped lines, and the width is at least 1.
    const QRect r =
        fm.boundingRect(QRect(0, 0, std::max(Width(), 1), 100000), Qt::TextWordWrap, text);
    SetBounds(Left(), Top(), Width(), r.height());
    return;
  }
  const int w = fm.horizontalAdvance(text);
  const int h = fm.height();
  // The edge or centre that the text is aligned to stays in place. A label at Left 100, Width 65
  // whose text needs 40 moves to 125 when right-justified, keeping its right edge at 165, and to
  // 112 when centred.
  int left = Left();
  if (FAlignment == taRightJustify)
    left += Width() - w;
  else if (FAlignment == taCenter)
    left += (Width() - w) / 2;
  SetBounds(left, Top(), w, h);
}

void TLabel::Loaded() {
  TControl::Loaded();
  AdjustBounds();
}

void TLabel::TextChanged() {
  // Done before the inherited call, so whatever that triggers finds the label already resized.
  ApplyText();
  TControl::TextChanged();
}

void TLabel::FontChanged() {
  TControl::FontChanged();
  AdjustBounds();
}

void TLabel::ColorChanged() {
  TControl::ColorChanged();
  // Set again after the base class has dealt with the colour, so that FTransparent has the last
  // word on the fill.
  if (Widget()) Widget()->setAutoFillBackground(!FTransparent);
}

void TLabel::SetAlignment(TAlignment value) {
  FAlignment = value;
  ApplyText();
}
void TLabel::SetLayout(TTextLayout value) {
  FLayout = value;
  ApplyText();
}
void TLabel::SetAutoSize(bool value) {
  FAutoSize = value;
  AdjustBounds();
}
void TLabel::SetWordWrap(bool value) {
  FWordWrap = value;
  ApplyText();
}
void TLabel::SetTransparent(bool value) {
  FTransparent = value;
  ApplyText();
}
void TLabel::SetShowAccelChar(bool value) {
  FShowAccelChar = value;
  ApplyText();
}

void TLabel::SetFocusControl(TWinControl* value) {
  // The old control is released before the new one is registered, so setting the same control
  // again still ends with a registration. Null clears the link and the buddy.
  if (FFocusControl) FFocusControl->RemoveFreeNotification(this);
  FFocusControl = value;
  if (value) value->FreeNotification(this);
  if (auto* w = qobject_cast<QLabel*>(Widget())) w->setBuddy(value ? value->Widget() : nullptr);
}

void TLabel::Notification(rtl::TComponent* component, rtl::TOperation operation) {
  TControl::Notification(component, operation);
  // The focus control is not owned; forgetting it when it is removed keeps the pointer from
  // dangling.
  if (operation == rtl::opRemove && component == FFocusControl) FFocusControl = nullptr;
}

// ----------------------------------------------------------------- TButton --

RTL_CLASS_INFO(TButton, TWinControl)
void TButton::DescribeClass(rtl::TClassBuilder<TButton>& c) {
  c.Property("Cancel", &TButton::Cancel, &TButton::SetCancel).Default(false);
  c.Property("Caption", &TControl::Caption, &TControl::SetCaption).Type(TypeInfoCaption());
  c.Property("Default", &TButton::Default, &TButton::SetDefault).Default(false);
  c.Property("ModalResult", &TButton::ModalResult, &TButton::SetModalResult)
      .Type(TypeInfoModalResult())
      .Default(0);
}

TButton::TButton(rtl::TComponent* owner) : TWinControl(owner) {
  SetBounds(0, 0, 75, 25);
  auto* w = new QPushButton();
  // Qt would otherwise let a focused button in a dialog act as the default one; here the Default
  // property decides.
  w->setAutoDefault(false);
  // Passing w as the context ends the connection together with the widget.
  QObject::connect(w, &QPushButton::clicked, w, [this] { SafeCall([this] { Click(); }); });
  SetWidget(w);
  SetTabStop(true);
}

TButton::~TButton() = default;

void TButton::SetDefault(bool value) {
  FDefault = value;
  if (auto* w = qobject_cast<QPushButton*>(Widget())) w->setDefault(value);
}

void TButton::TextChanged() {
  // The caption goes over with its '&' marks, unlike the label's, because QPushButton interprets
  // them itself.
  if (auto* w = qobject_cast<QPushButton*>(Widget())) w->setText(Caption());
  TWinControl::TextChanged();
}

void TButton::Click() {
  // The form gets its result first, so code run by the inherited Click already sees it. A button
  // without a parent form just clicks.
  if (FModalResult != mrNone) {
    if (TCustomForm* form = ParentForm()) form->SetModalResult(FModalResult);
  }
  TWinControl::Click();
}

}  // namespace ui
