// The completion list's window: a borderless pop-up holding a list drawn by
// itself, one entry per candidate with its kind, its name in bold and the
// rest of its text. The editor decides what the keys do.
#pragma once

#include <functional>

#include "platform/ui/controls.h"
#include "report/widgets/reportdialogs.h"

namespace rpt {

class TrptCompletionItem;

class TrptCompletionListBox : public ui::TCustomControl {
  RTL_CLASS(TrptCompletionListBox)
 public:
  explicit TrptCompletionListBox(rtl::TComponent* owner);
  ~TrptCompletionListBox() override;

  void Clear();
  void Add(const rtl::String& text, TrptCompletionItem* item);
  int Count() const { return int(FTexts.size()); }
  const rtl::String& Text(int index) const { return FTexts.at(size_t(index)); }
  TrptCompletionItem* Item(int index) const { return FItems.at(size_t(index)); }
  // -1: none.
  int ItemIndex() const { return FItemIndex; }
  void SetItemIndex(int value);
  int ItemHeight() const { return FItemHeight; }
  int TopIndex() const { return FTopIndex; }
  // The width that shows every entry whole.
  int PreferredWidth() const;

  // A key pressed over the list (Qt's key code and modifiers); true when
  // the editor took it, otherwise the list moves its selection.
  std::function<bool(int key, Qt::KeyboardModifiers mods)> OnListKey;
  // A character typed into the list.
  std::function<void(QChar c)> OnListChar;
  // A double click on an entry.
  std::function<void()> OnAccept;

 protected:
  void Paint() override;
  bool HandleEvent(QEvent* event) override;
  void MouseDown(ui::TMouseButton button, ui::TShiftState shift, int x, int y) override;

 private:
  void DrawEntry(gfx::TCanvas& c, int index, const gfx::TRect& r);
  int VisibleCount() const;
  std::vector<rtl::String> FTexts;
  std::vector<TrptCompletionItem*> FItems;
  int FItemIndex = -1;
  int FTopIndex = 0;
  int FItemHeight = 16;
};

// The pop-up window with its list filling it.
class TrptCompletionForm : public TrptPopupForm {
  RTL_CLASS(TrptCompletionForm)
 public:
  explicit TrptCompletionForm(rtl::TComponent* owner);
  ~TrptCompletionForm() override;
  TrptCompletionListBox* List() const { return FList; }

 private:
  TrptCompletionListBox* FList;
};

}  // namespace rpt
