#include "report/engine/previewpages.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>

#include "platform/rtl/cachedcast.h"
#include "platform/rtl/classregistry.h"
#include "platform/rtl/convert.h"
#include "platform/rtl/fileutils.h"
#include "platform/rtl/heapwarmup.h"
#include "platform/rtl/published.h"
#include "platform/rtl/rtlmath.h"
#include "platform/rtl/runlimits.h"
#include "platform/rtl/streams.h"
#include "platform/rtl/strutils.h"
#include "platform/rtl/typinfo.h"
#include "report/engine/exportloop.h"
#include "report/engine/printloop.h"
#include "report/engine/report.h"
#include "report/engine/reportrunguard.h"
#include "report/model/band.h"
#include "report/model/bandkinds.h"
#include "report/model/dmppage.h"
#include "report/model/iotransport.h"
#include "report/model/memoview.h"
#include "report/model/options.h"
#include "report/model/picturecache.h"
#include "report/model/pictureview.h"
#include "report/model/postprocessor.h"
#include "report/model/registration.h"
#include "report/model/reportpage.h"
#include "report/model/serializer.h"
#include "report/model/utils.h"
#include "report/model/valueranges.h"
#include "report/model/view.h"

namespace rpt {

namespace {

const QLatin1String kRootName("preparedreport");
const QLatin1String kPreviewPages("previewpages");
const QLatin1String kLogicalPages("logicalpagenumbers");
// A text of its own: the outline's root is looked up on every step through
// the outline, and a Latin-1 name would be converted on each lookup.
const QString kOutline = QStringLiteral("outline");
const QLatin1String kAnchors("anchors");
const QLatin1String kCutted("cutted");
const QLatin1String kReport("report");
const QLatin1String kSourcePages("sourcepages");
const QLatin1String kDictionary("dictionary");
const QLatin1String kPictureCache("picturecache");
const QLatin1String kPostProcessing("postprocessing");
const QLatin1String kReportPage("TrptReportPage");
const QLatin1String kDMPPage("TrptDMPPage");

// What a page element's attribute text must exceed to carry page
// properties of its own.
constexpr int kPagePropsMinLength = 10;

bool SameName(const String& a, const String& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

bool IsCompletePageName(const String& name) {
  return SameName(name, kReportPage) || SameName(name, kDMPPage);
}

// A whole-number attribute (page indexes, tops, logical numbers). What a
// file holds is kept far from the ends of the integer range, so the sums the
// pages make with it cannot overflow.
int IntProp(const TrptXMLItem* item, const char* name, int defaultValue = 0) {
  constexpr int kLimit = 1 << 29;
  return std::clamp(rtl::StrToIntDef(item->GetProp(QLatin1String(name)), defaultValue), -kLimit,
                    kLimit);
}

// A number attribute; `fallback` when the element has none.
Extended FloatProp(const TrptXMLItem* item, const char* name, Extended fallback = 0) {
  const String s = item->GetProp(QLatin1String(name));
  if (s.isEmpty()) return fallback;
  try {
    return rptParseFloat(s);
  } catch (const rtl::Exception&) {
    throw EPreparedReportError(
        QStringLiteral("Invalid number \"%1\" in element \"%2\"").arg(s, item->Name()));
  }
}

// A page element's "Name" as the page's name; a bad name is an error line.
void SetNameFrom(const TrptXMLItem* item, TrptComponent* page, TrptXMLSerializer& serializer) {
  try {
    page->SetName(item->GetProp(QStringLiteral("Name")));
  } catch (const rtl::Exception& e) {
    serializer.Errors().Add(e.Message());
  }
}

String FloatText(Extended value) { return rtl::FloatToStr(value); }

// `copy`, just made, takes the state of `source` the way a template saved and
// read back gives it: only what differs from the defaults is written, as a
// new object already holds those.
void CopyIntoNewObject(TrptComponent* copy, TrptComponent* source) {
  TrptXMLItem written;
  {
    TrptXMLSerializer serializer(nullptr);
    serializer.HandleNestedProperties = true;
    serializer.SaveAncestorOnly = source->AncestorOnlyStream();
    TrptReportBase* report = source->Report();
    serializer.Owner = report;
    serializer.IgnoreName =
        source->FOriginalComponent && source->FComponentStyle.Contains(csObjectsContainer);
    if (report && source->AncestorOnlyStream()) serializer.OnGetAncestor = report->OnGetAncestor;
    serializer.WriteRootComponent(source, false, &written, false);
  }
  copy->LoadFromXMLItem(&written, false);
}

}  // namespace

// ============================================================ dictionary ===

namespace {
// The order of a comparison ignoring case. Short names made of ASCII
// letters and digits are the rule: their characters are folded here (to
// lower case, as the full comparison folds them); the first character
// beyond ASCII hands the rest to the full comparison.
int CompareDictionaryNames(const String& a, const String& b) {
  const qsizetype n = std::min(a.size(), b.size());
  const QChar* x = a.constData();
  const QChar* y = b.constData();
  for (qsizetype i = 0; i < n; ++i) {
    char16_t p = x[i].unicode();
    char16_t q = y[i].unicode();
    if (p >= 0x80 || q >= 0x80) return a.compare(b, Qt::CaseInsensitive);
    if (p >= u'A' && p <= u'Z') p = char16_t(p + 32);
    if (q >= u'A' && q <= u'Z') q = char16_t(q + 32);
    if (p != q) return p < q ? -1 : 1;
  }
  return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}
}  // namespace

TrptDictionary::TrptDictionary() : FNames(&CompareDictionaryNames) {}

void TrptDictionary::Add(const String& name, const String& sourceName, TrptComponent* obj) {
  FSourceNames.push_back(TSourceEntry{sourceName, obj, name});
  FNames.Add(name, int(FSourceNames.size()) - 1);
}

String TrptDictionary::AddUnique(const String& base, const String& sourceName, TrptComponent* obj) {
  const String name = CreateUniqueName(base);
  Add(name, sourceName, obj);
  return name;
}

String TrptDictionary::CreateUniqueName(const String& base) {
  auto present = [&](Int64 n) { return Present(base + QString::number(n)); };
  Int64 n = 1;
  if (FNames.Count() >= 4) {
    // The names between the two probes are those of this base: their
    // number is a good first guess of the next free one.
    FNames.Add(base + QLatin1Char('0'), 0);
    FNames.Add(base + QLatin1Char('A'), 0);
    bool found = false;
    const int low = FNames.Rank(base + QLatin1Char('0'), found);
    const int high = FNames.Rank(base + QLatin1Char('A'), found);
    n = high - low - 1;
    while (n > 0 && !present(n)) --n;
    // The probe base + "0" stops the walk down at 0; 0 itself is taken.
    while (present(n)) ++n;
  }
  while (present(n)) ++n;
  return base + QString::number(n);
}

const TrptDictionary::TSourceEntry* TrptDictionary::EntryOf(const String& name) const {
  const int* source = FNames.Find(name);
  if (!source || *source < 0 || *source >= int(FSourceNames.size())) return nullptr;
  return &FSourceNames[size_t(*source)];
}

TrptComponent* TrptDictionary::GetObject(const String& name) const {
  const TSourceEntry* entry = EntryOf(name);
  return entry ? entry->Object : nullptr;
}

TrptComponent* TrptDictionary::Use(const String& name) {
  const TSourceEntry* entry = EntryOf(name);
  if (!entry) return nullptr;
  FSourceNames[size_t(entry - FSourceNames.data())].Used = true;
  return entry->Object;
}

String TrptDictionary::GetSourceName(const String& name) const {
  const TSourceEntry* entry = EntryOf(name);
  return entry ? entry->SourceName : String();
}

String TrptDictionary::SourceName(int source) const {
  return source >= 0 && source < int(FSourceNames.size()) ? FSourceNames[size_t(source)].SourceName
                                                          : String();
}

void TrptDictionary::Clear() {
  FNames.Clear();
  FSourceNames.clear();
}

// =============================================================== outline ===

RTL_CLASS_INFO(TrptPreviewPages, TrptCustomPreviewPages)
void TrptPreviewPages::DescribeClass(rtl::TClassBuilder<TrptPreviewPages>&) {}

RTL_CLASS_INFO(TrptOutline, TrptCustomOutline)
void TrptOutline::DescribeClass(rtl::TClassBuilder<TrptOutline>&) {}

TrptOutline::TrptOutline(TrptCustomPreviewPages* previewPages) : TrptCustomOutline(previewPages) {}

TrptXMLItem* TrptOutline::Root() {
  return static_cast<TrptPreviewPages*>(FPreviewPages)->XMLDocument().Root()->FindItem(kOutline);
}

TrptXMLItem* TrptOutline::Current() {
  // The current level may have gone with a cleared tree.
  TrptXMLItem* root = Root();
  if (!FCurItem || FCurItem->Root() != root->Root()) FCurItem = root;
  return FCurItem;
}

int TrptOutline::Count() { return Current()->Count(); }

void TrptOutline::AddItem(const String& text, int top) {
  TrptXMLItem* item = Current()->Add(QStringLiteral("item"));
  item->SetProp(QStringLiteral("text"), text);
  item->SetProp(QStringLiteral("page"), QString::number(FPreviewPages->CurPage));
  item->SetProp(QStringLiteral("top"), QString::number(top));
  FCurItem = item;
}

void TrptOutline::DeleteItems(TrptXMLItem* from) {
  if (!from || !from->Parent()) return;
  TrptXMLItem* parent = from->Parent();
  const int i = parent->IndexOf(from);
  while (parent->Count() > i + 1) delete parent->Items(parent->Count() - 1);
}

void TrptOutline::LevelDown(int index) {
  TrptXMLItem* cur = Current();
  if (index >= 0 && index < cur->Count()) FCurItem = cur->Items(index);
}

void TrptOutline::LevelRoot() { FCurItem = Root(); }

void TrptOutline::LevelUp() {
  TrptXMLItem* cur = Current();
  if (cur != Root() && cur->Parent()) FCurItem = cur->Parent();
}

void TrptOutline::GetItem(int index, String& text, int& page, int& top) {
  TrptXMLItem* cur = Current();
  if (index < 0 || index >= cur->Count()) return;
  TrptXMLItem* item = cur->Items(index);
  text = item->GetProp(QStringLiteral("text"));
  if (item->PropExists(QStringLiteral("page"))) page = IntProp(item, "page");
  if (item->PropExists(QStringLiteral("top"))) top = IntProp(item, "top");
}

void TrptOutline::ShiftItems(TrptXMLItem* from, int newTop) {
  if (!from || !from->Parent()) return;
  TrptXMLItem* parent = from->Parent();
  const int i = parent->IndexOf(from);
  if (i + 1 >= parent->Count()) return;
  TrptXMLItem* next = parent->Items(i + 1);
  const int delta = newTop - IntProp(next, "top");
  std::function<void(TrptXMLItem*)> shift = [&](TrptXMLItem* item) {
    item->SetProp(QStringLiteral("page"), QString::number(IntProp(item, "page") + 1));
    item->SetProp(QStringLiteral("top"), QString::number(IntProp(item, "top") + delta));
    for (int k = 0; k < item->Count(); ++k) shift(item->Items(k));
  };
  shift(next);
}

TrptXMLItem* TrptOutline::GetCurPosition() {
  TrptXMLItem* cur = Current();
  return cur->Count() > 0 ? cur->Items(cur->Count() - 1) : nullptr;
}

// ======================================================== prepared pages ===

TrptPreviewPages::TrptPreviewPages(TrptReport* report)
    : TrptCustomPreviewPages(report),
      FPictureCache(std::make_unique<TrptPictureCache>()),
      FXMLDoc(std::make_unique<TrptXMLDocument>()) {
  if (!rtl::CachedCast<TrptOutline>(FOutline.get())) FOutline = std::make_unique<TrptOutline>(this);
  FXMLDoc->Root()->SetName(kRootName);
}

TrptOutline* TrptPreviewPages::OutlineItems() const {
  return static_cast<TrptOutline*>(FOutline.get());
}

TrptPreviewPages::~TrptPreviewPages() {
  UnlockPage();
  FPageCache.clear();
  FDictionary.Clear();
  FSourcePages.clear();
  FOutline.reset();
}

TrptXMLItem* TrptPreviewPages::PagesItem() {
  if (!FPagesItem) FPagesItem = FXMLDoc->Root()->FindItem(kPreviewPages);
  return FPagesItem;
}

TrptXMLItem* TrptPreviewPages::CurXMLPage() {
  TrptXMLItem* pages = PagesItem();
  if (CurPage < 0 || CurPage >= pages->Count()) return nullptr;
  TrptXMLItem* item = pages->Items(CurPage);
  FXMLDoc->LoadItem(item);
  return item;
}

TrptXMLItem* TrptPreviewPages::LogicalPagesItem() {
  return FXMLDoc->Root()->FindItem(kLogicalPages);
}

bool TrptPreviewPages::EngineRunning() const { return Engine && Engine->Running; }

// Outside an engine's run (pages filled by hand, with or without an engine
// installed) every pass is the final one.
bool TrptPreviewPages::FinalPass() const { return !EngineRunning() || Engine->FinalPass; }

String TrptPreviewPages::SourceDescription(const TrptComponent* obj) {
  const String* description = FindSourceDescription(obj);
  return description ? *description : String();
}

const String* TrptPreviewPages::FindSourceDescription(const TrptComponent* source) {
  const auto written = FDescriptions.constFind(source);
  if (written != FDescriptions.constEnd()) return &*written;
  const auto unwritten = FUnwrittenDescriptions.constFind(source);
  if (unwritten == FUnwrittenDescriptions.constEnd()) return nullptr;
  const UnwrittenDescription parts = *unwritten;
  FUnwrittenDescriptions.erase(unwritten);
  // As the file's reader would have written it: references by their path
  // from the source page.
  TrptXMLSerializer serializer(nullptr);
  serializer.HandleNestedProperties = true;
  serializer.Owner = parts.Page;
  FSavedFormDescriptions.insert(source);
  return &*FDescriptions.insert(source, serializer.WriteComponentStr(parts.Object));
}

// ---------------------------------------------------------------- reading ---

int TrptPreviewPages::Count() { return PagesItem()->Count(); }

TrptComponent* TrptPreviewPages::GetPage(int index) { return Page(index); }

TrptReportPage* TrptPreviewPages::Page(int index) {
  if (Count() == 0) return nullptr;
  if (index < 0 || index >= Count())
    throw rtl::EListError(QStringLiteral("List index out of bounds (%1)").arg(index));
  const size_t first = FLockedPage ? 1 : 0;
  if (!EngineRunning()) {
    for (size_t i = 0; i < FPageCache.size(); ++i) {
      if (FPageCache[i].Index != index) continue;
      if (i > first) {
        CachedPage hit = std::move(FPageCache[i]);
        FPageCache.erase(FPageCache.begin() + std::ptrdiff_t(i));
        FPageCache.insert(FPageCache.begin() + std::ptrdiff_t(first), std::move(hit));
        return FPageCache[first].Page.get();
      }
      return FPageCache[i].Page.get();
    }
  }
  std::unique_ptr<TrptReportPage> page = BuildPage(index);
  TrptReportPage* result = page.get();
  FPageCache.insert(FPageCache.begin() + std::ptrdiff_t(std::min(first, FPageCache.size())),
                    CachedPage{index, std::move(page)});
  FPostProcessor->ResetSuppressed();
  TrimCache();
  return result;
}

std::unique_ptr<TrptReportPage> TrptPreviewPages::PageWithoutBands(int index) {
  if (index < 0 || index >= Count())
    throw rtl::EListError(QStringLiteral("List index out of bounds (%1)").arg(index));
  std::unique_ptr<TrptReportPage> page = BuildPage(index, false);
  FPostProcessor->ResetSuppressed();
  return page;
}

int TrptPreviewPages::SourceIndexOf(const TrptXMLItem* pageItem) const {
  const String& name = pageItem->Name();
  if (!name.startsWith(QLatin1String("page"), Qt::CaseInsensitive))
    throw EPreparedReportError(QStringLiteral("Invalid page element \"%1\"").arg(name));
  // The index is read from at most five characters after "page".
  bool ok = false;
  const int n = name.mid(4, 5).toInt(&ok);
  if (!ok || n < -1 || n >= int(FSourcePages.size()) || name.size() > 9)
    throw EPreparedReportError(
        QStringLiteral("Page element \"%1\" names no source page").arg(name));
  return n;
}

std::unique_ptr<TrptReportPage> TrptPreviewPages::BuildPage(int index, bool withBands) {
  TrptXMLItem* item = PagesItem()->Items(index);
  FXMLDoc->LoadItem(item);
  TrptXMLSerializer serializer(nullptr);
  serializer.OldFormat = FXMLDoc->OldVersion;
  serializer.CheckRanges = FCheckRanges || FPagesInFile;
  serializer.EndlessPages = true;
  std::unique_ptr<TrptReportPage> page;
  if (IsCompletePageName(item->Name())) {
    if (SameName(item->Name(), kDMPPage))
      page = std::make_unique<TrptDMPPage>(nullptr);
    else
      page = std::make_unique<TrptReportPage>(nullptr, FReport);
    // Named first, so that a number out of range names the page.
    SetNameFrom(item, page.get(), serializer);
    serializer.XMLToObj(item->Text(), page.get());
  } else {
    const int source = SourceIndexOf(item);
    TrptReportPage* sourcePage = source >= 0 ? FSourcePages[size_t(source)].get() : nullptr;
    if (sourcePage && rtl::CachedCast<TrptDMPPage>(sourcePage))
      page = std::make_unique<TrptDMPPage>(nullptr);
    else
      page = std::make_unique<TrptReportPage>(nullptr, FReport);
    if (sourcePage) {
      AssignSourcePage(page.get(), source);
      page->SetName(sourcePage->Name());
    }
    if (item->Text().size() > kPagePropsMinLength) serializer.XMLToObj(item->Text(), page.get());
  }
  // A page read only to check it tells its error lines when it is shown.
  if (FReport && !FCheckRanges) FReport->Errors().AddStrings(serializer.Errors());
  // One reader for all the objects of the page.
  TrptXMLSerializer objects(nullptr);
  objects.OldFormat = FXMLDoc->OldVersion;
  objects.CheckRanges = FCheckRanges || FPagesInFile;
  objects.EndlessPages = true;
  if (withBands) {
    BuildObjects(item, page.get(), page.get(), objects);
  } else {
    for (int i = 0; i < item->Count(); ++i)
      if (IsViewElement(item->Items(i)))
        BuildObject(item->Items(i), page.get(), page.get(), objects, true);
  }
  page->AlignChildren(false, page->MirrorMode);
  return page;
}

void TrptPreviewPages::AssignSourcePage(TrptReportPage* page, int source) {
  TrptReportPage* sourcePage = FSourcePages[size_t(source)].get();
  // A run adds to and changes its source pages while it goes.
  if (EngineRunning()) {
    page->Assign(sourcePage);
    return;
  }
  // What Assign does, with the source page written out and read once.
  if (FWrittenSourcePages.size() != FSourcePages.size()) {
    FWrittenSourcePages.clear();
    FWrittenSourcePages.resize(FSourcePages.size());
  }
  std::unique_ptr<TrptXMLDocument>& written = FWrittenSourcePages[size_t(source)];
  if (!written) {
    rtl::TMemoryStream stream;
    sourcePage->SaveToStream(stream, false, true, false);
    stream.SetPosition(0);
    written = std::make_unique<TrptXMLDocument>();
    written->LoadFromStream(stream);
  }
  page->LoadFromXMLItem(written->Root(), written->OldVersion);
}

TrptPreviewPages::SplitDescription* TrptPreviewPages::SplitSourceDescription(
    const TrptComponent* source) {
  const String* description = FindSourceDescription(source);
  if (!description) return nullptr;
  const String& text = *description;
  SplitDescription& split = FSplitDescriptions[source];
  // The entry answers while it holds the very description the dictionary
  // has; a description written anew makes it again.
  if (split.Text.constData() == text.constData() && split.Text.size() == text.size())
    return split.ClassName.isEmpty() ? nullptr : &split;
  split = SplitDescription{text, String(), {}, {}};
  if (text.isEmpty() || text.front() <= QLatin1Char(' ') || text.back() <= QLatin1Char(' '))
    return nullptr;
  const qsizetype blank = text.indexOf(QLatin1Char(' '));
  if (blank >= 0 && !rptSplitAttributes(QStringView(split.Text).mid(blank + 1), split.Attributes)) {
    split.Attributes.clear();
    return nullptr;
  }
  split.ClassName = blank < 0 ? text : text.left(blank);
  return &split;
}

std::unique_ptr<TrptComponent> TrptPreviewPages::ReadObject(TrptXMLItem* item,
                                                            TrptComponent* source,
                                                            TrptXMLSerializer& serializer) {
  // Read apart, the description and the element's text give the object the
  // joined text would: the description is whole, so the element's
  // attributes follow its last one.
  SplitDescription* split = source ? SplitSourceDescription(source) : nullptr;
  const String& name = item->Name();
  if (serializer.CheckRanges)
    serializer.ObjectName = source ? source->Name() : item->GetProp(QStringLiteral("Name"));
  const bool plainName = !name.isEmpty() && name.front() > QLatin1Char(' ') &&
                         name.back() > QLatin1Char(' ') && !name.contains(QLatin1Char(' '));
  if (split || (!source && plainName)) {
    if (!split && !rtl::GetClass(name)) {
      // An element of a class that does not exist is left out as reading
      // it would leave it out, with the same error line, but without
      // raising the error and catching it again (damaged files are full
      // of them).
      if (FReport && !FCheckRanges)
        FReport->Errors().Add(rtl::ClassNotFoundMessage(name) + QLatin1Char(' ') + name);
      return nullptr;
    }
    FOwnAttributes.clear();
    rptSplitAttributes(item->Text(), FOwnAttributes);
    if (split) {
      // The description's attributes are the same for every object printed
      // from the source: they are made ready once.
      if (split->Plan.Empty())
        split->Plan = serializer.PlanAttributes(split->ClassName, split->Attributes);
      return std::unique_ptr<TrptComponent>(
          serializer.ReadComponentPlanned(nullptr, split->Plan, FOwnAttributes, true));
    }
    return std::unique_ptr<TrptComponent>(
        serializer.ReadComponentParts(nullptr, name, {&FOwnAttributes}, true));
  }
  const String text = source ? SourceDescription(source) + QLatin1Char(' ') + item->Text()
                             : name + QLatin1Char(' ') + item->Text();
  return std::unique_ptr<TrptComponent>(serializer.ReadComponentStr(nullptr, text, true));
}

void TrptPreviewPages::BuildObjects(TrptXMLItem* item, TrptComponent* parent, TrptReportPage* page,
                                    TrptXMLSerializer& serializer) {
  for (int i = 0; i < item->Count(); ++i)
    BuildObject(item->Items(i), parent, page, serializer, true);
}

TrptComponent* TrptPreviewPages::BuildObject(TrptXMLItem* child, TrptComponent* parent,
                                             TrptReportPage* page, TrptXMLSerializer& serializer,
                                             bool withObjects) {
  rtl::RunCheckpoint();
  // Pages read from outside are checked through every element once: that
  // is when the names they use are noted, for the file saved again.
  TrptComponent* source =
      FCheckRanges ? FDictionary.Use(child->Name()) : FDictionary.GetObject(child->Name());
  // The objects of a rebuilt page belong to its tree, not to an owner:
  // an object printed many times on a page keeps its source's name each
  // time, as the post-processor and the exports look objects up by it.
  std::unique_ptr<TrptComponent> obj;
  serializer.Errors().Clear();
  try {
    obj = ReadObject(child, source, serializer);
    if (obj) obj->SetName(source ? source->Name() : child->GetProp(QStringLiteral("Name")));
  } catch (const rtl::Exception& e) {
    // A number out of range refuses the whole file.
    if (serializer.CheckRanges && dynamic_cast<const rtl::EPropertyRangeError*>(&e)) throw;
    // A damaged element: its object is left out, the page still shows.
    if (FReport && !FCheckRanges)
      FReport->Errors().Add(e.Message() + QLatin1Char(' ') + child->Name());
    return nullptr;
  }
  if (!obj) return nullptr;
  if (FCheckRanges) {
    // Only read: nothing of the page is shown or kept.
    BuildObjects(child, obj.get(), page, serializer);
    return nullptr;
  }
  if (FReport) FReport->Errors().AddStrings(serializer.Errors());
  if (auto* picture = rtl::CachedCast<TrptPictureView>(obj.get()); picture && source) {
    const gfx::TGraphic* graphic = picture->Picture() ? picture->Picture()->Graphic() : nullptr;
    if (!graphic || graphic->Empty()) FPictureCache->GetPicture(picture);
  }
  if (auto* memo = rtl::CachedCast<TrptCustomMemoView>(obj.get())) memo->ApplyPreviewHighlight();
  if (FPostProcessor->LoadValue(obj.get())) {
    static_cast<void>(obj.release());  // freed by the post-processor
    return nullptr;
  }
  TrptComponent* c = obj.release();
  c->SetParent(parent);
  c->FSerializedItem = child;
  if (withObjects) BuildObjects(child, c, page, serializer);
  c->SetBounds(c->Left(), c->Top(), c->Width(), c->Height());
  return c;
}

bool TrptPreviewPages::AlignsAgainstNeighbours(const TrptXMLItem* item) const {
  for (int i = 0; i < item->Count(); ++i) {
    const TrptXMLItem* child = item->Items(i);
    const TrptComponent* source = FDictionary.GetObject(child->Name());
    if (!source || rptSideAligned(rptAlignOf(source))) return true;
    // An alignment of the object's own: read only when it is set.
    const String& text = child->Text();
    for (qsizetype at = text.indexOf(u"Align=\""); at >= 0; at = text.indexOf(u"Align=\"", at + 1))
      if (at == 0 || text[at - 1] == u' ') return true;
  }
  return false;
}

bool TrptPreviewPages::IsViewElement(const TrptXMLItem* item) const {
  if (const TrptComponent* source = FDictionary.GetObject(item->Name()))
    return rtl::CachedCast<const TrptView>(source) != nullptr;
  const rtl::TClassInfo* type = rtl::GetClass(item->Name());
  return type && type->InheritsFrom(TrptView::StaticClass());
}

String TrptPreviewPages::DoingPageName(int index) {
  String text = rptResourceText("clPageOf");
  for (const int number : {index + 1, Count()})
    if (const qsizetype at = text.indexOf(QLatin1String("%d")); at >= 0)
      text.replace(at, 2, QString::number(number));
  return text;
}

void TrptPreviewPages::WalkPage(int index, const PageWalk& walk) {
  if (index < 0 || index >= Count())
    throw rtl::EListError(QStringLiteral("List index out of bounds (%1)").arg(index));
  TrptXMLItem* item = PagesItem()->Items(index);
  // The page with its views outside bands, aligned; the bands come one at
  // a time below, each aligned as the whole page aligns it.
  std::unique_ptr<TrptReportPage> page = BuildPage(index, false);
  TrptXMLSerializer serializer(nullptr);
  serializer.OldFormat = FXMLDoc->OldVersion;
  serializer.CheckRanges = FCheckRanges || FPagesInFile;
  serializer.EndlessPages = true;
  const std::vector<TrptComponent*> views = page->Objects().List();
  size_t nextView = 0;
  walk.Start(page.get());
  for (int i = 0; i < item->Count(); ++i) {
    TrptXMLItem* element = item->Items(i);
    if (IsViewElement(element)) {
      // Built with the page, unless the element could not be read.
      if (nextView >= views.size() || views[nextView]->FSerializedItem != element) continue;
      TrptComponent* view = views[nextView++];
      if (walk.Object(view))
        for (TrptComponent* child : std::vector<TrptComponent*>(view->Objects().List()))
          walk.Object(child);
      continue;
    }
    std::unique_ptr<TrptComponent> band(
        BuildObject(element, page.get(), page.get(), serializer, false));
    if (!band) continue;
    auto* aligned = rtl::CachedCast<TrptBand>(band.get());
    // A band's objects aligned against their neighbours need them all;
    // such a band is built whole, as is anything but a band.
    const bool whole = !aligned || AlignsAgainstNeighbours(element);
    if (whole) BuildObjects(element, band.get(), page.get(), serializer);
    if (aligned) page->AlignBand(aligned, false, page->MirrorMode);
    if (!walk.Object(band.get())) continue;
    if (whole) {
      for (TrptComponent* child : std::vector<TrptComponent*>(band->Objects().List()))
        walk.Object(child);
      continue;
    }
    for (int k = 0; k < element->Count(); ++k) {
      std::unique_ptr<TrptComponent> child(
          BuildObject(element->Items(k), band.get(), page.get(), serializer, true));
      if (!child) continue;
      band->AlignChildren(false, page->MirrorMode);
      walk.Object(child.get());
    }
  }
  walk.Finish(page.get());
  FPostProcessor->ResetSuppressed();
  if (FReport && FReport->EngineOptions()->UseFileCache && item->Unloadable)
    FXMLDoc->UnloadItem(item);
}

void TrptPreviewPages::DropCachedPage(CachedPage& entry) {
  if (FReport && FReport->EngineOptions()->UseFileCache && entry.Index >= 0 &&
      entry.Index < Count()) {
    TrptXMLItem* item = PagesItem()->Items(entry.Index);
    if (item->Unloadable) FXMLDoc->UnloadItem(item);
  }
  if (entry.Page)
    if (IrptPreviewHost* host = PreviewHost()) host->PageObjectsReleased(entry.Page.get());
  entry.Page.reset();
  FLastObjectOver = nullptr;
  FLastDrill = nullptr;
}

void TrptPreviewPages::TrimCache() {
  const int limit = FReport ? FReport->PreviewOptions()->PagesInCache : 50;
  while (FPageCache.size() > 1 && int(FPageCache.size()) > limit) {
    if (FPageCache.back().Page.get() == FLockedPage) break;
    DropCachedPage(FPageCache.back());
    FPageCache.pop_back();
  }
}

void TrptPreviewPages::ClearPageCache() {
  std::vector<CachedPage> kept;
  for (CachedPage& entry : FPageCache) {
    if (FLockedPage && entry.Page.get() == FLockedPage)
      kept.push_back(std::move(entry));
    else
      DropCachedPage(entry);
  }
  FPageCache = std::move(kept);
  FLastObjectOver = nullptr;
  FLastDrill = nullptr;
}

void TrptPreviewPages::ForgetCachedPages() {
  ClearPageCache();
  FWrittenSourcePages.clear();
  // The locked page stays alive for whoever holds it, but the page numbers
  // have moved: it no longer answers for any of them.
  for (CachedPage& entry : FPageCache) entry.Index = -1;
}

void TrptPreviewPages::LockPage() {
  if (!FPageCache.empty()) FLockedPage = FPageCache.front().Page.get();
}

void TrptPreviewPages::UnlockPage() { FLockedPage = nullptr; }

gfx::TPoint TrptPreviewPages::PageSize(int index) {
  if (index < 0 || index >= Count()) return {};
  TrptXMLItem* item = PagesItem()->Items(index);
  TrptComponent* page = nullptr;
  if (IsCompletePageName(item->Name())) {
    page = Page(index);
  } else {
    const int source = SourceIndexOf(item);
    if (source >= 0) page = FSourcePages[size_t(source)].get();
  }
  gfx::TPoint size;
  if (page) size = {int(rtl::Round(page->Width())), int(rtl::Round(page->Height()))};
  if (item->Text().size() > kPagePropsMinLength) {
    const String w = item->GetProp(QStringLiteral("PaperWidth"));
    const String h = item->GetProp(QStringLiteral("PaperHeight"));
    if (!w.isEmpty()) size.X = int(rtl::Round(FloatProp(item, "PaperWidth") * rptPixelsPerMm));
    if (!h.isEmpty()) size.Y = int(rtl::Round(FloatProp(item, "PaperHeight") * rptPixelsPerMm));
  }
  return size;
}

// ------------------------------------------------------------ life of a run ---

void TrptPreviewPages::Clear() {
  UnlockPage();
  ClearPageCache();
  for (CachedPage& entry : FPageCache) DropCachedPage(entry);
  FPageCache.clear();
  FSourcePages.clear();
  FDescriptions.clear();
  FSavedFormDescriptions.clear();
  FUnwrittenDescriptions.clear();
  FSplitDescriptions.clear();
  FWrittenSourcePages.clear();
  FPagesItem = nullptr;
  FPagesInFile = false;
  FSourceErrors.Clear();
  FXMLDoc->Clear();
  FXMLDoc->Root()->SetName(kRootName);
  FDictionary.Clear();
  FPostProcessor->Clear();
  FPictureCache->Clear();
  if (FOutline) FOutline->LevelRoot();
  CurPage = -1;
  FXMLSize = 0;
  FLastY = 0;
  FLogicalPageN = 0;
  FFirstPageIndex = -1;
  FLastObjectOver = nullptr;
  FLastDrill = nullptr;
}

void TrptPreviewPages::Initialize() {
  if (!FReport) return;
  const String tempDir = FReport->EngineOptions()->TempDir;
  FPictureCache->SetUseFileCache(FReport->PreviewOptions()->PictureCacheInFile);
  FPictureCache->SetTempDir(tempDir);
  FXMLDoc->TempDir = tempDir;
  // A run may change the source pages it adds to.
  FSavedFormDescriptions.clear();
  FReport->InternalOnProgressStart(ptRunning);
}

void TrptPreviewPages::Finish() {
  FLastY = 0;
  ClearPageCache();
  // Written apart from their template, the source pages carry their names.
  FWrittenSourcePages.clear();
  for (auto& page : FSourcePages) page->FOriginalComponent = nullptr;
  if (FReport) FReport->InternalOnProgressStop(ptRunning);
  // A run makes and frees many large blocks (long texts copied while they
  // were laid out and written): what they leave free in the heap goes back
  // to the system rather than staying with the process.
  rtl::ReturnFreeHeap();
}

void TrptPreviewPages::BeginPass() {
  FFirstPageIndex = Count() - 1;
  if (FFirstPageIndex >= 0) {
    FFirstObjectIndex = PagesItem()->Items(FFirstPageIndex)->Count();
    FFirstOutlineIndex = OutlineItems()->Root()->Count();
  }
  ResetLogicalPageNumber();
}

void TrptPreviewPages::ClearFirstPassPages() {
  TrptXMLItem* root = FXMLDoc->Root();
  if (FFirstPageIndex == -1) {
    for (int i = 0; i < root->Count(); ++i) {
      TrptXMLItem* child = root->Items(i);
      if (!SameName(child->Name(), kAnchors) && !SameName(child->Name(), kLogicalPages))
        child->Clear();
    }
  } else {
    TrptXMLItem* pages = PagesItem();
    TrptXMLItem* first = pages->Items(FFirstPageIndex);
    FXMLDoc->LoadItem(first);
    while (first->Count() > FFirstObjectIndex) delete first->Items(first->Count() - 1);
    while (pages->Count() > FFirstPageIndex + 1) delete pages->Items(pages->Count() - 1);
    TrptXMLItem* outline = OutlineItems()->Root();
    while (outline->Count() > FFirstOutlineIndex) delete outline->Items(outline->Count() - 1);
  }
  ClearPageCache();
  if (FOutline) FOutline->LevelRoot();
  ResetLogicalPageNumber();
  CurPage = FFirstPageIndex;
  FXMLSize = 0;
}

// ---------------------------------------------------------------- writing ---

namespace {

// The memory a written element takes: the element itself with its slot in
// its parent's list and the allocator's share, and the two bytes of each
// character of its own name and text (the name of a copy is shared with its
// source's dictionary name, but counting it keeps the estimate on the safe
// side). MaxMemSize bounds this in megabytes.
Int64 ElementMemory(const TrptXMLItem* item) {
  constexpr Int64 kElementBytes = Int64(sizeof(TrptXMLItem)) + 64;
  return kElementBytes + 2 * (Int64(item->Name().size()) + Int64(item->Text().size()));
}

}  // namespace

void TrptPreviewPages::UnloadPages() {
  TrptXMLItem* pages = PagesItem();
  for (int i = pages->Count() - 2; i >= 0; --i) {
    TrptXMLItem* item = pages->Items(i);
    if (!item->Loaded) break;
    FXMLDoc->UnloadItem(item);
  }
}

void TrptPreviewPages::AddPage(TrptComponent* page) {
  FPagesItem = FXMLDoc->Root()->FindItem(kPreviewPages);
  if (FReport && FReport->EngineOptions()->UseFileCache &&
      FXMLSize > Int64(FReport->EngineOptions()->MaxMemSize) * 1048576) {
    UnloadPages();
    FXMLSize = 0;
  }
  ++CurPage;
  if (CurPage < Count() && AddPageAction != apAdd) return;
  int source = -1;
  for (size_t i = 0; i < FSourcePages.size(); ++i)
    if (page && FSourcePages[i]->FOriginalComponent == page) source = int(i);
  TrptXMLItem* item = FPagesItem->Add(QStringLiteral("page") + QString::number(source));
  if (Count() > 2) item->Unloadable = true;
  if (FReport) FReport->InternalOnProgress(ptRunning, CurPage + 1);
  AddPageAction = apWriteOver;
  CurPage = Count() - 1;
  IncLogicalPageNumber();
}

void TrptPreviewPages::WriteObject(TrptComponent* obj, TrptXMLItem* parentItem, bool completePage) {
  if (!obj->Visible() || !obj->FComponentStyle.Contains(csPreviewVisible)) return;
  if (auto* view = rtl::CachedCast<TrptView>(obj); view && view->IsPostProcessAllowed())
    view->SaveContentToDictionary(FReport, FPostProcessor.get());
  TrptXMLItem* item = parentItem->Add();
  TrptComponent* source = obj->FOriginalComponent;
  if (!source || completePage) {
    item->SetName(obj->ClassName());
    item->SetText(obj->AllDiff(nullptr));
  } else {
    FDictionary.Use(obj->FAliasName);
    item->SetName(obj->FAliasName);
    if (!FinalPass())
      item->SetText(obj->TrptComponent::Diff(source));
    else if (obj->FComponentStyle.Contains(csDefaultDiff))
      item->SetText(obj->AllDiff(source));
    else
      item->SetText(obj->Diff(source));
  }
  FXMLSize += ElementMemory(item);
  for (TrptComponent* child : obj->Objects().List()) WriteObject(child, item, completePage);
}

void TrptPreviewPages::AddObject(TrptComponent* obj) {
  TrptXMLItem* page = CurXMLPage();
  if (!page || !obj) return;
  WriteObject(obj, page, IsCompletePageName(page->Name()));
}

void TrptPreviewPages::RegisterSourceObject(TrptComponent* templateObj, TrptComponent* clone,
                                            int pageIndex) {
  clone->FOriginalComponent = templateObj;
  if (templateObj) templateObj->FOriginalComponent = clone;
  const String base =
      rptIsKindOf(clone, "TrptBand") ? QStringLiteral("b") : clone->BaseName().left(1).toLower();
  const String sourceName =
      QStringLiteral("Page") + QString::number(pageIndex) + QLatin1Char('.') + clone->Name();
  const String alias = FDictionary.AddUnique(base, sourceName, clone);
  clone->FAliasName = alias;
  if (templateObj) templateObj->FAliasName = alias;
}

void TrptPreviewPages::AddSourcePage(TrptComponent* page) {
  if (!page) return;
  FWrittenSourcePages.clear();
  const rtl::TClassInfo* pageClass = rtl::CachedCast<TrptDMPPage>(page)
                                         ? TrptDMPPage::StaticClass()
                                         : TrptReportPage::StaticClass();
  std::unique_ptr<TrptReportPage> clonePage(
      static_cast<TrptReportPage*>(pageClass->CreateInstance(nullptr)));
  clonePage->Assign(page);
  clonePage->SetName(page->Name());
  const int pageIndex = int(FSourcePages.size());
  TrptXMLSerializer serializer(nullptr);
  serializer.Owner = clonePage.get();

  std::vector<std::pair<TrptComponent*, TrptComponent*>> pairs;
  std::function<void(TrptComponent*, TrptComponent*)> cloneChildren = [&](TrptComponent* src,
                                                                          TrptComponent* dst) {
    for (TrptComponent* child : src->Objects().List()) {
      if (!child->FComponentStyle.Contains(csPreviewVisible)) continue;
      auto* clone = static_cast<TrptComponent*>(child->ClassType()->CreateInstance(dst));
      auto* picture = rtl::CachedCast<TrptPictureView>(clone);
      if (picture) picture->FIsPictureStored = false;
      auto* srcPicture = rtl::CachedCast<TrptPictureView>(child);
      const bool stored = srcPicture ? srcPicture->FIsPictureStored : true;
      if (srcPicture) srcPicture->FIsPictureStored = false;
      CopyIntoNewObject(clone, child);
      if (srcPicture) srcPicture->FIsPictureStored = stored;
      if (picture) picture->FIsPictureStored = true;
      try {
        clone->SetName(child->Name());
      } catch (const rtl::Exception&) {
        // Names of a template are unique; a clash leaves the copy unnamed.
      }
      pairs.emplace_back(child, clone);
      cloneChildren(child, clone);
    }
  };
  cloneChildren(page, clonePage.get());

  clonePage->FOriginalComponent = page;
  FSourcePages.push_back(std::move(clonePage));
  FDescriptions.reserve(FDescriptions.size() + qsizetype(pairs.size()));
  for (auto& [templateObj, clone] : pairs) {
    RegisterSourceObject(templateObj, clone, pageIndex);
    if (auto* memo = rtl::CachedCast<TrptCustomMemoView>(clone)) {
      memo->SetDataSet(nullptr);
      memo->SetDataField(String());
    }
    FDescriptions.insert(clone, serializer.WriteComponentStr(clone));
  }
}

void TrptPreviewPages::AddToSourcePage(TrptComponent* obj) {
  if (!obj || FSourcePages.empty()) return;
  FWrittenSourcePages.clear();
  TrptReportPage* sourcePage = FSourcePages.back().get();
  const int pageIndex = int(FSourcePages.size()) - 1;
  auto* clone = static_cast<TrptComponent*>(obj->ClassType()->CreateInstance(sourcePage));
  clone->Assign(obj);
  clone->CreateUniqueName();
  const String base = clone->BaseName().left(1).toLower();
  const String sourceName =
      QStringLiteral("Page") + QString::number(pageIndex) + QLatin1Char('.') + clone->Name();
  const String alias = FDictionary.AddUnique(base, sourceName, clone);
  if (clone->FComponentStyle.Contains(csDefaultDiff)) {
    FDescriptions.insert(clone, clone->ClassName());
  } else {
    TrptXMLSerializer serializer(nullptr);
    serializer.Owner = sourcePage;
    FDescriptions.insert(clone, serializer.WriteComponentStr(clone));
  }
  obj->FOriginalComponent = clone;
  obj->FAliasName = alias;
  clone->FAliasName = alias;
}

void TrptPreviewPages::AddPicture(TrptComponent* picture) {
  if (auto* view = rtl::CachedCast<TrptPictureView>(picture)) FPictureCache->AddPicture(view);
}

void TrptPreviewPages::CutObjects(int position) {
  TrptXMLItem* page = CurXMLPage();
  if (!page) return;
  TrptXMLItem* cutted = FXMLDoc->Root()->FindItem(kCutted);
  while (page->Count() > position && position >= 0) cutted->AddItem(page->Items(position));
}

void TrptPreviewPages::PasteObjects(Extended x, Extended y) {
  TrptXMLItem* root = FXMLDoc->Root();
  const int i = root->Find(kCutted);
  if (i < 0) return;
  TrptXMLItem* block = root->Items(i);
  TrptXMLItem* page = CurXMLPage();
  if (block->Count() > 0 && page) {
    TrptXMLItem* first = block->Items(0);
    Extended dx = x - FloatProp(first, "l");
    if (SameName(first->Name(), QLatin1String("TrptNullBand")) && dx < 0 && x == 0) dx = 0;
    const Extended dy = y - FloatProp(first, "t");
    while (block->Count() > 0) {
      TrptXMLItem* item = block->Items(0);
      if (dx != 0) item->SetProp(QStringLiteral("l"), FloatText(FloatProp(item, "l") + dx));
      item->SetProp(QStringLiteral("t"), FloatText(FloatProp(item, "t") + dy));
      page->AddItem(item);
    }
  }
  delete block;
}

void TrptPreviewPages::DeleteObjects(int position) {
  TrptXMLItem* page = CurXMLPage();
  if (!page) return;
  while (page->Count() > std::max(position, 0)) delete page->Items(page->Count() - 1);
}

int TrptPreviewPages::GetCurPosition() {
  TrptXMLItem* page = CurXMLPage();
  return page ? page->Count() : 0;
}

TrptComponent* TrptPreviewPages::SourceObjectOf(const TrptXMLItem* item) const {
  return FDictionary.GetObject(item->Name());
}

bool TrptPreviewPages::BandExists(TrptComponent* band) {
  TrptXMLItem* page = CurXMLPage();
  if (!page || !band) return false;
  const bool pageFooter = rtl::CachedCast<TrptPageFooter>(band) != nullptr;
  const bool columnFooter = rtl::CachedCast<TrptColumnFooter>(band) != nullptr;
  for (int i = 0; i < page->Count(); ++i) {
    TrptComponent* c = SourceObjectOf(page->Items(i));
    if (!c) continue;
    if (c == band || c->FOriginalComponent == band) return true;
    if (pageFooter && rtl::CachedCast<TrptPageFooter>(c)) return true;
    if (columnFooter && rtl::CachedCast<TrptColumnFooter>(c)) return true;
  }
  return false;
}

Extended TrptPreviewPages::GetLastY(Extended columnPosition) {
  Extended result = 0;
  if (TrptXMLItem* page = CurXMLPage()) {
    for (int i = 0; i < page->Count(); ++i) {
      TrptXMLItem* item = page->Items(i);
      TrptComponent* c = SourceObjectOf(item);
      if (!rtl::CachedCast<TrptBand>(c) || rtl::CachedCast<TrptPageFooter>(c) ||
          rtl::CachedCast<TrptOverlay>(c))
        continue;
      const Extended left = FloatProp(item, "l", c->Left());
      if (columnPosition != 0 && std::fabs(double(left - columnPosition)) >= 0.001 &&
          !rtl::CachedCast<TrptPageHeader>(c) && !rtl::CachedCast<TrptReportTitle>(c))
        continue;
      result = std::max(result, FloatProp(item, "t", c->Top()) + FloatProp(item, "h", c->Height()));
    }
  }
  if (result == 0 && FLastY != 0) return FLastY;
  return result;
}

void TrptPreviewPages::UpdatePageDimension(int index, Extended width, Extended height,
                                           int /*orientation*/) {
  if (index < 0 || index >= Count()) return;
  TrptXMLItem* item = PagesItem()->Items(index);
  item->SetProp(QStringLiteral("PaperSize"), QStringLiteral("256"));
  item->SetProp(QStringLiteral("PaperWidth"), rptFormatFloat2(width));
  item->SetProp(QStringLiteral("PaperHeight"), rptFormatFloat2(height));
}

void TrptPreviewPages::UpdatePageDimensions(TrptComponent* page, Extended width, Extended height) {
  if (FSourcePages.empty()) return;
  TrptReportPage* source = FSourcePages.back().get();
  for (auto& p : FSourcePages)
    if (p->FOriginalComponent == page) source = p.get();
  const Extended w = width / rptPixelsPerMm;
  const Extended h = height / rptPixelsPerMm;
  FWrittenSourcePages.clear();
  // The objects of a page of another size may be written otherwise.
  FSavedFormDescriptions.clear();
  source->SetPaperSize(256);
  source->SetPaperWidth(w);
  source->SetPaperHeight(h);
  // The page's description carries the size too, as it is read back.
  TrptXMLItem scratch;
  scratch.SetText(SourceDescription(source));
  scratch.SetProp(QStringLiteral("PaperSize"), QStringLiteral("256"));
  scratch.SetProp(QStringLiteral("PaperWidth"), rptFormatFloat2(w));
  scratch.SetProp(QStringLiteral("PaperHeight"), rptFormatFloat2(h));
  FDescriptions.insert(source, scratch.Text());
}

void TrptPreviewPages::UpdatePageLastColumn(int column, bool reset, Extended columnPos) {
  TrptXMLItem* page = CurXMLPage();
  if (!page) return;
  if (reset || column > 0) page->SetProp(QStringLiteral("c"), QString::number(column));
  if (reset || columnPos != 0) page->SetProp(QStringLiteral("cp"), FloatText(columnPos));
}

void TrptPreviewPages::GetLastColumnPos(int& column, Extended& columnPos) {
  TrptXMLItem* page = CurXMLPage();
  if (!page) return;
  if (page->PropExists(QStringLiteral("c"))) column = IntProp(page, "c");
  if (page->PropExists(QStringLiteral("cp"))) columnPos = FloatProp(page, "cp");
}

// ---------------------------------------------------------------- anchors ---

TrptXMLItem* TrptPreviewPages::FindAnchorRoot() { return FXMLDoc->Root()->FindItem(kAnchors); }

void TrptPreviewPages::AddAnchor(const String& text) {
  TrptXMLItem* item = FindAnchorRoot()->Add(QStringLiteral("item"));
  item->SetProp(QStringLiteral("text"), text);
  item->SetProp(QStringLiteral("page"), QString::number(CurPage));
  const Extended y = Engine ? Engine->CurY : 0;
  item->SetProp(QStringLiteral("top"), QString::number(rtl::Round(y)));
}

TrptXMLItem* TrptPreviewPages::FindAnchor(const String& text) {
  TrptXMLItem* anchors = FindAnchorRoot();
  for (int i = anchors->Count() - 1; i >= 0; --i) {
    TrptXMLItem* item = anchors->Items(i);
    if (rtl::AnsiSameText(item->GetProp(QStringLiteral("text")), text)) return item;
  }
  return nullptr;
}

int TrptPreviewPages::GetAnchorPage(const String& text) {
  TrptXMLItem* item = FindAnchor(text);
  return item ? IntProp(item, "page") + 1 : 1;
}

int TrptPreviewPages::GetAnchorCurPosition() { return FindAnchorRoot()->Count() - 1; }

void TrptPreviewPages::ShiftAnchors(int from, int newTop) {
  TrptXMLItem* anchors = FindAnchorRoot();
  if (from + 1 < 0 || from + 1 >= anchors->Count()) return;
  const int base = IntProp(anchors->Items(from + 1), "top");
  for (int i = from + 1; i < anchors->Count(); ++i) {
    TrptXMLItem* item = anchors->Items(i);
    item->SetProp(QStringLiteral("page"), QString::number(IntProp(item, "page") + 1));
    item->SetProp(QStringLiteral("top"), QString::number(newTop + IntProp(item, "top") - base));
  }
}

void TrptPreviewPages::DeleteAnchors(int from) {
  TrptXMLItem* anchors = FindAnchorRoot();
  if (from + 1 < 0 || from + 1 >= anchors->Count()) return;
  while (anchors->Count() > from + 1) delete anchors->Items(anchors->Count() - 1);
}

// ---------------------------------------------------- logical page numbers ---

void TrptPreviewPages::IncLogicalPageNumber() {
  if (Engine && Engine->DoublePass() && Engine->FinalPass) return;
  ++FLogicalPageN;
  LogicalPagesItem()
      ->Add(QStringLiteral("page"))
      ->SetProp(QStringLiteral("n"), QString::number(FLogicalPageN));
}

void TrptPreviewPages::ResetLogicalPageNumber() {
  if (Engine && Engine->DoublePass() && Engine->FinalPass) return;
  TrptXMLItem* numbers = LogicalPagesItem();
  for (int i = CurPage; i > FFirstPageIndex; --i) {
    if (i < 0 || i >= numbers->Count()) continue;
    TrptXMLItem* item = numbers->Items(i);
    item->SetProp(QStringLiteral("t"), QString::number(FLogicalPageN));
    if (item->GetProp(QStringLiteral("n")) == QLatin1String("1")) break;
  }
  FLogicalPageN = 0;
}

int TrptPreviewPages::GetLogicalPageNo() {
  TrptXMLItem* numbers = LogicalPagesItem();
  if (CurPage >= 0 && CurPage < numbers->Count()) return IntProp(numbers->Items(CurPage), "n");
  return CurPage - FirstPage + 1;
}

int TrptPreviewPages::GetLogicalTotalPages() {
  TrptXMLItem* numbers = LogicalPagesItem();
  if (CurPage >= 0 && CurPage < numbers->Count()) return IntProp(numbers->Items(CurPage), "t");
  return (Engine ? Engine->TotalPages : 0) - FirstPage;
}

// ---------------------------------------------------------------- editing ---

void TrptPreviewPages::WriteCompletePage(TrptXMLItem* item, TrptComponent* page) {
  item->Clear();
  TrptXMLSerializer serializer(nullptr);
  serializer.Owner = page;
  serializer.WriteRootComponent(page, true, item);
  // The root is written without its name; the rebuilt page takes it.
  item->SetProp(QStringLiteral("Name"), page->Name());
  item->Unloadable = false;
}

void TrptPreviewPages::AddEmptyPage(int index) {
  if (Count() == 0 || index < 0 || index >= Count()) return;
  auto* item = new TrptXMLItem();
  item->SetName(PagesItem()->Items(index)->Name());
  PagesItem()->InsertItem(index, item);
  ForgetCachedPages();
}

void TrptPreviewPages::DeletePage(int index) {
  if (Count() < 2 || index < 0 || index >= Count()) return;
  delete PagesItem()->Items(index);
  ForgetCachedPages();
}

void TrptPreviewPages::ModifyPage(int index, TrptComponent* page) {
  if (index < 0 || index >= Count() || !page) return;
  TrptXMLItem* item = PagesItem()->Items(index);
  FXMLDoc->LoadItem(item);
  WriteCompletePage(item, page);
  ForgetCachedPages();
}

void TrptPreviewPages::ModifyObject(TrptComponent* obj) {
  if (!obj || !obj->FSerializedItem) return;
  TrptXMLItem* item = obj->FSerializedItem;
  TrptComponent* source = SourceObjectOf(item);
  if (!source || obj->FComponentStyle.Contains(csDefaultDiff) ||
      rtl::CachedCast<TrptPictureView>(obj))
    item->SetText(obj->AllDiff(source));
  else
    item->SetText(obj->Diff(source));
  TrptXMLItem* pages = PagesItem();
  for (TrptXMLItem* p = item; p; p = p->Parent()) {
    if (p->Parent() == pages) {
      p->Unloadable = false;
      break;
    }
  }
}

void TrptPreviewPages::AddFrom(TrptReport* report) {
  auto* other = report ? rtl::CachedCast<TrptPreviewPages>(report->PreviewPages()) : nullptr;
  if (!other || other == this) return;
  const int former = Count();
  for (int i = 0; i < other->Count(); ++i) {
    TrptReportPage* page = other->Page(i);
    WriteCompletePage(PagesItem()->Add(), page);
  }
  TrptXMLItem* anchors = FindAnchorRoot();
  TrptXMLItem* otherAnchors = other->FindAnchorRoot();
  for (int i = 0; i < otherAnchors->Count(); ++i) {
    TrptXMLItem* src = otherAnchors->Items(i);
    TrptXMLItem* item = anchors->Add(QStringLiteral("item"));
    item->SetText(src->Text());
    item->SetProp(QStringLiteral("page"), QString::number(IntProp(src, "page") + former));
  }
  auto* outline = OutlineItems();
  auto* otherOutline = other->OutlineItems();
  const int savedCurPage = CurPage;
  std::function<void(TrptXMLItem*)> copy = [&](TrptXMLItem* level) {
    for (int i = 0; i < level->Count(); ++i) {
      TrptXMLItem* src = level->Items(i);
      CurPage = IntProp(src, "page") + former;
      outline->AddItem(src->GetProp(QStringLiteral("text")), IntProp(src, "top"));
      copy(src);
      outline->LevelUp();
    }
  };
  outline->LevelRoot();
  copy(otherOutline->Root());
  CurPage = savedCurPage;
  if (other->Count() > 0) {
    other->CurPage = other->Count() - 1;
    FLastY = other->GetLastY(0);
    other->CurPage = -1;
  }
  ClearPageCache();
}

// ------------------------------------------------------------------ files ---

void TrptPreviewPages::LoadFromStream(rtl::TStream& stream, bool allowPartialLoading) {
  Clear();
  // Opening prepared pages is a run of its own (unless a run opens them):
  // one budget, one stop.
  if (FReport && !FReport->Preparing()) FReport->SetTerminated(false);
  TrptRunGuard guard(FReport);
  try {
    guard.Run([&] { ReadStream(stream, allowPartialLoading); });
  } catch (...) {
    FCheckRanges = false;
    // A damaged file leaves the store empty, never half read.
    Clear();
    throw;
  }
}

void TrptPreviewPages::ReadStream(rtl::TStream& stream, bool allowPartialLoading) {
  if (allowPartialLoading) {
    // The document keeps what it reads page elements from later: the
    // bytes of a whole memory stream are shared with it (the stream's
    // next change copies them), anything else is copied.
    auto* memory = rtl::CachedCast<rtl::TMemoryStream>(&stream);
    std::unique_ptr<rtl::TMemoryStream> copy;
    if (memory && memory->Position() == 0) {
      copy = std::make_unique<rtl::TBytesStream>(memory->Data());
      memory->SetPosition(memory->Size());
    } else {
      copy = std::make_unique<rtl::TMemoryStream>();
      copy->CopyFrom(stream, stream.Size() - stream.Position());
      copy->SetPosition(0);
    }
    FXMLDoc->LoadFromStream(std::move(copy), true);
  } else {
    FXMLDoc->LoadFromStream(stream);
  }
  ReadDocument({});
}

void TrptPreviewPages::ReadDocument(const std::function<void(int, int)>& progress) {
  if (!SameName(FXMLDoc->Root()->Name(), kRootName))
    throw EPreparedReportError(QStringLiteral("Not a prepared report"));
  // What a stream holds comes from outside: a number out of range on any
  // page refuses it now, before a page is shown.
  FCheckRanges = true;
  AfterLoad();
  CheckPlaces();
  CheckPageRanges(progress);
  FCheckRanges = false;
}

void TrptPreviewPages::OpenFile(const String& fileName,
                                const std::function<void(int, int)>& progress) {
  // Read into pages of their own first: a file refused, or an opening
  // stopped, leaves these pages as they were.
  TrptPreviewPages loaded(nullptr);
  loaded.FXMLDoc->LoadFromStream(
      std::make_unique<rtl::TFileStream>(fileName, rtl::fmOpenRead | rtl::fmShareDenyWrite), true);
  loaded.ReadDocument(progress);
  TakeContent(loaded);
  FPagesInFile = true;
  ApplyReportSettings();
  // What was wrong with the objects of the source pages is listed once,
  // now that the file is the report's; the pages' own objects tell theirs
  // as they are shown.
  if (FReport) FReport->Errors().AddStrings(loaded.FSourceErrors);
}

void TrptPreviewPages::TakeContent(TrptPreviewPages& loaded) {
  Clear();
  const String tempDir = FXMLDoc->TempDir;
  std::swap(FXMLDoc, loaded.FXMLDoc);
  FXMLDoc->TempDir = tempDir;
  FPagesItem = nullptr;
  loaded.FPagesItem = nullptr;
  std::swap(FDictionary, loaded.FDictionary);
  FSourcePages.swap(loaded.FSourcePages);
  FDescriptions.swap(loaded.FDescriptions);
  FUnwrittenDescriptions.swap(loaded.FUnwrittenDescriptions);
  FSavedFormDescriptions.swap(loaded.FSavedFormDescriptions);
  FSplitDescriptions.swap(loaded.FSplitDescriptions);
  FWrittenSourcePages.swap(loaded.FWrittenSourcePages);
  FPictureCache.swap(loaded.FPictureCache);
  FPostProcessor.swap(loaded.FPostProcessor);
  if (FOutline) FOutline->LevelRoot();
}

namespace {

// The top of an outline entry or an anchor: at most an endless page's
// length down its page, in pixels.
constexpr Extended kMaxPlaceTop = rptMaxLengthPx * rptEndlessPageFactor;
// What a message shows of an outline entry's or an anchor's text.
constexpr int kPlaceNameLength = 40;

// Refuses the attribute `name` of an outline entry or an anchor (`what`
// names it) unless it is a whole number from `min` to `max`.
void CheckPlaceNumber(const TrptXMLItem* item, const char* name, const String& what, Extended min,
                      Extended max) {
  const String prop = QLatin1String(name);
  if (!item->PropExists(prop)) return;
  const String text = item->GetProp(prop);
  Int64 number = 0;
  const Extended value = rtl::TryStrToInt64(text, number)
                             ? Extended(number)
                             : std::numeric_limits<Extended>::quiet_NaN();
  try {
    rtl::CheckValueRange(prop, value, min, max);
  } catch (const rtl::EPropertyRangeError& e) {
    throw rtl::EPropertyRangeError(e, QStringLiteral("%1.%2: value %3 is out of range (%4)")
                                          .arg(what, prop, text, e.RangeText()));
  }
}

// An outline entry or an anchor as a message names it: by its text.
String PlaceName(const char* kind, const TrptXMLItem* item) {
  String text = item->GetProp(QStringLiteral("text"));
  if (text.size() > kPlaceNameLength) text = text.left(kPlaceNameLength) + QStringLiteral("...");
  return QStringLiteral("%1 \"%2\"").arg(QLatin1String(kind), text);
}

}  // namespace

void TrptPreviewPages::CheckPlaces() {
  const Extended lastPage = Count() - 1;
  auto check = [&](const char* kind, const TrptXMLItem* item) {
    rtl::RunCheckpoint();
    const String name = PlaceName(kind, item);
    CheckPlaceNumber(item, "page", name, 0, lastPage);
    CheckPlaceNumber(item, "top", name, -kMaxPlaceTop, kMaxPlaceTop);
  };
  // The outline is walked without recursion: its entries may nest deep.
  std::vector<const TrptXMLItem*> levels{OutlineItems()->Root()};
  while (!levels.empty()) {
    const TrptXMLItem* level = levels.back();
    levels.pop_back();
    for (int i = 0; i < level->Count(); ++i) {
      check("Outline entry", level->Items(i));
      levels.push_back(level->Items(i));
    }
  }
  const TrptXMLItem* anchors = FindAnchorRoot();
  for (int i = 0; i < anchors->Count(); ++i) check("Anchor", anchors->Items(i));
}

void TrptPreviewPages::CheckPageRanges(const std::function<void(int, int)>& progress) {
  TrptXMLItem* pages = PagesItem();
  const int count = pages->Count();
  for (int i = 0; i < count; ++i) {
    rtl::RunCheckpoint();
    TrptXMLItem* item = pages->Items(i);
    const bool wasLoaded = item->Loaded;
    BuildPage(i);
    if (!wasLoaded && item->Unloadable) FXMLDoc->UnloadItem(item);
    if (progress) progress(i + 1, count);
  }
}

void TrptPreviewPages::SaveToStream(rtl::TStream& stream) {
  BeforeSave();
  FXMLDoc->SaveToStream(stream);
}

void TrptPreviewPages::BeforeSave() {
  TrptXMLItem* root = FXMLDoc->Root();
  TrptXMLItem* report = root->FindItem(kReport);
  report->Clear();
  if (FReport) {
    TrptXMLItem* item = report->Add(FReport->ClassName());
    item->SetProp(QStringLiteral("DotMatrixReport"), FReport->DotMatrixReport() ? "1" : "0");
    item->SetProp(QStringLiteral("PreviewOptions.OutlineVisible"),
                  FReport->PreviewOptions()->OutlineVisible ? "1" : "0");
    item->SetProp(QStringLiteral("PreviewOptions.OutlineWidth"),
                  QString::number(FReport->PreviewOptions()->OutlineWidth));
    item->SetProp(QStringLiteral("ReportOptions.Name"), FReport->ReportOptions()->Name);
  }

  TrptXMLItem* sources = root->FindItem(kSourcePages);
  sources->Clear();
  for (auto& page : FSourcePages) {
    TrptXMLSerializer serializer(nullptr);
    serializer.HandleNestedProperties = true;
    serializer.Owner = page.get();
    TrptXMLItem* item = sources->Add();
    // An object whose description was written from the file takes its
    // attributes from that description.
    serializer.OnGetWrittenAttributes = [this](const TrptComponent* obj) {
      if (!FSavedFormDescriptions.contains(obj)) return QStringView();
      const auto written = FDescriptions.constFind(obj);
      if (written == FDescriptions.constEnd() || !written->startsWith(obj->ClassName()))
        return QStringView();
      return QStringView(*written).mid(obj->ClassName().size());
    };
    serializer.WriteRootComponent(page.get(), true, item, true);
    // The root is written without its name; the rebuilt pages take it.
    item->SetProp(QStringLiteral("Name"), page->Name());
  }

  TrptXMLItem* dictionary = root->FindItem(kDictionary);
  dictionary->Clear();
  // Only the names the pages are written with: the probes that made them
  // and the objects that never printed are no business of the file.
  FDictionary.ForEachUsed([&](const String& name, const String& sourceName) {
    dictionary->Add(name)->SetProp(QStringLiteral("name"), sourceName);
  });

  FPictureCache->SaveToXML(root->FindItem(kPictureCache));
  TrptXMLItem* post = root->FindItem(kPostProcessing);
  post->Clear();
  FPostProcessor->SaveToXML(post);
}

void TrptPreviewPages::ApplyReportSettings() {
  // Only the four report settings the file carries are taken over: the
  // file cannot change anything else of the report (its script, its data).
  TrptXMLItem* report = FXMLDoc->Root()->FindItem(kReport);
  if (!FReport || report->Count() == 0) return;
  const TrptXMLItem* item = report->Items(0);
  auto flag = [&](const char* name, bool current) {
    const String v = item->GetProp(QLatin1String(name));
    return v.isEmpty() ? current : v != QLatin1String("0");
  };
  FReport->SetDotMatrixReport(flag("DotMatrixReport", FReport->DotMatrixReport()));
  TrptPreviewOptions* preview = FReport->PreviewOptions();
  preview->OutlineVisible = flag("PreviewOptions.OutlineVisible", preview->OutlineVisible);
  preview->OutlineWidth = IntProp(item, "PreviewOptions.OutlineWidth", preview->OutlineWidth);
  if (item->PropExists(QStringLiteral("ReportOptions.Name")))
    FReport->ReportOptions()->Name = item->GetProp(QStringLiteral("ReportOptions.Name"));
}

void TrptPreviewPages::AfterLoad() {
  TrptXMLItem* root = FXMLDoc->Root();
  FPagesItem = root->FindItem(kPreviewPages);

  ApplyReportSettings();

  FSourcePages.clear();
  FDescriptions.clear();
  FSavedFormDescriptions.clear();
  FUnwrittenDescriptions.clear();
  FSplitDescriptions.clear();
  FWrittenSourcePages.clear();
  TrptXMLItem* sources = root->FindItem(kSourcePages);
  for (int i = 0; i < sources->Count(); ++i) {
    TrptXMLItem* item = sources->Items(i);
    std::unique_ptr<TrptReportPage> page;
    if (SameName(item->Name(), kDMPPage))
      page = std::make_unique<TrptDMPPage>(nullptr);
    else
      page = std::make_unique<TrptReportPage>(nullptr);
    // The element's own name is the page's class: read it as such.
    item->SetName(page->ClassName());
    TrptXMLSerializer serializer(nullptr);
    serializer.HandleNestedProperties = true;
    serializer.OldFormat = FXMLDoc->OldVersion;
    serializer.CheckRanges = FCheckRanges;
    serializer.EndlessPages = true;
    // Named first, so that a number out of range names the page.
    SetNameFrom(item, page.get(), serializer);
    serializer.ReadRootComponent(page.get(), item);
    // Pages read apart from their report keep the lines for it.
    if (FReport)
      FReport->Errors().AddStrings(serializer.Errors());
    else
      FSourceErrors.AddStrings(serializer.Errors());
    for (TrptComponent* obj : page->AllObjects())
      FUnwrittenDescriptions.insert(obj, UnwrittenDescription{obj, page.get()});
    FSourcePages.push_back(std::move(page));
  }
  sources->Clear();

  TrptXMLItem* dictionary = root->FindItem(kDictionary);
  for (int i = 0; i < dictionary->Count(); ++i) {
    const TrptXMLItem* item = dictionary->Items(i);
    const String sourceName = item->GetProp(QStringLiteral("name"));
    const int dot = sourceName.indexOf(QLatin1Char('.'));
    bool ok = false;
    const int index = dot < 0 ? -1 : sourceName.left(dot).mid(4).toInt(&ok);
    if (!ok || index < 0 || index >= int(FSourcePages.size()))
      throw EPreparedReportError(
          QStringLiteral("Dictionary entry \"%1\" names no source page").arg(sourceName));
    TrptComponent* obj = FSourcePages[size_t(index)]->FindObject(sourceName.mid(dot + 1, 255));
    FDictionary.Add(item->Name(), sourceName, obj);
  }

  FPictureCache->LoadFromXML(root->FindItem(kPictureCache));
  TrptXMLItem* post = root->FindItem(kPostProcessing);
  FPostProcessor->LoadFromXML(post);
  delete post;
  CheckPageElements();
}

// Every page element names a page class or a source page that exists.
void TrptPreviewPages::CheckPageElements() {
  TrptXMLItem* pages = PagesItem();
  for (int i = 0; i < pages->Count(); ++i)
    if (!IsCompletePageName(pages->Items(i)->Name())) SourceIndexOf(pages->Items(i));
}

bool TrptPreviewPages::SaveToFilter(TrptCustomIOTransport* filter, const String& fileName) {
  if (!filter) return false;
  filter->SetFilterAccess(faWrite);
  if (fileName.isEmpty() && filter->FileName().isEmpty() && FReport)
    filter->SetFileName(rtl::ExtractFileName(FReport->FileName()));
  filter->SetReport(FReport);
  bool opened = false;
  try {
    opened = filter->OpenFilter();
    if (opened) {
      if (rtl::TStream* stream = filter->GetStream(fileName)) {
        if (!filter->DoFilterProcessStream(stream, this)) SaveToStream(*stream);
        filter->FinishStream(stream);
      }
    }
  } catch (...) {
    filter->CloseFilter();
    throw;
  }
  filter->CloseFilter();
  return opened;
}

bool TrptPreviewPages::LoadFromFile(const String& fileName, bool exceptionIfNotFound) {
  const bool exists = rtl::FileExists(fileName);
  if (exists || exceptionIfNotFound) {
    rtl::TFileStream stream(fileName, rtl::fmOpenRead | rtl::fmShareDenyWrite);
    LoadFromStream(stream, false);
  }
  return exists;
}

void TrptPreviewPages::SaveToFile(const String& fileName) {
  std::unique_ptr<TrptIOTransportFile> transport(
      TrptCustomIOTransport::CreateNoRegister<TrptIOTransportFile>());
  transport->SetBasePath(rtl::ExtractFilePath(fileName));
  SaveToFilter(transport.get(), fileName);
}

// ----------------------------------------------------------------- output ---

// The print and export loops walk the pages through Page, DrawPage and the
// filter's calls; they live with the printing code.
bool TrptPreviewPages::Print() { return rptPrintPreparedPages(this); }

bool TrptPreviewPages::Export(TrptCustomExportFilter* filter, const String& fileName) {
  return rptExportPreparedPages(this, filter, fileName);
}

// ========================================================== registration ===

void rptRegisterPreviewPages() {
  TrptEngineFactories factories = rptEngineFactories();
  factories.PreviewPages = [](TrptReport* report) { return new TrptPreviewPages(report); };
  factories.Outline = [](TrptCustomPreviewPages* pages) { return new TrptOutline(pages); };
  rptSetEngineFactories(std::move(factories));
}

}  // namespace rpt
