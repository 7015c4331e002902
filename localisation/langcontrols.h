// Language controls: the flag combo box and the plain combo box that list
// the engine's languages and switch the language when the user picks one,
// and the label with a translatable value name.
#pragma once

#include <memory>

#include "localisation/langengine.h"
#include "platform/ui/combobox.h"
#include "platform/ui/extctrls.h"
#include "platform/ui/stdctrls.h"

class QImage;

namespace localisation {

// The part of a language control that follows the engine: registered with
// it, and told to show the language list.
class TLangControlLink : public TLangKitComponent {
 public:
  using ShowFn = std::function<void(TLangKitEngine* engine, int languageIndex)>;
  TLangControlLink(rtl::TComponent* owner, ShowFn show);
  void ShowLanguage(TLangKitEngine* engine, int languageIndex);
  // The control is being loaded from a window description.
  bool ControlLoading() const;

 private:
  ShowFn FShow;
};

using TLangChangeEvent = ui::TNotifyEvent;

// Base of the two combo boxes: a drop-down list whose items are the engine's
// LangMenu; picking an item other than the current language switches to it.
class TLangComboBase : public ui::TWinControl {
  RTL_CLASS(TLangComboBase)
 public:
  explicit TLangComboBase(rtl::TComponent* owner);
  ~TLangComboBase() override;

  TLangKitEngine* LangKitEngine() const { return fLangKitEngine; }
  void SetLangKitEngine(TLangKitEngine* engine);

  int ItemIndex() const;
  // Selects an item in code (no language switch, no events).
  void SetItemIndex(int index);
  int ItemCount() const;
  String ItemCaption(int index) const;
  // The selected item's caption (empty when none is selected).
  String SelectedCaption() const;
  // The platform's combo box style; csDropDown and csSimple can be typed
  // into. Made as csDropDownList.
  ui::TComboBoxStyle Style() const { return FStyle; }
  void SetStyle(ui::TComboBoxStyle value);

  // After the user picked a language and it was switched to.
  TLangChangeEvent OnChangeLanguage;
  // The user picked an item (before the language is switched).
  TLangChangeEvent OnChange;

  void Loaded() override;
  // The user's choice of item `index`: OnClick, then the language switch
  // and OnChangeLanguage.
  void Select(int index);

 protected:
  void Notification(rtl::TComponent* component, rtl::TOperation operation) override;
  virtual void Show(TLangKitEngine* engine, int languageIndex) = 0;
  void Clear();
  // The user selected an item.
  void Change();

  TLangKitEngine* fLangKitEngine = nullptr;
  TLangControlLink* FLink = nullptr;  // owned as a component
  bool FSetting = false;
  ui::TComboBoxStyle FStyle = ui::csDropDownList;
};

// The styles a plain language combo box offers of the platform's.
enum TLangComboStyle { scDropDownList, scOwnerDrawFixed, scOwnerDrawVariable };
const rtl::TTypeInfo* RtlTypeInfo(TLangComboStyle*);

class TLangCombo : public TLangComboBase {
  RTL_CLASS(TLangCombo)
 public:
  explicit TLangCombo(rtl::TComponent* owner);

  // The platform style as one of the three; reading finds any other style
  // set, puts csDropDownList back and answers scDropDownList.
  TLangComboStyle StyleCombo() const;
  void SetStyleCombo(TLangComboStyle value);

 protected:
  void Show(TLangKitEngine* engine, int languageIndex) override;
};

// The combo box with a flag before every language.
class TLangFlagsCombo : public TLangComboBase {
  RTL_CLASS(TLangFlagsCombo)
 public:
  explicit TLangFlagsCombo(rtl::TComponent* owner);
  // The flag shown at item `index` (a null image when it has none).
  QImage ItemFlag(int index) const;
  bool HasImages() const { return FHasImages; }

 protected:
  void Show(TLangKitEngine* engine, int languageIndex) override;

 private:
  void FitListItems();
  bool FHasImages = false;
  int FListItemHeight = -1;  // the list's item height in force
};

// A picture of the current language's flag.
class TLangFlag : public ui::TImage {
  RTL_CLASS(TLangFlag)
 public:
  explicit TLangFlag(rtl::TComponent* owner);
  ~TLangFlag() override;

  TLangKitEngine* LangKitEngine() const { return fLangKitEngine; }
  void SetLangKitEngine(TLangKitEngine* engine);
  void Loaded() override;

 protected:
  void Notification(rtl::TComponent* component, rtl::TOperation operation) override;

 private:
  void Show(TLangKitEngine* engine, int languageIndex);
  TLangKitEngine* fLangKitEngine = nullptr;
  TLangControlLink* FLink = nullptr;  // owned as a component
};

// A label showing ValueName + ValueSeparator + ValueSpaces blanks + Value;
// the value name is what the translation passes translate.
class TValuedLabel : public ui::TLabel {
  RTL_CLASS(TValuedLabel)
 public:
  explicit TValuedLabel(rtl::TComponent* owner);

  const String& Value() const { return fValue; }
  void SetValue(const String& v);
  const String& ValueName() const { return fValueName; }
  void SetValueName(const String& v);
  const String& ValueSeparator() const { return fValueSeparator; }
  void SetValueSeparator(const String& v);
  std::uint8_t ValueSpaces() const { return fValueSpaces; }
  void SetValueSpaces(std::uint8_t v);

 private:
  void Rebuild();
  String Space;
  String fValue, fValueName, fValueSeparator;
  std::uint8_t fValueSpaces = 0;
};

// Registers the localisation components with the class registry, so window
// descriptions can name them. Safe to call more than once.
void RegisterLangKitClasses();

}  // namespace localisation
