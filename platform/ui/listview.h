// A list view: items with a caption, further texts (sub-items), a picture
// and the data the program attaches, shown as large icons in rows or as a
// report with one column per caption and sub-item.
#pragma once

#include <QStringList>
#include <memory>
#include <vector>

#include "platform/graphics/graphicsfwd.h"
#include "platform/ui/controls.h"
#include "platform/ui/uifwd.h"

namespace ui {

enum TViewStyle { vsIcon, vsSmallIcon, vsList, vsReport };
const rtl::TTypeInfo* RtlTypeInfo(TViewStyle*);

class TListItem {
 public:
  explicit TListItem(TListView* owner) : FOwner(owner) {}
  TListItem(const TListItem&) = delete;
  TListItem& operator=(const TListItem&) = delete;

  const String& Caption() const { return FCaption; }
  void SetCaption(const String& value);
  // The texts of the report's further columns; change them through
  // SetSubItems or SetSubItem so that the view follows.
  const QStringList& SubItems() const { return FSubItems; }
  void SetSubItems(const QStringList& value);
  void SetSubItem(int index, const String& value);
  int ImageIndex() const { return FImageIndex; }
  void SetImageIndex(int value);
  void* Data() const { return FData; }
  void SetData(void* value) { FData = value; }
  // Position in the list.
  int Index() const;
  bool Selected() const;
  void SetSelected(bool value);
  TListView* Owner() const { return FOwner; }

 private:
  TListView* FOwner;
  String FCaption;
  QStringList FSubItems;
  int FImageIndex = -1;
  void* FData = nullptr;
};

struct TListColumn {
  String Caption;
  int Width = 50;
};

using TLVSelectItemEvent = rtl::TEvent<void(rtl::TObject* Sender, TListItem* Item, bool Selected)>;

// One item at most is selected. Selecting an item, by the user or in code,
// fires OnSelectItem with the item left (false) and the one chosen (true);
// a double click on an item fires OnDblClick.
class TListView : public TWinControl {
  RTL_CLASS(TListView)
 public:
  explicit TListView(rtl::TComponent* owner);
  ~TListView() override;

  TViewStyle ViewStyle() const { return FViewStyle; }
  void SetViewStyle(TViewStyle value);
  // Pictures of the icon view (large) and of the other views (small).
  gfx::TImageList* LargeImages() const { return FLargeImages; }
  void SetLargeImages(gfx::TImageList* value);
  gfx::TImageList* SmallImages() const { return FSmallImages; }
  void SetSmallImages(gfx::TImageList* value);
  bool ReadOnly() const { return FReadOnly; }
  void SetReadOnly(bool value) { FReadOnly = value; }
  bool RowSelect() const { return FRowSelect; }
  void SetRowSelect(bool value) { FRowSelect = value; }

  // ---- columns of the report view
  int ColumnCount() const { return int(FColumns.size()); }
  const TListColumn& Column(int index) const { return FColumns[size_t(index)]; }
  void AddColumn(const String& caption, int width);
  void SetColumnCaption(int index, const String& caption);
  void ClearColumns();

  // ---- items
  int Count() const { return int(FItems.size()); }
  TListItem* Item(int index) const { return FItems[size_t(index)].get(); }
  TListItem* Add();
  void Delete(int index);
  void Clear();
  void BeginUpdate();
  void EndUpdate();
  TListItem* Selected() const;
  void SetSelected(TListItem* item);

  TLVSelectItemEvent OnSelectItem;

 protected:
  void Notification(rtl::TComponent* component, rtl::TOperation operation) override;

 private:
  friend class TListItem;
  class TViews;
  int IndexOf(const TListItem* item) const;
  // The views shown again from the items.
  void Rebuild();
  void ItemChanged(const TListItem* item);
  void CurrentRowChanged(int row);

  std::unique_ptr<TViews> FViews;
  std::vector<std::unique_ptr<TListItem>> FItems;
  std::vector<TListColumn> FColumns;
  TViewStyle FViewStyle = vsIcon;
  gfx::TImageList* FLargeImages = nullptr;
  gfx::TImageList* FSmallImages = nullptr;
  bool FReadOnly = false;
  bool FRowSelect = false;
  int FSelected = -1;
  int FUpdateCount = 0;
  bool FRebuilding = false;
};

}  // namespace ui
