/*
 * Implements the common base of report objects: the tree, names, geometry, alignment, fonts,
 * streaming, differences and the routing of mouse events. The tree (FParent and FObjects) is
 * separate from ownership, which goes to the report. SetParent changes the tree, and the object
 * list's callback then keeps the name index and the name lookup, both held by the topmost object,
 * in step. Font and size changes flow from a parent to its children. Reading ends in ReadRoot,
 * whether the source is a template, a stream or a copy made by Assign.
 */
#include "report/model/component.h"

#include <QHash>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <mutex>

#include "platform/graphics/graphics.h"
#include "platform/rtl/format.h"
#include "platform/rtl/list.h"
#include "platform/rtl/published.h"
#include "platform/rtl/rtlmath.h"
#include "platform/rtl/streams.h"
#include "platform/rtl/stringlist.h"
#include "platform/rtl/strutils.h"
#include "platform/rtl/variant.h"
#include "report/model/dataset.h"
#include "report/model/drawtext.h"
#include "report/model/registration.h"
#include "report/model/serializer.h"
#include "report/model/xmldocument.h"

namespace rpt {

RTL_DEFINE_ENUM(TrptComponentStyle, "csContainer", "csPreviewVisible", "csDefaultDiff",
                "csHandlesNestedProperties", "csContained", "csAcceptsRptComponents",
                "csObjectsContainer");
RTL_DEFINE_SET(TrptComponentStyles)
RTL_DEFINE_ENUM(TrptRestriction, "rfDontModify", "rfDontSize", "rfDontMove", "rfDontDelete",
                "rfDontEdit", "rfDontEditInPreview", "rfDontCopy");
RTL_DEFINE_SET(TrptRestrictions)
RTL_DEFINE_ENUM(TrptAnchorsKind, "fraLeft", "fraTop", "fraRight", "fraBottom");
RTL_DEFINE_SET(TrptAnchors)
RTL_DEFINE_ENUM(TrptMirrorControlMode, "mcmRTLBands", "mcmRTLObjects", "mcmRTLAppearance",
                "mcmRTLContent", "mcmRTLSpecial", "mcmBTTBands", "mcmBTTObjects",
                "mcmBTTAppearance", "mcmBTTContent", "mcmBTTSpecial", "mcmOnlyAllowed");
RTL_DEFINE_SET(TrptMirrorModes)
RTL_DEFINE_ENUM(TrptSilentMode, "simMessageBoxes", "simSilent", "simReThrow");
RTL_DEFINE_ENUM(TrptAlign, "baNone", "baLeft", "baRight", "baCenter", "baWidth", "baBottom",
                "baClient", "baHidden");

// The font of report objects. Its character set and style are always
// written: an object's own font is read after the parent's font was copied
// into it, so a value left out would come back as the parent's.
class TrptFont final : public gfx::TFont {
  RTL_CLASS(TrptFont)
};
RTL_CLASS_INFO(TrptFont, gfx::TFont)
void TrptFont::DescribeClass(rtl::TClassBuilder<TrptFont>& c) {
  c.Property("Charset", &gfx::TFont::Charset, &gfx::TFont::SetCharset).NoDefault();
  c.Property("Style", &gfx::TFont::Style, &gfx::TFont::SetStyle).NoDefault();
}

RTL_CLASS_INFO(TrptComponent, rtl::TComponent)
void TrptComponent::DescribeClass(rtl::TClassBuilder<TrptComponent>&) {}

RTL_CLASS_INFO(TrptReportBase, TrptComponent)
void TrptReportBase::DescribeClass(rtl::TClassBuilder<TrptReportBase>&) {}

bool rptIsKindOf(const rtl::TObject* obj, const char* className) {
  if (!obj) return false;
  // The answer for a class and a name never changes (class descriptions
  // live as long as the program); the engine asks the same few questions of
  // every printed object, so the latest answers are kept by class and name.
  struct Answer {
    const rtl::TClassInfo* Class = nullptr;
    const char* Name = nullptr;
    bool Is = false;
  };
  constexpr std::size_t kAnswers = 64;
  thread_local Answer answers[kAnswers];
  const rtl::TClassInfo* cls = obj->ClassType();
  // Each class and name pair has one possible slot, and a colliding pair simply overwrites it. The
  // table is per thread, so no lock is needed.
  Answer& answer = answers[(reinterpret_cast<std::uintptr_t>(cls) / 16 ^
                            reinterpret_cast<std::uintptr_t>(className) / 4) %
                           kAnswers];
  // Names are compared by address, not by text. Pass string literals: a buffer refilled with
  // another name would get the answer for the old one. Equal literals at different addresses only
  // cost an extra entry.
  if (answer.Class == cls && answer.Name == className) return answer.Is;
  const QLatin1String name(className);
  bool is = false;
  // The walk starts at the object's own class, so an object is a kind of its own class too; the
  // comparison respects case.
  for (const rtl::TClassInfo* c = cls; c && !is; c = c->ClassParent()) is = c->ClassName() == name;
  answer = Answer{cls, className, is};
  return is;
}

// ------------------------------------------------------ notify list ---

TrptComponent* TrptObjectsNotifyList::Items(int index) const {
  if (index < 0 || index >= Count())
    throw rtl::EListError(QStringLiteral("List index out of bounds (%1)").arg(index));
  return FItems[size_t(index)];
}

int TrptObjectsNotifyList::IndexOf(const TrptComponent* item) const {
  for (size_t i = 0; i < FItems.size(); ++i)
    if (FItems[i] == item) return int(i);
  return -1;
}

int TrptObjectsNotifyList::Add(TrptComponent* item) {
  FItems.push_back(item);
  ++FChanges;
  // The callback runs when the item is already in the list, but SetParent sets the item's FParent
  // only afterwards. A handler must therefore find the tree from the list's owner, not from the
  // item.
  if (FNotify) FNotify(item, lnAdded);
  return Count() - 1;
}

void TrptObjectsNotifyList::Insert(int index, TrptComponent* item) {
  // An index out of range is moved to the nearest end: 99 in a list of three items appends.
  index = std::clamp(index, 0, Count());
  FItems.insert(FItems.begin() + index, item);
  ++FChanges;
  if (FNotify) FNotify(item, lnAdded);
}

// Searching from the end finds the last child at the first step, which keeps Clear cheap.
int TrptObjectsNotifyList::LastIndexOf(const TrptComponent* item) const {
  for (size_t i = FItems.size(); i-- > 0;)
    if (FItems[i] == item) return int(i);
  return -1;
}

int TrptObjectsNotifyList::Remove(TrptComponent* item) {
  const int i = LastIndexOf(item);
  if (i < 0) return -1;
  FItems.erase(FItems.begin() + i);
  ++FChanges;
  if (FNotify) FNotify(item, lnDeleted);
  return i;
}

// Differs from Remove in what it reports: for lnExtracted, ObjectListNotify drops the name lookup
// but leaves the sorted index alone.
void TrptObjectsNotifyList::Extract(TrptComponent* item) {
  const int i = LastIndexOf(item);
  if (i < 0) return;
  FItems.erase(FItems.begin() + i);
  ++FChanges;
  if (FNotify) FNotify(item, lnExtracted);
}

void TrptObjectsNotifyList::Move(int curIndex, int newIndex) {
  if (curIndex == newIndex) return;
  TrptComponent* item = Items(curIndex);
  // Called only for its range check, which has to come before the erase, or a bad target would
  // lose the item. The new index is the position in the finished list: moving 0 to 2 in A B C D
  // gives B C A D. Membership is unchanged, so nobody is notified.
  Items(newIndex);
  FItems.erase(FItems.begin() + curIndex);
  FItems.insert(FItems.begin() + newIndex, item);
  ++FChanges;
}

// ---------------------------------------------------- TrptComponent ---

namespace {

// Every object of a report is owned by the report; in a tree without report
// by its topmost object.
rtl::TComponent* FrameworkOwner(rtl::TComponent* owner) {
  // Runs before the object's base is constructed, so it may use only the owner. A text object
  // created with a band as owner is owned by the band's report; Init then makes the band its
  // parent. An owner that is no report component is kept as it is.
  auto* parent = dynamic_cast<TrptComponent*>(owner);
  if (!parent) return owner;
  if (TrptReportBase* report = parent->Report()) return report;
  TrptComponent* top = parent->TopParent();
  return top ? top : parent;
}

String FloatText(Extended v) { return rptVariantToXMLText(rtl::Variant(v)); }

// Set while DesignCreate constructs an object, so the object is designed
// from the first line of its constructors on.
thread_local bool designCreating = false;

}  // namespace

TrptComponent::TrptComponent(rtl::TComponent* owner)
    : rtl::TComponent(FrameworkOwner(owner)),
      FFont(std::make_unique<TrptFont>()),
      FObjects([this](TrptComponent* item, TrptListNotification action) {
        ObjectListNotify(item, action);
      }) {
  Init(owner);
}

void TrptComponent::Init(rtl::TComponent* owner) {
  FIsDesigning = designCreating;
  FFont->SetName(QStringLiteral("Arial"));
  FFont->SetSize(10);
  FFont->SetColor(0);
  FFont->SetCharset(gfx::DEFAULT_CHARSET);
  // Connected only after the initial font values are set, so that setting them does not run
  // FontChanged.
  FFont->OnChange = [this](gfx::TGraphicsObject*) { FontChanged(); };
  // There is no parent yet, so this only sets the flag; SetParent on the next line sees it and
  // copies the parent's font.
  SetParentFont(true);
  if (auto* parent = dynamic_cast<TrptComponent*>(owner)) SetParent(parent);
}

TrptComponent::~TrptComponent() {
  // The order matters. Once the object is marked as being destroyed, SortedObjects builds no new
  // index for it. Leaving the parent comes before Clear, while the children are still attached, so
  // that their names leave the topmost object's index together with this one's.
  Destroying();
  if (FComponentEditors) FComponentEditors->ComponentDestroyed(this);
  FComponentEditors = nullptr;
  FSortedObjects.reset();
  SetParent(nullptr);
  Clear();
  // Children kept by Clear (they came from an ancestor) are freed by the
  // owner later; they must not look back at this object.
  for (TrptComponent* child : FObjects.List()) child->FParent = nullptr;
  FFont->OnChange = nullptr;
}

// Removes the first "Trpt" and then the first "View", wherever they stand: TrptMemoView gives
// Memo, TrptMasterData gives MasterData.
String TrptComponent::BaseNameOf(const String& className) {
  String s = className;
  int i = s.indexOf(QLatin1String("Trpt"));
  if (i >= 0) s.remove(i, 4);
  i = s.indexOf(QLatin1String("View"));
  if (i >= 0) s.remove(i, 4);
  return s;
}

String TrptComponent::BaseName() const {
  return FBaseName.isEmpty() ? BaseNameOf(ClassName()) : FBaseName;
}

namespace {

// Copies made through a stream on this thread: they hold what the program
// set, which is read back without the ranges a template is held to.
thread_local int tComponentCopies = 0;

// A counter and not a flag, so that a copy made inside another one leaves the outer one marked
// when it ends.
struct TComponentCopyScope {
  TComponentCopyScope() { ++tComponentCopies; }
  ~TComponentCopyScope() { --tComponentCopies; }
  TComponentCopyScope(const TComponentCopyScope&) = delete;
  TComponentCopyScope& operator=(const TComponentCopyScope&) = delete;
};

}  // namespace

bool TrptComponent::ReadingCopy() { return tComponentCopies > 0; }

// Copies the properties without the children. Reading begins with Clear in ReadRoot, so the
// target's own children are deleted, except those from an ancestor or when FAncestorOnlyStream is
// set.
void TrptComponent::Assign(rtl::TPersistent* source) {
  auto* src = dynamic_cast<TrptComponent*>(source);
  if (!src) {
    rtl::TComponent::Assign(source);
    return;
  }
  if (src->AsReportBase() || AsReportBase()) {
    // A report writes and reads itself in its own way.
    rtl::TMemoryStream stream;
    src->SaveToStream(stream, false, true, false);
    stream.SetPosition(0);
    const TComponentCopyScope copy;
    LoadFromStream(stream);
    return;
  }
  // What SaveToStream would write is read straight back from its elements,
  // without their text made and parsed.
  TrptXMLItem written;
  {
    // These settings mirror the ones in SaveToStream; keep both in step, or Assign and a trip
    // through a stream will give different copies.
    TrptXMLSerializer serializer(nullptr);
    serializer.HandleNestedProperties = true;
    serializer.SaveAncestorOnly = src->FAncestorOnlyStream;
    TrptReportBase* report = src->Report();
    serializer.Owner = report;
    // Defaults are written too: the target may hold other values, and a property left out would
    // leave them in place.
    serializer.SerializeDefaultValues = true;
    serializer.IgnoreName =
        src->FOriginalComponent && src->FComponentStyle.Contains(csObjectsContainer);
    if (report && src->FAncestorOnlyStream) serializer.OnGetAncestor = report->OnGetAncestor;
    serializer.WriteRootComponent(src, false, &written, false);
  }
  const TComponentCopyScope copy;
  LoadFromXMLItem(&written, false);
}

void TrptComponent::AssignAll(TrptComponent* source, bool streaming) {
  if (!source) return;
  rtl::TMemoryStream stream;
  source->SaveToStream(stream, true, true, streaming);
  stream.SetPosition(0);
  const TComponentCopyScope copy;
  LoadFromStream(stream);
}

void TrptComponent::AssignAllWithOriginals(TrptComponent* source, bool streaming) {
  AssignAll(source, streaming);
  std::function<void(TrptComponent*, TrptComponent*)> copy = [&](TrptComponent* dst,
                                                                 TrptComponent* src) {
    dst->FAliasName = src->FAliasName;
    dst->FOriginalComponent = src->FOriginalComponent;
    // The new children are paired with the source's by position, which relies on AssignAll having
    // made them in the same order. The smaller count keeps the walk inside both lists.
    const int n = std::min(dst->FObjects.Count(), src->FObjects.Count());
    for (int i = 0; i < n; ++i) copy(dst->FObjects[i], src->FObjects[i]);
  };
  copy(this, source);
}

// ---- tree

void TrptComponent::SetParent(TrptComponent* value) {
  if (value == FParent) return;
  // Walks up from the new parent; meeting this object there means the move would close a loop, on
  // which the upward walks such as TopParent would never end.
  for (const TrptComponent* p = value; p; p = p->FParent)
    if (p == this)
      throw rtl::EInvalidOperation(QStringLiteral("%1 cannot be placed inside itself").arg(Name()));
  if (FParent) FParent->FObjects.Remove(this);
  if (value) value->FObjects.Add(this);
  FParent = value;
  // Fetches the new parent's font when the object follows its parent; otherwise it leaves the font
  // as it is.
  if (FParent) SetParentFont(FParentFont);
}

// Gives nullptr for the topmost object itself, which is why callers put "this" in its place.
TrptComponent* TrptComponent::TopParent() const {
  TrptComponent* top = FParent;
  while (top && top->FParent) top = top->FParent;
  return top;
}

TrptComponent* TrptComponent::Page() const {
  for (const TrptComponent* c = this; c; c = c->FParent)
    if (rptIsKindOf(c, "TrptPage")) return const_cast<TrptComponent*>(c);
  return nullptr;
}

TrptReportBase* TrptComponent::Report() const {
  for (const TrptComponent* c = this; c; c = c->FParent)
    if (TrptReportBase* r = c->AsReportBase()) return r;
  return nullptr;
}

// Depth first, each object before its own children. FindObject relies on this order to define the
// first of several equal names.
void TrptComponent::FillAll(std::vector<TrptComponent*>& list) {
  for (TrptComponent* child : FObjects.List()) {
    list.push_back(child);
    child->FillAll(list);
  }
}

// Returns a member that the next call on the same object refills, so do not keep the reference
// across another call or a change of the tree.
const std::vector<TrptComponent*>& TrptComponent::AllObjects() {
  FAllObjects.clear();
  FillAll(FAllObjects);
  return FAllObjects;
}

namespace {
// The list object is made once and refilled, so the pointer handed out stays the same while its
// contents are replaced at the next call.
rtl::TList* Refill(std::unique_ptr<rtl::TList>& list, const std::vector<TrptComponent*>& items) {
  if (!list) list = std::make_unique<rtl::TList>();
  list->Clear();
  for (TrptComponent* item : items) list->Add(item);
  return list.get();
}
}  // namespace

rtl::TList* TrptComponent::ObjectsList() { return Refill(FObjectsList, FObjects.List()); }

rtl::TList* TrptComponent::AllObjectsList() { return Refill(FAllObjectsList, AllObjects()); }

void TrptComponent::Clear() {
  FSortedObjects.reset();
  // From the last child to the first, so that each leaves the list at its
  // end: emptying a list of n children costs n steps, not n squared.
  for (int i = FObjects.Count() - 1; i >= 0; i = std::min(i - 1, FObjects.Count() - 1)) {
    // A child from an ancestor stays in the list and only loses its own children. The loop's index
    // is also held below the current count, in case a deletion takes more than one entry out.
    TrptComponent* child = FObjects[i];
    if (child->ComponentState().Contains(rtl::csAncestor))
      child->Clear();
    else
      delete child;  // leaves the list through its destructor
  }
}

namespace {

// `name` with every character folded as a comparison without regard to case
// folds it: two names such a comparison finds equal give the same text.
String LookupKey(const String& name) {
  String key = name;
  QChar* units = key.data();
  const qsizetype n = key.size();
  for (qsizetype i = 0; i < n; ++i) {
    // A surrogate pair is folded as one character, since its halves have no case of their own; the
    // second half is then skipped. The text keeps its length throughout.
    if (units[i].isHighSurrogate() && i + 1 < n && units[i + 1].isLowSurrogate()) {
      const char32_t folded = QChar::toCaseFolded(QChar::surrogateToUcs4(units[i], units[i + 1]));
      if (QChar::requiresSurrogates(folded)) {
        units[i] = QChar(QChar::highSurrogate(folded));
        units[i + 1] = QChar(QChar::lowSurrogate(folded));
      }
      ++i;
    } else {
      units[i] = units[i].toCaseFolded();
    }
  }
  return key;
}

}  // namespace

// A name held by one object leads to it; a name held by several leads to
// nullptr, and the search walks the tree for the first of them.
struct TrptComponent::TNameLookup {
  QHash<String, TrptComponent*> Objects;
};

// The lookup lives only in the topmost object, so a change at any depth has to drop it there.
void TrptComponent::ForgetNameLookup() {
  TrptComponent* top = TopParent();
  (top ? top : this)->FNameLookup.reset();
}

TrptComponent* TrptComponent::FindObject(const String& name) {
  // Below the topmost component the tree is walked; the topmost one keeps a
  // lookup, so that resolving every reference of a large template costs
  // one walk, not one per reference.
  if (!FParent && !name.isEmpty()) {
    if (!FNameLookup) {
      FNameLookup = std::make_unique<TNameLookup>();
      for (TrptComponent* c : AllObjects()) {
        if (c->Name().isEmpty()) continue;
        const String key = LookupKey(c->Name());
        const auto it = FNameLookup->Objects.find(key);
        if (it == FNameLookup->Objects.end())
          FNameLookup->Objects.insert(key, c);
        else
          it.value() = nullptr;
      }
    }
    const auto it = FNameLookup->Objects.constFind(LookupKey(name));
    // The lookup holds the names of the whole tree below this object, so a miss is final and no
    // walk is needed.
    if (it == FNameLookup->Objects.cend()) return nullptr;
    // With two objects named Memo1 the entry holds nullptr, and the walk below returns the one
    // that comes first in the tree.
    if (it.value()) return it.value();
  }
  for (TrptComponent* c : AllObjects())
    if (c->Name().compare(name, Qt::CaseInsensitive) == 0) return c;
  return nullptr;
}

// ---- name index

TrptComponent::TNameIndex* TrptComponent::SortedObjects() {
  TrptComponent* top = TopParent();
  if (!top) top = this;
  // Built on first use and not at all for an object being destroyed, so the result can be nullptr.
  if (!top->FSortedObjects && !top->IsDestroying()) {
    auto index = std::make_unique<TNameIndex>(&rtl::AnsiCompareText);
    if (!top->Name().isEmpty()) index->Add(top->Name(), top);
    for (TrptComponent* c : top->AllObjects())
      if (!c->Name().isEmpty()) index->Add(c->Name(), c);
    top->FSortedObjects = std::move(index);
  }
  return top->FSortedObjects.get();
}

void TrptComponent::AddToIndex(TNameIndex* index, TrptComponent* item) {
  if (!item->Name().isEmpty()) index->Add(item->Name(), item);
  for (TrptComponent* c : item->FObjects.List()) AddToIndex(index, c);
}

void TrptComponent::DeleteFromIndex(TNameIndex* index, TrptComponent* item) {
  if (!item->Name().isEmpty()) index->Remove(item->Name());
  for (TrptComponent* c : item->FObjects.List()) DeleteFromIndex(index, c);
}

void TrptComponent::ObjectListNotify(TrptComponent* item, TrptListNotification action) {
  ForgetNameLookup();
  // The item may have been the topmost object of its own tree and kept a lookup there; inside
  // another tree that lookup is out of use.
  if (item) item->FNameLookup.reset();
  if (!item || item->Name().isEmpty()) return;
  TrptComponent* top = TopParent();
  if (!top) top = this;
  // Takes the index only if it exists. Building one here would be wasted work, as a later build
  // reads the whole tree anyway.
  TNameIndex* index = top->FSortedObjects.get();
  if (action == lnDeleted) {
    if ((FParent || FSortedObjects) && index && index->Count() > 0) DeleteFromIndex(index, item);
  } else if (action == lnAdded) {
    if (index) AddToIndex(index, item);
    // The item's names now belong to the index of the new topmost object; an index left from its
    // time as a root would go stale.
    item->FSortedObjects.reset();
  }
}

void TrptComponent::SetName(const String& value) {
  // A change of case alone counts as no change: after Memo1, setting memo1 keeps the old spelling.
  if (value.compare(Name(), Qt::CaseInsensitive) == 0) return;
  if (!value.isEmpty() && Report()) {
    // Within a report a name must be unique regardless of case, and an object from an ancestor
    // cannot be renamed. Both checks come before the name is touched, so a refusal changes
    // nothing.
    TNameIndex* index = SortedObjects();
    TrptComponent* const* holder = index ? index->Find(value) : nullptr;
    if (holder && *holder != this) throw EDuplicateName(rptResourceText("prDupl"));
    if (IsAncestor())
      throw rtl::EComponentError(rtl::Format(rptResourceText("clCantRen"), {Name()}));
  }
  const String old = Name();
  rtl::TComponent::SetName(value);
  ForgetNameLookup();
  TrptComponent* top = TopParent();
  if (!top) top = this;
  if (TNameIndex* own = top->FSortedObjects.get()) {
    TrptComponent* const* holder = old.isEmpty() ? nullptr : own->Find(old);
    // The index entry of the old name is removed only when it is this object's, because another
    // object may hold the same name.
    if (holder && *holder == this) own->Remove(old);
    if (!value.isEmpty()) own->Add(value, this);
  }
}

void TrptComponent::CreateUniqueName(TrptComponent* defaultReport) {
  TNameIndex* own = SortedObjects();
  TNameIndex* index = defaultReport ? defaultReport->SortedObjects() : own;
  const String base = BaseName();
  auto inIndex = [&](Int64 n) { return index->Find(base + QString::number(n)) != nullptr; };
  Int64 n = 1;
  if (index->Count() >= 4) {
    // The names between the two probes are those of this base: their
    // number is a good first guess of the next free one.
    index->Add(base + QLatin1Char('0'), nullptr);
    index->Add(base + QLatin1Char('A'), nullptr);
    bool found = false;
    // With Memo1, Memo2 and Memo3 the ranks of MemoA and Memo0 differ by 4, so n starts at 3,
    // which is taken, and the result is Memo4. With Memo1 and Memo5 it starts at 2, steps down to
    // the taken 1 and ends at the free 2. With no such name n is 0, found through the probe
    // itself, and the count moves on to 1.
    n = index->Rank(base + QLatin1Char('A'), found) - index->Rank(base + QLatin1Char('0'), found) -
        1;
    while (n > 0 && !inIndex(n)) --n;
  }
  while (inIndex(n)) ++n;
  const String name = base + QString::number(n);
  const String old = Name();
  // Calls the base directly: the name was just found free, so the checks of SetName are skipped
  // and the index is updated here instead.
  rtl::TComponent::SetName(name);
  ForgetNameLookup();
  if (own) {
    TrptComponent* const* holder = old.isEmpty() ? nullptr : own->Find(old);
    if (holder && *holder == this) own->Remove(old);
  }
  if (!defaultReport || index == own) index->Add(name, this);
}

// ---- geometry

void TrptComponent::SetLeft(Extended value) {
  // Restrictions bind only while designing; the engine moves and sizes restricted objects freely.
  if (FIsDesigning && Restrictions().Contains(rfDontMove)) return;
  FLeft = value;
}

void TrptComponent::SetTop(Extended value) {
  if (FIsDesigning && Restrictions().Contains(rfDontMove)) return;
  FTop = value;
}

void TrptComponent::SetWidth(Extended value) {
  if (FIsDesigning && Restrictions().Contains(rfDontSize)) return;
  // The children are adjusted before the new width is stored, because the change is measured
  // against the old one. Differences up to 0.01 are stored without touching them.
  if (FObjects.Count() > 0 && std::fabs(value - FWidth) > 0.01L) UpdateAnchors(value - FWidth, 0);
  FWidth = value;
}

void TrptComponent::SetHeight(Extended value) {
  if (FIsDesigning && Restrictions().Contains(rfDontSize)) return;
  if (FObjects.Count() > 0 && std::fabs(value - FHeight) > 0.01L) UpdateAnchors(0, value - FHeight);
  FHeight = value;
}

// Goes through the four setters, so restrictions, anchors and overrides such as the bands'
// snapping apply.
void TrptComponent::SetBounds(Extended left, Extended top, Extended width, Extended height) {
  SetLeft(left);
  SetTop(top);
  SetWidth(width);
  SetHeight(height);
}

Extended TrptComponent::AbsLeft() const {
  // Positions are summed up to the root, but stop below a dialog page, whose objects are placed
  // relative to it. A memo at 20 in a band at 100 on a page at 0 lies at 120.
  if (!FParent || rptIsKindOf(FParent, "TrptDialogPage")) return FLeft;
  return FLeft + FParent->AbsLeft();
}

Extended TrptComponent::AbsTop() const {
  if (!FParent || rptIsKindOf(FParent, "TrptDialogPage")) return FTop;
  return FTop + FParent->AbsTop();
}

TrptRect TrptComponent::GetClientArea() const { return rptMakeRect(0, 0, FWidth, FHeight); }

bool TrptComponent::IsContain(Extended x, Extended y) const {
  // A line without width or height would be almost impossible to hit, so it gets 4 units on both
  // sides: a vertical line at 100 is hit from 96 to 104.
  Extended tx = 0, ty = 0;
  if (FWidth == 0)
    tx = 4;
  else if (FHeight == 0)
    ty = 4;
  const Extended l = AbsLeft(), t = AbsTop();
  if (x >= l - tx && x <= l + FWidth + tx && y >= t - ty && y <= t + FHeight + ty) return true;
  if (!FComponentEditors) return false;
  // The editors are asked last, as they may claim points outside the object; they get its
  // rectangle in whole numbers.
  const TrptRect r =
      rptMakeRect(rtl::Round(l), rtl::Round(t), rtl::Round(l + FWidth), rtl::Round(t + FHeight));
  return FComponentEditors->IsContain(r, x, y);
}

bool TrptComponent::IsInRect(const TrptRect& r) const {
  const Extended l = AbsLeft(), t = AbsTop();
  return l >= r.Left && t >= r.Top && l + FWidth <= r.Right && t + FHeight <= r.Bottom;
}

bool TrptComponent::IsAcceptControl(TrptComponent* control) const {
  // With no object given, the answer is yes. Otherwise both sides must agree, and an object marked
  // csContained is refused.
  if (!control) return true;
  return IsAcceptControls() && control != this &&
         control->IsAcceptAsChild(const_cast<TrptComponent*>(this)) &&
         !control->FComponentStyle.Contains(csContained);
}

void TrptComponent::UpdateAnchors(Extended dX, Extended dY) {
  // Stops a child's setter that leads back here from adjusting the same children twice. The guard
  // object clears the flag even when a setter throws.
  if (FAnchorsUpdating) return;
  FAnchorsUpdating = true;
  struct Reset {
    bool& flag;
    ~Reset() { flag = false; }
  } reset{FAnchorsUpdating};
  // A copy, because the setters called below may change the list.
  const std::vector<TrptComponent*> children = FObjects.List();
  for (TrptComponent* c : children) {
    const TrptAnchors a = c->Anchors();
    if (a.Contains(fraRight)) {
      // For a dX of 50, a child held on both sides grows by 50, and one held only on the right
      // moves by 50. One held on the left alone stays as it is.
      if (a.Contains(fraLeft))
        c->SetWidth(c->Width() + dX);
      else
        c->SetLeft(c->Left() + dX);
    } else if (!a.Contains(fraLeft)) {
      // A child held on neither side moves by part of the change, rounded to whole units: a dX of
      // 118 moves it by 100.
      c->SetLeft(c->Left() + Extended(rtl::Round(dX / 1.18L)));
    }
    if (a.Contains(fraBottom)) {
      if (a.Contains(fraTop))
        c->SetHeight(c->Height() + dY);
      else
        c->SetTop(c->Top() + dY);
    } else if (!a.Contains(fraTop)) {
      c->SetTop(c->Top() + Extended(rtl::Round(dY / 1.18L)));
    }
  }
}

void TrptComponent::DoMirror(TrptMirrorModes modes) {
  if (modes.Contains(mcmOnlyAllowed) && !IsSelected() && !FAllowMirrorMode) return;
  MirrorContent(modes);
  if (!FParent) return;
  // Only bands and objects without children change their place; other containers have only their
  // content mirrored. In a parent 700 wide, an object at 100 with a width of 200 goes to 700 - 100
  // - 200 = 400.
  const bool band = rptIsKindOf(this, "TrptBand");
  const bool leaf = FObjects.Count() == 0;
  if ((modes.Contains(mcmRTLObjects) && leaf) || (modes.Contains(mcmRTLBands) && band))
    SetLeft(FParent->Width() - FLeft - FWidth);
  if ((modes.Contains(mcmBTTObjects) && leaf) || (modes.Contains(mcmBTTBands) && band))
    SetTop(FParent->Height() - FTop - FHeight);
}

TrptAlign rptAlignOf(const TrptComponent* c) {
  // Looks the property up by name, so any class that publishes an enumeration called Align takes
  // part; others count as baNone.
  const rtl::TPropInfo* p = c->ClassType()->FindProperty(QStringLiteral("Align"));
  if (!p || !p->Readable() || p->PropType->Kind != rtl::tkEnumeration) return baNone;
  return TrptAlign(rtl::GetOrdProp(c, *p));
}

bool rptSideAligned(TrptAlign align) {
  return align == baLeft || align == baWidth || align == baRight;
}

namespace {

// Sort key of a child by its left edge: non-negative positions ascending
// after all negative ones, negative ones by growing magnitude.
String AlignKey(Extended left) {
  // The number is padded to nine characters so that text order is number order: 5 gives "1
  // 5.00", which sorts before "1   120.00", and -5 gives "0     5.00". This holds for magnitudes
  // up to 999999.99.
  const Extended v = left >= 0 ? left : -left;
  return (left >= 0 ? QStringLiteral("1") : QStringLiteral("0")) +
         QString::asprintf("%9.2f", double(v));
}

}  // namespace

void TrptComponent::AlignChildren(bool ignoreInvisible, TrptMirrorModes modes) {
  struct Entry {
    String Key;
    TrptComponent* C;
    TrptAlign Align;
  };
  std::vector<Entry> sorted;
  std::vector<Entry> inOrder;
  // Only objects aligned to a side look for their neighbours, in the order
  // of the left edges; without them no order is needed.
  bool sideAligned = false;
  for (TrptComponent* child : std::vector<TrptComponent*>(FObjects.List())) {
    if (!rptIsKindOf(child, "TrptView")) continue;
    const TrptAlign align = rptAlignOf(child);
    if (align == baHidden || (ignoreInvisible && !child->Visible())) continue;
    // Mirroring comes before the sort keys are taken, since it changes the left edges they are
    // made from.
    child->DoMirror(modes);
    inOrder.push_back({String(), child, align});
    sideAligned = sideAligned || rptSideAligned(align);
  }
  if (sideAligned) {
    sorted = inOrder;
    for (Entry& e : sorted) e.Key = AlignKey(e.C->Left());
    // Stable, so that children with equal left edges keep their order in the list.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const Entry& a, const Entry& b) { return a.Key < b.Key; });
  }
  const TrptRect client = GetClientArea();
  const int n = int(sorted.size());
  auto neighbour = [&](int i, int step) -> TrptComponent* {
    TrptComponent* c = sorted[size_t(i)].C;
    const bool width = sorted[size_t(i)].Align == baWidth;
    for (int j = i; j >= 0 && j < n; j += step) {
      TrptComponent* d = sorted[size_t(j)].C;
      if (d == c) continue;
      // Only objects that share some height with this one count as neighbours; the small tolerance
      // lets objects that merely touch pass as separate.
      if (d->AbsTop() >= c->AbsTop() + c->Height() - 0.0001L ||
          c->AbsTop() >= d->AbsTop() + d->Height() - 0.0001L)
        continue;
      // For baWidth, an object starting further right is no left neighbour, and one ending further
      // left is no right neighbour.
      if (width && step < 0 && d->Left() > c->Left()) continue;
      if (width && step > 0 && c->Left() + c->Width() > d->Left() + d->Width()) continue;
      return d;
    }
    return nullptr;
  };
  // Runs from left to right, so that a left neighbour is already in its final place. Between 0 and
  // 700, a baLeft object 100 wide goes to 0 and a baWidth object beside it to 100.
  for (int i = 0; i < n; ++i) {
    const TrptAlign a = sorted[size_t(i)].Align;
    if (a != baLeft && a != baWidth) continue;
    TrptComponent* d = neighbour(i, -1);
    sorted[size_t(i)].C->SetLeft(d ? d->Left() + d->Width() : client.Left);
  }
  // The second pass runs from the right for the same reason. A baRight object 150 wide goes to
  // 550, and the baWidth object at 100 gets the width 550 - 100 = 450, so its left edge must be
  // set by the first pass.
  for (int i = n - 1; i >= 0; --i) {
    const TrptAlign a = sorted[size_t(i)].Align;
    if (a != baRight && a != baWidth) continue;
    TrptComponent* c = sorted[size_t(i)].C;
    TrptComponent* d = neighbour(i, 1);
    const Extended edge = d ? d->Left() : client.Right;
    if (a == baRight)
      c->SetLeft(edge - c->Width());
    else
      c->SetWidth(edge - c->Left());
  }
  for (const Entry& e : inOrder) {
    TrptComponent* c = e.C;
    if (e.Align == baCenter) {
      c->SetLeft((client.Right - c->Width()) / 2);
    } else if (e.Align == baBottom) {
      c->SetTop(client.Bottom - c->Height());
    } else if (e.Align == baClient) {
      c->SetLeft(client.Left);
      c->SetTop(client.Top);
      c->SetWidth(client.Right);
      c->SetHeight(client.Bottom);
    }
    // Comes after the child has its final size, because its own children are aligned to its client
    // area.
    c->AlignChildren(ignoreInvisible, modes);
  }
}

TrptComponent* TrptComponent::GetContainedComponent(Extended x, Extended y,
                                                    TrptComponent* isCanContain) {
  TrptComponent* result = nullptr;
  const bool hasChildren = FObjects.Count() > 0;
  if (IsContain(x, y) || hasChildren) {
    // Later children are asked first, so where objects overlap the last one wins. Children are
    // asked even when the point is outside this object, as they may reach beyond it.
    for (int i = FObjects.Count() - 1; i >= 0 && !result; --i) {
      TrptComponent* found = FObjects[i]->GetContainedComponent(x, y, isCanContain);
      if (found && !rptIsKindOf(found, "TrptNullBand")) result = found;
    }
    if (!result && (!hasChildren || IsContain(x, y))) result = this;
  }
  // When an object is to be placed, this component offers itself only if it accepts that object;
  // with nullptr it does so for a plain hit test.
  if (result == this && !(this != isCanContain && IsAcceptControl(isCanContain))) return nullptr;
  return result;
}

void TrptComponent::GetContainedComponents(const TrptRect& rect, const rtl::TClassInfo* inheritFrom,
                                           std::vector<TrptComponent*>* components,
                                           bool selectContainers) {
  if (!components) return;
  const bool hasChildren = FObjects.Count() > 0;
  if (!IsInRect(rect) && !hasChildren) return;
  // The true passed in covers only the component the search starts at. The recursion passes false,
  // so containers further down are not collected themselves, only their contents.
  if (!selectContainers) selectContainers = !FComponentStyle.Contains(csObjectsContainer);
  if (std::find(components->begin(), components->end(), this) == components->end() &&
      selectContainers && (!hasChildren || IsInRect(rect)) &&
      (!inheritFrom || ClassType()->InheritsFrom(inheritFrom)))
    components->push_back(this);
  for (TrptComponent* child : std::vector<TrptComponent*>(FObjects.List()))
    child->GetContainedComponents(rect, inheritFrom, components, false);
}

// ---- font

void TrptComponent::SetFont(gfx::TFont* value) {
  if (value) FFont->Assign(value);
  FParentFont = false;
}

void TrptComponent::SetParentFont(bool value) {
  // SetFont clears the flag, so it has to be set again after the copy.
  if (value && FParent) SetFont(FParent->Font());
  FParentFont = value;
}

void TrptComponent::FontChanged() {
  // A direct change of the font detaches the object from its parent's font. Children that still
  // follow copy it through SetParentFont, and their own change events carry it further down.
  FParentFont = false;
  const std::vector<TrptComponent*> children = FObjects.List();
  for (TrptComponent* c : children)
    if (c->FParentFont) c->SetParentFont(true);
}

// ---- streaming

void TrptComponent::WriteNestedProperties(TrptXMLItem*, TrptComponent*) {}

bool TrptComponent::ReadNestedProperty(TrptXMLItem*) { return false; }

void TrptComponent::Loaded() { rtl::TComponent::Loaded(); }

// A stream holds a template (or a script's objects): its numbers are held
// to their ranges, unless it is a copy the program made. An item is the
// program's own (a prepared page's source page, whose endless paper may be
// longer than a template's).
void TrptComponent::LoadFromStream(rtl::TStream& stream) {
  ReadRoot(&stream, nullptr, false, tComponentCopies == 0);
}

void TrptComponent::LoadFromXMLItem(TrptXMLItem* item, bool oldFormat) {
  ReadRoot(nullptr, item, oldFormat, false);
}

void TrptComponent::ReadRoot(rtl::TStream* stream, TrptXMLItem* item, bool oldFormat,
                             bool checkRanges) {
  // An ancestor-only stream holds just part of the tree, so the existing children are kept for it.
  if (!FAncestorOnlyStream) Clear();
  TrptXMLSerializer serializer(stream);
  serializer.HandleNestedProperties = true;
  serializer.CheckRanges = checkRanges;
  serializer.OldFormat = oldFormat;
  TrptReportBase* report = Report();
  serializer.Owner = report;
  TrptXMLSerializer* previous = nullptr;
  if (report) {
    serializer.OnGetCustomDataEvent = report->OnGetCustomData;
    // Reading can nest within one report. The outer serializer is remembered and put back on
    // leaving, also when reading throws, so the report never points at a destroyed local object.
    previous = report->Serializer;
    report->Serializer = &serializer;
  }
  struct Restore {
    TrptReportBase* report;
    TrptXMLSerializer* previous;
    ~Restore() {
      if (report) report->Serializer = previous;
    }
  } restore{report, previous};
  {
    // The lock is recursive so that a nested read on the same thread can take it again, and it is
    // taken only when the report asks for thread safety.
    std::unique_lock<std::recursive_mutex> lock(rptLoadingLock(), std::defer_lock);
    if (report && report->EnableThreadSafe) lock.lock();
    serializer.ReadRootComponent(this, item);
  }
  if (report) report->Errors().AddStrings(serializer.Errors());
}

void TrptComponent::SaveToStream(rtl::TStream& stream, bool saveChildren, bool saveDefaultValues,
                                 bool streaming) {
  TrptXMLSerializer serializer(&stream);
  serializer.HandleNestedProperties = true;
  serializer.SaveAncestorOnly = FAncestorOnlyStream;
  TrptReportBase* report = Report();
  serializer.Owner = report;
  serializer.SerializeDefaultValues = saveDefaultValues;
  serializer.IgnoreName = FOriginalComponent && FComponentStyle.Contains(csObjectsContainer);
  const bool isReport = dynamic_cast<TrptReportBase*>(this) != nullptr;
  // The ancestor is asked for only when a report is saved or only differences from the ancestor
  // are; the custom data event is limited to a full report.
  if (report && (isReport || FAncestorOnlyStream)) {
    serializer.OnGetAncestor = report->OnGetAncestor;
    if (isReport && !FAncestorOnlyStream)
      serializer.OnSaveCustomDataEvent = report->OnSaveCustomData;
  }
  serializer.WriteRootComponent(this, saveChildren, nullptr, streaming);
}

// ---- attribute difference

String TrptComponent::Diff(TrptComponent* component) { return InternalDiff(component); }

String TrptComponent::InternalDiff(TrptComponent* c) {
  if (!c) return String();
  String s;
  auto add = [&s](const char* name, const String& value) {
    // Each attribute brings its own leading blank, so pieces can be joined without a separator.
    s += QLatin1Char(' ') + QLatin1String(name) + QLatin1String("=\"") + value + QLatin1Char('"');
  };
  auto flag = [](bool v) { return v ? QStringLiteral("1") : QStringLiteral("0"); };
  if (rptFloatDiffers(FLeft, c->FLeft) && IsLeftStored()) add("l", FloatText(FLeft));
  // A band's top is written even when it equals the other one's; for other objects only a
  // difference counts. Left 10 against 10 and top 30 against 20 give just t="30".
  if (IsTopStored() && (rptIsKindOf(this, "TrptBand") || rptFloatDiffers(FTop, c->FTop)))
    add("t", FloatText(FTop));
  bool autoWidth = false;
  if (rptIsKindOf(this, "TrptCustomMemoView")) {
    // A memo that fits its width to the text gets its width anew, so a differing width is not
    // written.
    const rtl::TPropInfo* p = ClassType()->FindProperty(QStringLiteral("AutoWidth"));
    autoWidth = p && p->Readable() && rtl::GetOrdProp(this, *p) != 0;
  }
  if (rptFloatDiffers(FWidth, c->FWidth) && IsWidthStored() && !autoWidth)
    add("w", FloatText(FWidth));
  if (rptFloatDiffers(FHeight, c->FHeight) && IsHeightStored()) add("h", FloatText(FHeight));
  if (FVisible != c->FVisible) add("Visible", flag(FVisible));
  // A font taken from the parent is not written; an own font is compared part by part.
  if (!FParentFont) {
    const gfx::TFont* f = FFont.get();
    const gfx::TFont* g = c->FFont.get();
    if (f->Name() != g->Name()) add("Font.Name", rptXMLEncode(f->Name()));
    if (f->Size() != g->Size()) add("Font.Size", QString::number(f->Size()));
    if (f->Color() != g->Color()) add("Font.Color", QString::number(f->Color()));
    if (f->Style() != g->Style()) add("Font.Style", QString::number(f->Style().Bits()));
    if (f->Charset() != g->Charset()) add("Font.Charset", QString::number(f->Charset()));
  }
  if (FParentFont != c->FParentFont) add("ParentFont", flag(FParentFont));
  if (Tag() != c->Tag()) add("Tag", QString::number(Tag()));
  if (FAllowMirrorMode != c->FAllowMirrorMode) add("AllowMirrorMode", flag(FAllowMirrorMode));
  return s;
}

String TrptComponent::AllDiff(TrptComponent* component) {
  rtl::TMemoryStream stream;
  TrptXMLSerializer serializer(&stream);
  serializer.Owner = Report();
  serializer.WriteComponent(this, component);
  const String text = String::fromUtf8(stream.Data());
  const int blank = text.indexOf(QLatin1Char(' '));
  // Keeps the attributes between the first blank and the two closing characters of the element.
  // For ten characters with the blank at index 2, it takes 5 from index 3. This relies on the
  // writer ending with a closed empty element and nothing after it.
  String s = blank < 0 ? String() : text.mid(blank + 1, text.size() - blank - 3);
  if (component) s += QLatin1Char(' ') + InternalDiff(component);
  if (rptIsKindOf(this, "TrptNullBand"))
    s += QLatin1String(" l=\"") + FloatText(FLeft) + QLatin1String("\" t=\"") + FloatText(FTop) +
         QLatin1Char('"');
  return s;
}

// ---------------------------------------------------- TrptReportBase ---

TrptReportBase::TrptReportBase(rtl::TComponent* owner)
    : TrptComponent(owner), FErrors(std::make_unique<rtl::TStringList>()) {
  // Duplicates are ignored only in a sorted list, so both settings are needed for a repeated error
  // to appear once.
  FErrors->SetSorted(true);
  FErrors->SetDuplicates(rtl::dupIgnore);
}

TrptReportBase::~TrptReportBase() = default;

rtl::Variant TrptReportBase::Calc(const String&) { return rtl::Variant::FromNull(); }

void TrptReportBase::SetLocalValue(const rtl::Variant& value) {
  // Set for every text object of every row: the holder is made once.
  if (FLocalValue)
    *FLocalValue = value;
  else
    FLocalValue = std::make_unique<rtl::Variant>(value);
}

const rtl::Variant& TrptReportBase::LocalValue() const {
  static const rtl::Variant unassigned;
  return FLocalValue ? *FLocalValue : unassigned;
}

String TrptReportBase::ScriptLanguage() const { return QStringLiteral("PascalScript"); }

TrptDataSet* TrptReportBase::FindReportDataSet(TrptDataSet*, const String&) const {
  return nullptr;
}

// ------------------------------------------------------- interaction ---

namespace {

// An event the window wants the parent to see too goes on to it once, when
// the point lies inside the parent.
template <class F>
void PassToParent(TrptComponent* parent, int x, int y, TrptInteractiveEventsParams& eventParams,
                  F&& pass) {
  if (!eventParams.FireParentEvent || !parent || !parent->IsContain(x, y)) return;
  // The flag is cleared after the call, so the parent still sees it set and can pass the event on
  // to its own parent in the same way.
  pass(parent);
  eventParams.FireParentEvent = false;
}

}  // namespace

bool TrptComponent::InteractionAllowed(const TrptInteractiveEventsParams& eventParams,
                                       bool restrictionOnly) const {
  // Restrictions count only for events from the preview. MouseDown passes restrictionOnly and so
  // works even when EditRestricted is set; the other mouse events are then refused.
  if (eventParams.EventSender != esPreview) return true;
  if (GetRestrictions().Contains(rfDontEditInPreview)) return false;
  return restrictionOnly || !eventParams.EditRestricted;
}

TrptComponentEditorsManager* TrptComponent::PrepareEditors(
    TrptInteractiveEventsParams& eventParams) {
  if (!eventParams.EditorsList) return nullptr;
  // The window's own manager: another window may have routed events here.
  TrptComponentEditorsManager* manager = rptFindEditorsManager(eventParams.EditorsList, this);
  // When the object is shown by another window, it is detached from the old manager before it
  // joins the new one, so that it is never attached to two.
  if (manager != FComponentEditors) {
    if (FComponentEditors) FComponentEditors->Detach(this);
    FComponentEditors = manager;
    if (manager) manager->Attach(this);
  }
  if (FComponentEditors) {
    FComponentEditors->SetComponent(this);
    FComponentEditors->SetOffset(eventParams.OffsetX, eventParams.OffsetY, eventParams.Scale);
  }
  return FComponentEditors;
}

bool TrptComponent::MouseDown(int x, int y, TrptMouseButton button, TrptShiftState shift,
                              TrptInteractiveEventsParams& eventParams) {
  if (!InteractionAllowed(eventParams, true)) return false;
  TrptComponentEditorsManager* editors = PrepareEditors(eventParams);
  // The editors get the event first, and the object's own handler runs only if they leave it. The
  // parent's answer does not change the result.
  bool handled = editors && editors->DoMouseDown(x, y, button, shift, eventParams);
  if (!handled) handled = DoMouseDown(x, y, button, shift, eventParams);
  PassToParent(FParent, x, y, eventParams,
               [&](TrptComponent* parent) { parent->MouseDown(x, y, button, shift, eventParams); });
  return handled;
}

void TrptComponent::MouseUp(int x, int y, TrptMouseButton button, TrptShiftState shift,
                            TrptInteractiveEventsParams& eventParams) {
  if (!InteractionAllowed(eventParams, false)) return;
  TrptComponentEditorsManager* editors = PrepareEditors(eventParams);
  if (!(editors && editors->DoMouseUp(x, y, button, shift, eventParams)))
    DoMouseUp(x, y, button, shift, eventParams);
  PassToParent(FParent, x, y, eventParams,
               [&](TrptComponent* parent) { parent->MouseUp(x, y, button, shift, eventParams); });
}

void TrptComponent::MouseMove(int x, int y, TrptShiftState shift,
                              TrptInteractiveEventsParams& eventParams) {
  if (!InteractionAllowed(eventParams, false)) return;
  TrptComponentEditorsManager* editors = PrepareEditors(eventParams);
  if (!(editors && editors->DoMouseMove(x, y, shift, eventParams)))
    DoMouseMove(x, y, shift, eventParams);
  PassToParent(FParent, x, y, eventParams,
               [&](TrptComponent* parent) { parent->MouseMove(x, y, shift, eventParams); });
}

bool TrptComponent::MouseWheel(TrptShiftState shift, int wheelDelta, int mouseX, int mouseY,
                               TrptInteractiveEventsParams& eventParams) {
  if (!InteractionAllowed(eventParams, false)) return false;
  TrptComponentEditorsManager* editors = PrepareEditors(eventParams);
  bool handled = editors && editors->DoMouseWheel(shift, wheelDelta, mouseX, mouseY, eventParams);
  if (!handled) handled = DoMouseWheel(shift, wheelDelta, mouseX, mouseY, eventParams);
  PassToParent(FParent, mouseX, mouseY, eventParams, [&](TrptComponent* parent) {
    parent->MouseWheel(shift, wheelDelta, mouseX, mouseY, eventParams);
  });
  return handled;
}

void TrptComponent::MouseEnter(TrptComponent* previousObject,
                               TrptInteractiveEventsParams& eventParams) {
  if (!InteractionAllowed(eventParams, false)) return;
  FMouseInView = true;
  // The parent's flag keeps it from being entered again when the mouse moves between its children.
  // Parents are entered before this object's own handler runs.
  if (FParent && !FParent->FMouseInView) FParent->MouseEnter(previousObject, eventParams);
  DoMouseEnter(previousObject, eventParams);
  if (TrptComponentEditorsManager* editors = PrepareEditors(eventParams))
    editors->InitializeUI(eventParams);
}

void TrptComponent::MouseLeave(int x, int y, TrptComponent* nextObject,
                               TrptInteractiveEventsParams& eventParams) {
  if (!InteractionAllowed(eventParams, false)) return;
  FMouseInView = false;
  // Moving from an object to an empty place in its band leaves only the object; the band is left
  // once the point is outside it.
  if (FParent && FParent->FMouseInView && !FParent->IsContain(x, y))
    FParent->MouseLeave(x, y, nextObject, eventParams);
  DoMouseLeave(nextObject, eventParams);
  if (TrptComponentEditorsManager* editors = PrepareEditors(eventParams))
    editors->FinalizeUI(eventParams);
}

void TrptComponent::MouseClick(bool isDouble, TrptInteractiveEventsParams& eventParams) {
  if (!InteractionAllowed(eventParams, false)) return;
  PrepareEditors(eventParams);
  DoMouseClick(isDouble, eventParams);
}

bool TrptComponent::DragOver(rtl::TObject* source, int x, int y, TrptDragState state, bool& accept,
                             TrptInteractiveEventsParams& eventParams) {
  TrptComponentEditorsManager* editors = PrepareEditors(eventParams);
  // An editor that takes the drag ends the matter, and the object's own handler is not asked.
  // DragDrop works the same way.
  if (editors && editors->DoCustomDragOver(source, x, y, state, accept, eventParams)) return true;
  return DoDragOver(source, x, y, state, accept, eventParams);
}

bool TrptComponent::DragDrop(rtl::TObject* source, int x, int y,
                             TrptInteractiveEventsParams& eventParams) {
  TrptComponentEditorsManager* editors = PrepareEditors(eventParams);
  if (editors && editors->DoCustomDragDrop(source, x, y, eventParams)) return true;
  return DoDragDrop(source, x, y, eventParams);
}

TrptDrawText& TrptComponent::GetDrawTextObject() const {
  if (const TrptReportBase* report = GetGlobalReport()) return report->DrawText();
  return rptGlobalDrawText();
}

TrptDrawText& TrptReportBase::DrawText() const {
  // Made on first use and then kept for the life of the report, so its objects share one text
  // drawer.
  if (!FDrawText) FDrawText = std::make_unique<TrptDrawText>();
  return *FDrawText;
}

TrptComponent* TrptComponent::DesignCreate(const rtl::TClassInfo* cls, rtl::TComponent* owner,
                                           int flags) {
  if (!cls || !cls->InheritsFrom(TrptComponent::StaticClass())) return nullptr;
  designCreating = true;
  rtl::TObject* obj = nullptr;
  try {
    obj = cls->CreateInstance(owner);
  } catch (...) {
    // Without this reset, later objects created normally on this thread would start out as
    // designed.
    designCreating = false;
    throw;
  }
  designCreating = false;
  auto* c = dynamic_cast<TrptComponent*>(obj);
  // Runs after the whole constructor chain, so an override finds a complete object, already
  // attached to its parent.
  if (c) c->DesignCreated(flags);
  return c;
}

TrptDataSet* TrptComponent::FindDataSet(TrptDataSet* dataSet, const String& dsName) const {
  const TrptReportBase* report = dynamic_cast<const TrptReportBase*>(this);
  if (!report) report = Report();
  // A component outside a report, or in a report using the global list, searches the global data
  // sets; otherwise the report's own search decides.
  if (!report || report->UseGlobalDataSetList())
    return rptFindDataSet(dataSet, dsName, const_cast<TrptReportBase*>(report));
  return report->FindReportDataSet(dataSet, dsName);
}

}  // namespace rpt
