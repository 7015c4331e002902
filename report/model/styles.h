// Named styles that text objects refer to by name (font, fill, frame, each
// applied or not), their sets, and style sheets of several sets; each kept
// in XML files of their own.
#pragma once

#include <memory>
#include <vector>

#include "platform/graphics/color.h"
#include "platform/graphics/graphicsfwd.h"
#include "platform/rtl/listnameindex.h"
#include "platform/rtl/rtlfwd.h"
#include "report/model/collections.h"
#include "report/model/component.h"
#include "report/model/fills.h"
#include "report/model/modelfwd.h"

namespace rtl {}  // namespace rtl

namespace rpt {

class TrptStyleItem : public TrptCollectionItem {
  RTL_CLASS(TrptStyleItem)
 public:
  explicit TrptStyleItem(rtl::TCollection* collection);
  ~TrptStyleItem() override;
  // Name, fill type and fill, font, frame, the apply flags and the
  // inherited mark.
  void Assign(rtl::TPersistent* source) override;
  // The style's name.
  String InheritedName() const override { return FName; }

  const String& Name() const { return FName; }
  // A name another style of the collection has raises "Duplicate name";
  // any number of styles may have none. The set looks the name up in its
  // index of names, so loading a hundred thousand styles compares no name
  // with every style before it.
  void SetName(const String& value);
  // "Style" and the first number from 1 no style of the collection uses.
  void CreateUniqueName();

  // The brush fill's background, the gradient's colour, none for glass.
  gfx::TColor Color() const;
  // Changes a brush fill only.
  void SetColor(gfx::TColor value);
  gfx::TFont* Font() const { return FFont.get(); }
  void SetFont(gfx::TFont* value);
  TrptFrame* Frame() const { return FFrame.get(); }
  void SetFrame(TrptFrame* value);
  TrptFillType FillType() const;
  // Another type replaces the fill by a new one of that type.
  void SetFillType(TrptFillType value);
  TrptCustomFill* Fill() const { return FFill.get(); }
  // Takes the type of `value`, then copies it.
  void SetFill(TrptCustomFill* value);

  bool ApplyFont = true;
  bool ApplyFill = true;
  bool ApplyFrame = true;

  // The style as text objects take it over.
  const IrptStyle* Look() const { return &FLook; }

 private:
  class TLook : public IrptStyle {
   public:
    explicit TLook(const TrptStyleItem& item) : FItem(item) {}
    gfx::TFont* Font() const override { return FItem.Font(); }
    TrptCustomFill* Fill() const override { return FItem.Fill(); }
    TrptFrame* Frame() const override { return FItem.Frame(); }
    bool ApplyFont() const override { return FItem.ApplyFont; }
    bool ApplyFill() const override { return FItem.ApplyFill; }
    bool ApplyFrame() const override { return FItem.ApplyFrame; }

   private:
    const TrptStyleItem& FItem;
  };
  // Whether another style of the collection is named `name`.
  bool NameTaken(const String& name) const;

  TLook FLook{*this};
  String FName;
  std::unique_ptr<gfx::TFont> FFont;
  std::unique_ptr<TrptFrame> FFrame;
  std::unique_ptr<TrptCustomFill> FFill;
};

class TrptStyles : public TrptCollection {
  RTL_CLASS(TrptStyles)
 public:
  explicit TrptStyles(TrptReportBase* report = nullptr);

  TrptReportBase* Report() const { return FReport; }
  String Name;

  TrptStyleItem* Items(int index) const;
  TrptStyleItem* Add();
  // The first style of the name, locale-aware, ignoring case; nullptr when
  // absent.
  TrptStyleItem* Find(const String& name) const;
  // The names in order.
  void GetList(rtl::TStrings& list) const;

  // XML root "style" with the attribute "Name" and one "item" per style.
  void SaveToStream(rtl::TStream& stream);
  void SaveToFile(const String& fileName);
  void SaveToXMLItem(TrptXMLItem* item);
  // Reads the document and, when its root is "style", the styles in place
  // of the set's; then Apply. A number out of its range refuses the whole
  // document (EPropertyRangeError naming the style and the property, and
  // the file for LoadFromFile) and the set stays as it was.
  void LoadFromStream(rtl::TStream& stream);
  void LoadFromFile(const String& fileName);
  void LoadFromXMLItem(TrptXMLItem* item, bool oldXMLFormat);
  // Every text object of the report takes its style again, or loses a
  // style the set no longer has. Nothing without a report.
  void Apply();

 protected:
  void Notify(rtl::TCollectionItem* item, rtl::TCollectionNotification action) override;
  void Reordered() override { FNames.Forget(); }

 private:
  friend class TrptStyleSheet;
  friend class TrptStyleItem;
  // The name and the styles of `item` added to the set.
  void ReadStyles(TrptXMLItem* item, bool oldXMLFormat, bool checkRanges);
  // `item` was named `oldName` before.
  void Renamed(const TrptStyleItem* item, const String& oldName);

  TrptReportBase* FReport;
  // The styles' names, compared as SameStyleName compares them.
  rtl::TListNameIndex FNames;
};

class TrptStyleSheet {
 public:
  TrptStyleSheet();
  ~TrptStyleSheet();
  TrptStyleSheet(const TrptStyleSheet&) = delete;
  TrptStyleSheet& operator=(const TrptStyleSheet&) = delete;

  // A new empty style set, appended.
  TrptStyles* Add();
  void Delete(int index);
  void Clear();
  int Count() const { return int(FItems.size()); }
  TrptStyles* Items(int index) const;
  // Locale-aware, ignoring case; nullptr / -1 when absent.
  TrptStyles* Find(const String& name) const;
  int IndexOf(const String& name) const;
  void GetList(rtl::TStrings& list) const;

  // XML root "stylesheet" with one "style" element per set. A number out
  // of its range in any set leaves the sheet empty (EPropertyRangeError as
  // for one set).
  void SaveToStream(rtl::TStream& stream);
  void SaveToFile(const String& fileName);
  void LoadFromStream(rtl::TStream& stream);
  void LoadFromFile(const String& fileName);

 private:
  std::vector<std::unique_ptr<TrptStyles>> FItems;
};

}  // namespace rpt
