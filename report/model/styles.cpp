/*
 * Keeps named looks (font, fill, frame) in sets and sets in sheets, and moves both to and from
 * XML. A style reports a new name to its set, which keeps an index of names for lookups and
 * duplicate checks. Reading appends a style first and names it afterwards, so the change falls at
 * the set's end, where the index is updated in place instead of being dropped. Streams are read
 * with range checks, and Apply then writes the style names into the report's text objects again.
 */
#include "report/model/styles.h"

#include <utility>

#include "platform/graphics/graphics.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/published.h"
#include "platform/rtl/runlimits.h"
#include "platform/rtl/streams.h"
#include "platform/rtl/stringlist.h"
#include "platform/rtl/strutils.h"
#include "platform/rtl/typinfo.h"
#include "report/model/component.h"
#include "report/model/frames.h"
#include "report/model/registration.h"
#include "report/model/serializer.h"
#include "report/model/xmldocument.h"

namespace rpt {

namespace {

// Must agree with the comparison of the set's index (FNames): NameTaken uses this function to tell
// whether the index has counted the style's own name.
bool SameStyleName(const String& a, const String& b) { return rtl::AnsiSameText(a, b); }

}  // namespace

// --------------------------------------------------------- TrptStyleItem ---

RTL_CLASS_INFO(TrptStyleItem, TrptCollectionItem)
void TrptStyleItem::DescribeClass(rtl::TClassBuilder<TrptStyleItem>& c) {
  using S = TrptStyleItem;
  c.Property("Name", &S::Name, &S::SetName);
  // Not stored, because the colour is only a view of the fill, which is published below as Fill.
  c.Property("Color", &S::Color, &S::SetColor).Type(gfx::TypeInfoColor()).Stored(false);
  c.Property("Font", &S::Font, &S::SetFont);
  c.Property("Frame", &S::Frame, &S::SetFrame);
  c.Property("ApplyFont", &S::ApplyFont).Default(true);
  c.Property("ApplyFill", &S::ApplyFill).Default(true);
  c.Property("ApplyFrame", &S::ApplyFrame).Default(true);
  // Listed before Fill, so that a reader going through the properties in this order has a fill of
  // the right class before it sets the fill's own values.
  c.Property("FillType", &S::FillType, &S::SetFillType).Default(ftBrush);
  c.Property("Fill", &S::Fill, &S::SetFill);
}

TrptStyleItem::TrptStyleItem(rtl::TCollection* collection)
    : TrptCollectionItem(collection),
      FFont(std::make_unique<gfx::TFont>()),
      FFrame(std::make_unique<TrptFrame>()),
      FFill(rptCreateFill(ftBrush)) {
  FFont->SetName(QStringLiteral("Arial"));
  FFont->SetSize(10);
  FFont->SetColor(gfx::clBlack);
  FFont->SetCharset(gfx::DEFAULT_CHARSET);
  FFont->PixelsPerInch = 96;
}

// Out of the set while the name is still there for its index.
TrptStyleItem::~TrptStyleItem() { SetCollection(nullptr); }

void TrptStyleItem::Assign(rtl::TPersistent* source) {
  auto* s = dynamic_cast<TrptStyleItem*>(source);
  if (!s) {
    TrptCollectionItem::Assign(source);
    return;
  }
  // The name goes first: if it is taken, SetName throws before anything else of this style has
  // changed. That happens when the source is another named style of the same set.
  SetName(s->FName);
  SetFill(s->FFill.get());
  FFont->Assign(s->FFont.get());
  FFrame->Assign(s->FFrame.get());
  ApplyFont = s->ApplyFont;
  ApplyFill = s->ApplyFill;
  ApplyFrame = s->ApplyFrame;
  IsInherited = s->IsInherited;
}

// The index counts this style too, so its own match is allowed for. A style "Title" asked about
// "TITLE" gets a count of 1 against a limit of 1, so the name is free; with a second "title" in
// the set the count is 2 and the name is taken. In a collection of another class the styles are
// compared one by one, and without a collection no name is taken.
bool TrptStyleItem::NameTaken(const String& name) const {
  rtl::TCollection* owner = Collection();
  if (auto* styles = dynamic_cast<TrptStyles*>(owner))
    return styles->FNames.CountOf(name) > (SameStyleName(FName, name) ? 1 : 0);
  for (int i = 0; owner && i < owner->Count(); ++i) {
    auto* other = static_cast<TrptStyleItem*>(owner->Items(i));
    if (other != this && SameStyleName(other->FName, name)) return true;
  }
  return false;
}

void TrptStyleItem::SetName(const String& value) {
  // No name clashes with none: a file may hold several styles without one.
  if (!value.isEmpty() && NameTaken(value)) throw rtl::Exception(rptResourceText("clDupName"));
  // The set is told only after FName has changed, since its index reads names from the styles
  // themselves; the old name can then be had only from this argument.
  const String old = std::exchange(FName, value);
  if (auto* styles = dynamic_cast<TrptStyles*>(Collection())) styles->Renamed(this, old);
}

// Takes the lowest free number: with "Style1" and "style3" in the set the result is "Style2". The
// style's own name does not count as taken, so a lone "Style1" keeps its name.
void TrptStyleItem::CreateUniqueName() {
  for (int n = 1;; ++n) {
    const String name = QStringLiteral("Style") + QString::number(n);
    if (!NameTaken(name)) {
      const String old = std::exchange(FName, name);
      if (auto* styles = dynamic_cast<TrptStyles*>(Collection())) styles->Renamed(this, old);
      return;
    }
  }
}

gfx::TColor TrptStyleItem::Color() const {
  if (auto* brush = dynamic_cast<TrptBrushFill*>(FFill.get())) return brush->BackColor();
  if (auto* gradient = dynamic_cast<TrptGradientFill*>(FFill.get())) return gradient->GetColor();
  return gfx::clNone;
}

void TrptStyleItem::SetColor(gfx::TColor value) {
  if (auto* brush = dynamic_cast<TrptBrushFill*>(FFill.get())) brush->SetBackColor(value);
}

// Copies the font's values into the style's own font; the caller keeps `value`, and null changes
// nothing.
void TrptStyleItem::SetFont(gfx::TFont* value) {
  if (value) FFont->Assign(value);
}

void TrptStyleItem::SetFrame(TrptFrame* value) {
  if (value) FFrame->Assign(value);
}

TrptFillType TrptStyleItem::FillType() const { return rptGetFillType(FFill.get()); }

// May put a new object into FFill, so a pointer taken from Fill() before the call must not be used
// after it.
void TrptStyleItem::SetFillType(TrptFillType value) { rptChangeFillType(FFill, value); }

void TrptStyleItem::SetFill(TrptCustomFill* value) { rptAssignFill(FFill, value); }

// ------------------------------------------------------------ TrptStyles ---

RTL_CLASS_INFO(TrptStyles, TrptCollection)
void TrptStyles::DescribeClass(rtl::TClassBuilder<TrptStyles>&) {}

// The index holds no styles of its own but asks the set through these two functions, which capture
// `this`. The name is handed over as a view into the style's FName, so it holds only until that
// style is renamed or destroyed.
TrptStyles::TrptStyles(TrptReportBase* report)
    : TrptCollection(TrptStyleItem::StaticClass()),
      FReport(report),
      FNames([this] { return Count(); },
             [this](int index, QStringView& name) {
               name = Items(index)->Name();
               return true;
             },
             rtl::TNameMatch::IgnoreCase) {}

// Styles join and leave at the end as a set is read and cleared; any other
// place has the index built again when a name is next looked up.
void TrptStyles::Notify(rtl::TCollectionItem* item, rtl::TCollectionNotification action) {
  TrptCollection::Notify(item, action);
  // This action leaves the index as it is. Of the others, all but cnAdded count as a removal, for
  // which the style must still be in the list, as it is compared with the last entry.
  if (action == rtl::cnDeleting) return;
  const int last = Count() - 1;
  if (last < 0 || TrptCollection::Items(last) != item)
    FNames.Forget();
  else if (action == rtl::cnAdded)
    FNames.Inserted(last);
  else
    FNames.Removing(last);
}

// Called with the new name already in the style. Only the last style is updated in place, which
// covers styles named just after Add; renaming one further up drops the index.
void TrptStyles::Renamed(const TrptStyleItem* item, const String& oldName) {
  const int last = Count() - 1;
  if (last >= 0 && Items(last) == item)
    FNames.Renamed(last, true, oldName);
  else
    FNames.Forget();
}

// The cast relies on the item class given to the base in the constructor.
TrptStyleItem* TrptStyles::Items(int index) const {
  return static_cast<TrptStyleItem*>(TrptCollection::Items(index));
}

TrptStyleItem* TrptStyles::Add() { return static_cast<TrptStyleItem*>(TrptCollection::Add()); }

TrptStyleItem* TrptStyles::Find(const String& name) const {
  const int i = FNames.IndexOf(name);
  return i < 0 ? nullptr : Items(i);
}

void TrptStyles::GetList(rtl::TStrings& list) const {
  list.Clear();
  for (int i = 0; i < Count(); ++i) list.Add(Items(i)->Name());
}

// Each style becomes the text of an "item" element, written out by the serializer; ReadStyles
// takes it back from there.
void TrptStyles::SaveToXMLItem(TrptXMLItem* item) {
  if (!item) return;
  item->SetName(QStringLiteral("style"));
  item->SetProp(QStringLiteral("Name"), Name);
  TrptXMLSerializer serializer(nullptr);
  for (int i = 0; i < Count(); ++i)
    item->Add(QStringLiteral("item"))->SetText(serializer.ObjToXML(Items(i)));
}

void TrptStyles::SaveToStream(rtl::TStream& stream) {
  TrptXMLDocument doc;
  doc.AutoIndent = true;
  SaveToXMLItem(doc.Root());
  doc.SaveToStream(stream);
}

void TrptStyles::SaveToFile(const String& fileName) {
  rtl::TFileStream stream(fileName, rtl::fmCreate);
  SaveToStream(stream);
}

// The set is emptied even for a null item, in which case Name stays and Apply is not run. Numbers
// are not held to their ranges here, unlike in LoadFromStream.
void TrptStyles::LoadFromXMLItem(TrptXMLItem* item, bool oldXMLFormat) {
  Clear();
  if (!item) return;
  ReadStyles(item, oldXMLFormat, false);
  Apply();
}

// Appends to what the set holds, so callers start from an empty set. Children with other names are
// skipped.
void TrptStyles::ReadStyles(TrptXMLItem* item, bool oldXMLFormat, bool checkRanges) {
  Name = item->GetProp(QStringLiteral("Name"));
  TrptXMLSerializer serializer(nullptr);
  serializer.OldFormat = oldXMLFormat;
  serializer.CheckRanges = checkRanges;
  for (int i = 0; i < item->Count(); ++i) {
    TrptXMLItem* child = item->Items(i);
    if (child->Name().compare(QLatin1String("item"), Qt::CaseInsensitive) != 0) continue;
    rtl::RunCheckpoint();
    // A number out of range names the style.
    if (checkRanges) serializer.ObjectName = child->GetProp(QStringLiteral("Name"));
    // The style joins the set before its text is read, so its name is checked against the styles
    // read before it.
    serializer.XMLToObj(child->Text(), Add());
  }
}

// A stream (a style file) comes from outside: its styles are read apart
// with their numbers held to their ranges, and only a set read whole
// replaces this one.
void TrptStyles::LoadFromStream(rtl::TStream& stream) {
  TrptXMLDocument doc;
  doc.LoadFromStream(stream);
  TrptXMLItem* root = doc.Root();
  // Without a report, so nothing done to this temporary set can reach the report's objects.
  TrptStyles read(nullptr);
  if (root->Name().compare(QLatin1String("style"), Qt::CaseInsensitive) == 0)
    read.ReadStyles(root, doc.OldVersion, true);
  Assign(&read);
  // Name belongs to TrptStyles, not to the collection whose Assign runs above, so it is copied
  // separately.
  Name = read.Name;
  Apply();
}

void TrptStyles::LoadFromFile(const String& fileName) {
  rtl::TFileStream stream(fileName, rtl::fmOpenRead | rtl::fmShareDenyWrite);
  try {
    LoadFromStream(stream);
  } catch (const rtl::EPropertyRangeError& e) {
    // Both places are filled in one call, so a "%2" inside the file name is not taken for a place
    // to fill. Other exceptions pass through unchanged.
    throw rtl::EPropertyRangeError(e, QStringLiteral("%1: %2").arg(fileName, e.Message()));
  }
}

// Writing the name back, even unchanged, runs the object's setter, through which it takes the
// style again. The spelling becomes the set's: an object with "HEADER" gets "Header" if the style
// is so named. A name not found is replaced by an empty one.
void TrptStyles::Apply() {
  if (!FReport) return;
  const String styleName = QStringLiteral("Style");
  // Loops over a copy, so a setter that changes the report's list does not upset the iteration.
  for (TrptComponent* c : std::vector<TrptComponent*>(FReport->AllObjects())) {
    if (!rptIsKindOf(c, "TrptCustomMemoView")) continue;
    const rtl::TPropInfo* prop = c->ClassType()->FindProperty(styleName);
    if (!prop || !prop->Readable() || !prop->Writable()) continue;
    const String current = rtl::GetStrProp(c, *prop);
    TrptStyleItem* style = current.isEmpty() ? nullptr : Find(current);
    rtl::SetStrProp(c, *prop, style ? style->Name() : String());
  }
}

// -------------------------------------------------------- TrptStyleSheet ---

TrptStyleSheet::TrptStyleSheet() = default;
TrptStyleSheet::~TrptStyleSheet() = default;

// The sheet owns the set; the pointer stays good while other sets are added, until Delete or Clear
// destroys it.
TrptStyles* TrptStyleSheet::Add() {
  FItems.push_back(std::make_unique<TrptStyles>(nullptr));
  return FItems.back().get();
}

void TrptStyleSheet::Delete(int index) {
  // Called only for its range check, which throws before erase could get a bad position.
  Items(index);
  FItems.erase(FItems.begin() + index);
}

void TrptStyleSheet::Clear() { FItems.clear(); }

TrptStyles* TrptStyleSheet::Items(int index) const {
  if (index < 0 || index >= Count())
    throw rtl::EListError(QStringLiteral("List index out of bounds (%1)").arg(index));
  return FItems[size_t(index)].get();
}

// Set names need not be unique; the first match wins.
int TrptStyleSheet::IndexOf(const String& name) const {
  for (int i = 0; i < Count(); ++i)
    if (SameStyleName(FItems[size_t(i)]->Name, name)) return i;
  return -1;
}

TrptStyles* TrptStyleSheet::Find(const String& name) const {
  const int i = IndexOf(name);
  return i < 0 ? nullptr : FItems[size_t(i)].get();
}

void TrptStyleSheet::GetList(rtl::TStrings& list) const {
  list.Clear();
  for (const auto& styles : FItems) list.Add(styles->Name);
}

void TrptStyleSheet::SaveToStream(rtl::TStream& stream) {
  TrptXMLDocument doc;
  doc.AutoIndent = true;
  TrptXMLItem* root = doc.Root();
  root->SetName(QStringLiteral("stylesheet"));
  for (const auto& styles : FItems) styles->SaveToXMLItem(root->Add());
  doc.SaveToStream(stream);
}

void TrptStyleSheet::SaveToFile(const String& fileName) {
  rtl::TFileStream stream(fileName, rtl::fmCreate);
  SaveToStream(stream);
}

void TrptStyleSheet::LoadFromStream(rtl::TStream& stream) {
  // Emptied before parsing, so a document with another root also leaves the sheet empty.
  Clear();
  TrptXMLDocument doc;
  doc.LoadFromStream(stream);
  TrptXMLItem* root = doc.Root();
  if (root->Name().compare(QLatin1String("stylesheet"), Qt::CaseInsensitive) != 0) return;
  // A style sheet comes from outside too: one number out of range in any
  // of its sets leaves the sheet empty.
  try {
    for (int i = 0; i < root->Count(); ++i) {
      TrptXMLItem* child = root->Items(i);
      if (child->Name().compare(QLatin1String("style"), Qt::CaseInsensitive) != 0) continue;
      TrptStyles* styles = Add();
      styles->ReadStyles(child, doc.OldVersion, true);
      styles->Apply();
    }
  } catch (const rtl::EPropertyRangeError&) {
    Clear();
    throw;
  }
}

void TrptStyleSheet::LoadFromFile(const String& fileName) {
  rtl::TFileStream stream(fileName, rtl::fmOpenRead | rtl::fmShareDenyWrite);
  try {
    LoadFromStream(stream);
  } catch (const rtl::EPropertyRangeError& e) {
    throw rtl::EPropertyRangeError(e, QStringLiteral("%1: %2").arg(fileName, e.Message()));
  }
}

}  // namespace rpt
