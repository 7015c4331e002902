/*
 * Shows an engine's languages in combo boxes and the flag of the language in force in an image,
 * and turns a user's pick into a translation. Each of these controls owns a TLangControlLink,
 * registered with the engine as its client; a refresh reaches the control through the link's
 * ShowLanguage, which runs the control's own Show. A pick goes from the widget's activated signal
 * to Select, then Change, then the engine's Translate. FSetting is up while code alters the box,
 * so that Select ignores it. The valued label stands apart and only builds its caption from parts.
 */
#include "localisation/langcontrols.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <functional>

#include "localisation/langclient.h"
#include "platform/graphics/graphics.h"
#include "platform/rtl/classregistry.h"
#include "platform/rtl/published.h"
#include "platform/ui/application.h"

namespace localisation {

// ---- TLangControlLink ----

TLangControlLink::TLangControlLink(rtl::TComponent* owner, ShowFn show)
    : TLangKitComponent(owner), FShow(std::move(show)) {}

void TLangControlLink::ShowLanguage(TLangKitEngine* engine, int languageIndex) {
  if (FShow) FShow(engine, languageIndex);
}

// Also true while the owner loads: the link is created by its control's constructor, so the owner
// is that control.
bool TLangControlLink::ControlLoading() const {
  return IsLoading() || (Owner() != nullptr && Owner()->IsLoading());
}

// ---- TLangComboBase ----

namespace {

// Null when the control's widget is missing or is no combo box, which is why the callers test the
// result.
QComboBox* Combo(const ui::TControl* c) { return qobject_cast<QComboBox*>(c->Widget()); }

// The box, telling before its list opens, so the list can be fitted then
// rather than at each change of the box.
class TLangComboWidget : public QComboBox {
 public:
  std::function<void()> BeforePopup;
  void showPopup() override {
    // Runs before the base class opens the list, so a new item height already counts for this
    // opening.
    if (BeforePopup) BeforePopup();
    QComboBox::showPopup();
  }
};

}  // namespace

RTL_DEFINE_ENUM(TLangComboStyle, "scDropDownList", "scOwnerDrawFixed", "scOwnerDrawVariable")

RTL_CLASS_INFO(TLangComboBase, ui::TWinControl)

void TLangComboBase::DescribeClass(rtl::TClassBuilder<TLangComboBase>& c) {
  c.Property("LangKitEngine", &TLangComboBase::LangKitEngine, &TLangComboBase::SetLangKitEngine);
  c.Property("OnChangeLanguage", &TLangComboBase::OnChangeLanguage);
  c.Property("OnChange", &TLangComboBase::OnChange);
  c.Property("OnClick", &TLangComboBase::OnClick);
}

TLangComboBase::TLangComboBase(rtl::TComponent* owner) : ui::TWinControl(owner) {
  SetBounds(0, 0, 145, 24);
  // The widget is also the context object of the connection below, so the connection ends with it.
  auto* w = new TLangComboWidget();
  w->setEditable(false);
  // Only the user's choice switches the language; selecting in code does not.
  QObject::connect(w, &QComboBox::activated, w,
                   [this](int index) { ui::SafeCall([this, index] { Select(index); }); });
  SetWidget(w);
  SetTabStop(true);
  // The call to Show is virtual, so the derived class decides how the box is filled. The link
  // takes itself off the engine's list in its own destructor.
  FLink = new TLangControlLink(this, [this](TLangKitEngine* engine, int languageIndex) {
    Show(engine, languageIndex);
  });  // owned by this control
}

// The engine must not announce its end to a control that no longer exists.
TLangComboBase::~TLangComboBase() {
  if (fLangKitEngine != nullptr) fLangKitEngine->RemoveFreeNotification(this);
}

void TLangComboBase::Clear() {
  if (QComboBox* w = Combo(this)) {
    // Emptying the box changes its current index; with FSetting up, that cannot pass for a pick.
    FSetting = true;
    w->clear();
    FSetting = false;
  }
}

void TLangComboBase::SetLangKitEngine(TLangKitEngine* engine) {
  Clear();
  if (engine == fLangKitEngine) return;
  if (fLangKitEngine != nullptr) fLangKitEngine->RemoveFreeNotification(this);
  fLangKitEngine = engine;
  if (engine != nullptr) {
    engine->FreeNotification(this);
    // ConnectClient first takes the link off its former engine's list, so going from one engine to
    // another needs no separate disconnect here.
    engine->ConnectClient(FLink);
    if (!IsLoading() && !engine->IsLoading()) engine->RefreshAllLangControls();
  } else if (FLink->LangKitEngine() != nullptr) {
    // The link must forget the old engine as well, or its destructor would call DisconnectClient
    // on an engine that may be gone by then.
    FLink->LangKitEngine()->DisconnectClient(FLink);
    FLink->SetLangKitEngine(nullptr);
  }
}

void TLangComboBase::Loaded() {
  ui::TWinControl::Loaded();
  // Control and engine can finish loading in either order. If the engine comes later, nothing is
  // refreshed here, and its own Loaded rebuilds the language list.
  if (fLangKitEngine != nullptr && !fLangKitEngine->IsLoading())
    fLangKitEngine->RefreshAllLangControls();
}

void TLangComboBase::Notification(rtl::TComponent* component, rtl::TOperation operation) {
  ui::TWinControl::Notification(component, operation);
  // Only the control's pointer is dropped here; the link learns of the engine's end separately,
  // through EngineRemoved.
  if (operation == rtl::opRemove && component == fLangKitEngine) {
    fLangKitEngine = nullptr;
    Clear();
  }
}

int TLangComboBase::ItemIndex() const {
  QComboBox* w = Combo(this);
  return w != nullptr ? w->currentIndex() : -1;
}

void TLangComboBase::SetItemIndex(int index) {
  if (QComboBox* w = Combo(this)) {
    FSetting = true;
    // An index out of range deselects: with three items, both 3 and -1 give -1.
    w->setCurrentIndex(index >= 0 && index < w->count() ? index : -1);
    FSetting = false;
  }
}

int TLangComboBase::ItemCount() const {
  QComboBox* w = Combo(this);
  return w != nullptr ? w->count() : 0;
}

String TLangComboBase::ItemCaption(int index) const {
  QComboBox* w = Combo(this);
  return w != nullptr && index >= 0 && index < w->count() ? w->itemText(index) : String();
}

String TLangComboBase::SelectedCaption() const { return ItemCaption(ItemIndex()); }

void TLangComboBase::SetStyle(ui::TComboBoxStyle value) {
  FStyle = value;
  // Only the possibility of typing reaches the widget; the owner-draw styles are just remembered
  // in FStyle.
  if (QComboBox* w = Combo(this)) w->setEditable(value == ui::csDropDown || value == ui::csSimple);
}

void TLangComboBase::Select(int index) {
  if (FSetting) return;
  // After a pick by the user the box already stands at this index; a caller in code may name
  // another one, so the box is moved first.
  if (index != ItemIndex()) SetItemIndex(index);
  // Click and OnChange come before Change, so their handlers still find the old language in the
  // engine.
  Click();
  OnChange(this);
  Change();
}

void TLangComboBase::Change() {
  if (fLangKitEngine == nullptr || ItemIndex() < 0) return;
  // The caption itself is the request. It serves for languages and also for the extra menu lines
  // after them, which ResolveLanguageName recognises by their text.
  String chosen = SelectedCaption();
  if (chosen == fLangKitEngine->CurrentLanguage()) return;
  fLangKitEngine->Translate(chosen);
  OnChangeLanguage(this);
}

// ---- TLangCombo ----

RTL_CLASS_INFO(TLangCombo, TLangComboBase)
void TLangCombo::DescribeClass(rtl::TClassBuilder<TLangCombo>& c) {
  c.Property("StyleCombo", &TLangCombo::StyleCombo, &TLangCombo::SetStyleCombo)
      .Default(scDropDownList);
}

TLangCombo::TLangCombo(rtl::TComponent* owner) : TLangComboBase(owner) {}

TLangComboStyle TLangCombo::StyleCombo() const {
  switch (Style()) {
    case ui::csOwnerDrawFixed:
      return scOwnerDrawFixed;
    case ui::csOwnerDrawVariable:
      return scOwnerDrawVariable;
    case ui::csDropDownList:
      return scDropDownList;
    default:
      // Reading mends a style this box does not offer.
      const_cast<TLangCombo*>(this)->SetStyle(ui::csDropDownList);
      return scDropDownList;
  }
}

void TLangCombo::SetStyleCombo(TLangComboStyle value) {
  switch (value) {
    case scOwnerDrawFixed:
      SetStyle(ui::csOwnerDrawFixed);
      break;
    case scOwnerDrawVariable:
      SetStyle(ui::csOwnerDrawVariable);
      break;
    // Everything but the two owner-draw values, scDropDownList included, ends as a drop-down list.
    default:
      SetStyle(ui::csDropDownList);
  }
}

void TLangCombo::Show(TLangKitEngine* engine, int languageIndex) {
  QComboBox* w = Combo(this);
  if (w == nullptr || engine == nullptr) return;
  FSetting = true;
  w->clear();
  w->addItems(engine->Data().LangMenu);
  // LangMenu begins with Languages in the same order, so a language's index is also its item's
  // index. With four items, index 4 selects nothing.
  w->setCurrentIndex(languageIndex >= 0 && languageIndex < w->count() ? languageIndex : -1);
  FSetting = false;
  Invalidate();
}

// ---- TLangFlagsCombo ----

RTL_CLASS_INFO(TLangFlagsCombo, TLangComboBase)
void TLangFlagsCombo::DescribeClass(rtl::TClassBuilder<TLangFlagsCombo>&) {}

TLangFlagsCombo::TLangFlagsCombo(rtl::TComponent* owner) : TLangComboBase(owner) {
  if (QComboBox* w = Combo(this)) w->setIconSize(QSize(FlagSize, FlagSize));
  // The list's items are fitted to the box when the list opens: a style
  // sheet costs a whole restyling of the list, too much for each resizing.
  if (auto* w = dynamic_cast<TLangComboWidget*>(Widget()))
    w->BeforePopup = [this] { FitListItems(); };
}

void TLangFlagsCombo::FitListItems() {
  // Items are as high as the box less its frame.
  QComboBox* w = Combo(this);
  // A box 40 high gives items of 34, or of FlagSize if that is larger, so a low box does not
  // squeeze the flags.
  const int height = std::max(Height() - 6, FlagSize);
  // FListItemHeight starts at -1, so the first opening sets the style sheet, and later ones do so
  // only after the height has changed.
  if (!w || height == FListItemHeight) return;
  FListItemHeight = height;
  w->view()->setStyleSheet(
      QStringLiteral("QAbstractItemView::item { min-height: %1px; }").arg(height));
}

void TLangFlagsCombo::Show(TLangKitEngine* engine, int languageIndex) {
  QComboBox* w = Combo(this);
  if (w == nullptr || engine == nullptr) return;
  const QStringList& menu = engine->Data().LangMenu;
  FSetting = true;
  // Items are reused by index, missing ones added, surplus ones removed.
  for (int i = 0; i < menu.size(); ++i) {
    QIcon icon(QPixmap::fromImage(engine->FlagsImage(i)));
    // With five old items and a menu of three, items 0 to 2 are rewritten here and the loop below
    // drops 4, then 3.
    if (i < w->count()) {
      w->setItemText(i, menu[i]);
      w->setItemIcon(i, icon);
    } else {
      w->addItem(icon, menu[i]);
    }
  }
  while (w->count() > menu.size()) w->removeItem(w->count() - 1);
  FHasImages = true;
  // The item is found by the language's name. A bad index or a name missing from the menu leaves
  // -1, which selects nothing.
  int current = -1;
  if (languageIndex >= 0 && languageIndex < engine->Data().Languages.size())
    current = int(menu.indexOf(engine->Data().Languages[languageIndex]));
  w->setCurrentIndex(current);
  FSetting = false;
  Invalidate();
}

QImage TLangFlagsCombo::ItemFlag(int index) const {
  QComboBox* w = Combo(this);
  if (w == nullptr || index < 0 || index >= w->count()) return QImage();
  QIcon icon = w->itemIcon(index);
  // QIcon does not enlarge a picture, so a small flag can come back at less than FlagSize.
  return icon.isNull() ? QImage() : icon.pixmap(FlagSize, FlagSize).toImage();
}

// ---- TLangFlag ----

RTL_CLASS_INFO(TLangFlag, ui::TImage)

void TLangFlag::DescribeClass(rtl::TClassBuilder<TLangFlag>& c) {
  c.Property("LangKitEngine", &TLangFlag::LangKitEngine, &TLangFlag::SetLangKitEngine);
}

TLangFlag::TLangFlag(rtl::TComponent* owner) : ui::TImage(owner) {
  SetTransparent(true);
  SetCenter(true);
  // Only the size is new; the position is handed back as it was.
  SetBounds(Left(), Top(), FlagSize, FlagSize);
  FLink = new TLangControlLink(this, [this](TLangKitEngine* engine, int languageIndex) {
    Show(engine, languageIndex);
  });  // owned by this control
}

TLangFlag::~TLangFlag() {
  if (fLangKitEngine != nullptr) fLangKitEngine->RemoveFreeNotification(this);
}

void TLangFlag::SetLangKitEngine(TLangKitEngine* engine) {
  Picture()->SetGraphic(nullptr);
  if (engine == fLangKitEngine) return;
  if (fLangKitEngine != nullptr) {
    fLangKitEngine->RemoveFreeNotification(this);
    fLangKitEngine->DisconnectClient(FLink);
  }
  fLangKitEngine = engine;
  if (engine != nullptr) {
    engine->FreeNotification(this);
    engine->ConnectClient(FLink);
    if (!IsLoading() && !engine->IsLoading()) engine->RefreshAllLangControls();
  }
}

void TLangFlag::Loaded() {
  ui::TImage::Loaded();
  if (fLangKitEngine != nullptr && !fLangKitEngine->IsLoading())
    fLangKitEngine->RefreshAllLangControls();
}

void TLangFlag::Notification(rtl::TComponent* component, rtl::TOperation operation) {
  ui::TImage::Notification(component, operation);
  if (operation == rtl::opRemove && component == fLangKitEngine) {
    fLangKitEngine = nullptr;
    Picture()->SetGraphic(nullptr);
  }
}

void TLangFlag::Show(TLangKitEngine* engine, int languageIndex) {
  QImage img;
  // FlagImage answers null for an index outside the flag list. A listed language without a flag
  // has an empty array instead, which goes on to LoadFlagPicture.
  const QByteArray* flag = engine != nullptr ? engine->FlagImage(languageIndex) : nullptr;
  // Without a usable flag the old picture is removed, so it does not stand for the wrong language.
  if (flag == nullptr || !LoadFlagPicture(*flag, img)) {
    Picture()->SetGraphic(nullptr);
  } else {
    gfx::TBitmap bitmap;
    bitmap.FromImage(img);
    Picture()->SetGraphic(&bitmap);
  }
  Invalidate();
}

// ---- TValuedLabel ----

RTL_CLASS_INFO(TValuedLabel, ui::TLabel)

void TValuedLabel::DescribeClass(rtl::TClassBuilder<TValuedLabel>& c) {
  c.Property("Value", &TValuedLabel::Value, &TValuedLabel::SetValue);
  c.Property("ValueName", &TValuedLabel::ValueName, &TValuedLabel::SetValueName);
  c.Property("ValueSeparator", &TValuedLabel::ValueSeparator, &TValuedLabel::SetValueSeparator);
  c.Property("ValueSpaces", &TValuedLabel::ValueSpaces, &TValuedLabel::SetValueSpaces)
      .Default(std::uint8_t(0));
}

TValuedLabel::TValuedLabel(rtl::TComponent* owner) : ui::TLabel(owner) {}

// Each setter ends here, so a caption set directly lasts only until a part changes. Name "Total",
// separator ":", two spaces and value "5" give "Total:  5".
void TValuedLabel::Rebuild() {
  Space = String(fValueSpaces, u' ');
  SetCaption(fValueName + fValueSeparator + Space + fValue);
}

void TValuedLabel::SetValue(const String& v) {
  fValue = v;
  Rebuild();
}
void TValuedLabel::SetValueName(const String& v) {
  fValueName = v;
  Rebuild();
}
void TValuedLabel::SetValueSeparator(const String& v) {
  fValueSeparator = v;
  Rebuild();
}
void TValuedLabel::SetValueSpaces(std::uint8_t v) {
  fValueSpaces = v;
  Rebuild();
}

// TLangComboBase is not in the list: its Show is pure virtual, so no object of that class can be
// made.
void RegisterLangKitClasses() {
  rtl::RegisterClasses({TLangKitEngine::StaticClass(), TLangKitClient::StaticClass(),
                        TLangCombo::StaticClass(), TLangFlagsCombo::StaticClass(),
                        TLangFlag::StaticClass(), TValuedLabel::StaticClass()});
}

}  // namespace localisation
