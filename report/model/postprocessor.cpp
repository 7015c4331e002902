/*
 * Collects the texts that report objects produce, by object name, and fills in later those that
 * can only be computed once a page, group or other unit has finished. Add stores each text as
 * final or waiting and queues the items that wait in FProcessList. ProcessExpressions and
 * ProcessObject take items from that queue and let the object that made them recompute their
 * values while FProcessing is set. LoadValue then gives finished values back to components, and
 * the XML methods save and restore the texts.
 */
#include "report/model/postprocessor.h"

#include <algorithm>

#include "platform/rtl/cachedcast.h"
#include "platform/rtl/published.h"
#include "report/model/component.h"
#include "report/model/xmldocument.h"

namespace rpt {

RTL_DEFINE_ENUM(TrptProcessAtMode, "paDefault", "paReportFinished", "paReportPageFinished",
                "paPageFinished", "paColumnFinished", "paDataFinished", "paGroupFinished",
                "paCustom");

// ------------------------------------------------------------ processing ---

RTL_CLASS_INFO(TrptObjectProcessing, rtl::TPersistent)
void TrptObjectProcessing::DescribeClass(rtl::TClassBuilder<TrptObjectProcessing>& c) {
  using P = TrptObjectProcessing;
  c.Property("ProcessAt", &P::ProcessAt, &P::SetProcessAt).Default(paDefault);
  c.Property("GroupLevel", &P::GroupLevel, &P::SetGroupLevel).Default(0);
}

void TrptObjectProcessing::Assign(rtl::TPersistent* source) {
  if (auto* s = dynamic_cast<TrptObjectProcessing*>(source)) {
    FProcessAt = s->FProcessAt;
    FGroupLevel = s->FGroupLevel;
    return;
  }
  rtl::TPersistent::Assign(source);
}

// ----------------------------------------------------------- macros item ---

TrptMacrosItem::TrptMacrosItem() = default;
TrptMacrosItem::~TrptMacrosItem() = default;

int TrptMacrosItem::AddObject(const String& s, rtl::TObject* flag, bool supressed) {
  // With `supressed` set, a text equal to the last one is not stored again: A, A, B gives the
  // entries A and B, and the second call returns the index of the first. NeedReset breaks such a
  // run once, so the next text is stored even if it is equal.
  if (supressed && FItems.Count() > 0 && !NeedReset && FItems[FItems.Count() - 1] == s)
    return FItems.Count() - 1;
  NeedReset = false;
  return FItems.AddObject(s, flag);
}

// A waiting entry reads as empty until it is final. During processing its stored text is returned,
// so that it can be computed.
String TrptMacrosItem::Item(int index) const {
  if (FItems.GetObject(index) == rptValueFinal || (Parent && Parent->Processing()))
    return FItems[index];
  return String();
}

void TrptMacrosItem::SetItem(int index, const String& value) {
  FItems.Put(index, value);
  // Only a value set during processing becomes final; at other times the text changes and the flag
  // stays.
  if (Parent && Parent->Processing()) FItems.PutObject(index, rptValueFinal);
}

// -------------------------------------------------------- post-processor ---

RTL_CLASS_INFO(TrptPostProcessor, rtl::TPersistent)
void TrptPostProcessor::DescribeClass(rtl::TClassBuilder<TrptPostProcessor>&) {}

TrptPostProcessor::TrptPostProcessor() : FMacroses(true) {
  FMacroses.SetSorted(true);
  FMacroses.SetCaseSensitive(false);
  FBands.SetSorted(true);
}

TrptPostProcessor::~TrptPostProcessor() { Clear(); }

void TrptPostProcessor::Clear() {
  FMacroses.Clear();
  // The list holds plain pointers to the items in FMacroses, so the two must be emptied together.
  FProcessList.clear();
  FBands.Clear();
  FGroupLevel = 0;
  FDataLevel = 0;
}

TrptMacrosItem* TrptPostProcessor::FindItem(const String& name) const {
  int index;
  return FMacroses.Find(name, index) ? static_cast<TrptMacrosItem*>(FMacroses.Objects(index))
                                     : nullptr;
}

int TrptPostProcessor::Add(const String& bandName, const String& name, const String& content,
                           TrptProcessAtMode processMode, TrptComponent* component, bool supressed,
                           bool empty) {
  TrptMacrosItem* item = FindItem(name);
  if (!item) {
    item = new TrptMacrosItem;
    // The first call for a name fixes its mode, component and levels; a different `processMode` in
    // a later call has no effect.
    item->ProcessAt = processMode;
    item->BaseComponent = component;
    item->GroupLevel = FGroupLevel;
    item->DataLevel = FDataLevel;
    item->Parent = this;
    FMacroses.AddObject(name, item);
  }
  if (!bandName.isEmpty() && item->BandName.isEmpty()) item->BandName = bandName;
  // Comparing the counts shows whether AddObject stored an entry or returned an older one.
  const int before = item->Count();
  const int index = item->AddObject(
      content, item->ProcessAt == paDefault ? rptValueFinal : rptValueWaiting, supressed);
  const bool added = item->Count() > before;
  // Only a fresh entry is blanked; the index of a suppressed repeat belongs to an earlier entry,
  // whose text must stay.
  if (empty && added) item->Items().Put(index, String());
  // Only the end of the queue is checked, so adding to X, X, Y and X queues X, Y, X.
  if (item->ProcessAt != paDefault && added &&
      (FProcessList.empty() || FProcessList.back() != item))
    FProcessList.push_back(item);
  return index;
}

TrptWideStrings* TrptPostProcessor::GetMacroList(const String& macroName) {
  TrptMacrosItem* item = FindItem(macroName);
  return item ? &item->Items() : nullptr;
}

void TrptPostProcessor::ResetSuppressed() {
  for (int i = 0; i < FMacroses.Count(); ++i) {
    auto* item = static_cast<TrptMacrosItem*>(FMacroses.Objects(i));
    item->LastIndex = -1;
    item->Component = nullptr;
  }
}

void TrptPostProcessor::ResetDuplicates(const String& bandName) {
  for (int i = 0; i < FMacroses.Count(); ++i) {
    auto* item = static_cast<TrptMacrosItem*>(FMacroses.Objects(i));
    // An empty band name marks the items of all bands.
    if (bandName.isEmpty() || item->BandName == bandName) item->NeedReset = true;
  }
}

bool TrptPostProcessor::Matches(const TrptMacrosItem* item, TrptProcessAtMode mode) const {
  if (mode == paDataFinished) return item->DataLevel == FDataLevel;
  if (mode == paGroupFinished) {
    // A non-zero level set on the object itself overrides the level at which the item was made:
    // with own level 2, the item is left out when level 1 finishes, even if it was made there.
    int own = 0;
    if (auto* p = dynamic_cast<TrptPostProcessedObject*>(item->BaseComponent))
      if (p->Processing()) own = p->Processing()->GroupLevel();
    return own != 0 ? own == FGroupLevel : item->GroupLevel == FGroupLevel;
  }
  return true;
}

void TrptPostProcessor::Recompute(TrptMacrosItem* item, TrptComponent* report) {
  if (auto* p = dynamic_cast<TrptPostProcessedObject*>(item->BaseComponent))
    p->ProcessDictionary(item, report, this);
}

void TrptPostProcessor::ProcessExpressions(TrptComponent* report, TrptComponent*,
                                           TrptProcessAtMode processMode) {
  FProcessing = true;
  // Resets the flag when the scope ends, also when a recomputation raises; otherwise waiting texts
  // would go on being read as if final.
  struct Off {
    bool& flag;
    ~Off() { flag = false; }
  } off{FProcessing};
  for (size_t i = 0; i < FProcessList.size();) {
    TrptMacrosItem* item = FProcessList[i];
    if (item->ProcessAt == processMode && processMode != paDefault && Matches(item, processMode)) {
      Recompute(item, report);
      // The next entry moves into position i, so i is not advanced. Erasing after Recompute keeps
      // an entry queued if its computation raises.
      FProcessList.erase(FProcessList.begin() + std::ptrdiff_t(i));
    } else {
      ++i;
    }
  }
  // Comes after the loop, so Matches has compared with the group level as it was on entry.
  if (processMode == paGroupFinished) LeaveGroup();
}

void TrptPostProcessor::ProcessObject(TrptComponent* report, TrptComponent* component) {
  // Takes just the first queued entry of the component, whatever event it waits for.
  auto it = std::find_if(FProcessList.begin(), FProcessList.end(), [&](TrptMacrosItem* item) {
    return item->BaseComponent == component && item->ProcessAt != paDefault;
  });
  if (it == FProcessList.end()) return;
  TrptMacrosItem* item = *it;
  FProcessList.erase(it);
  FProcessing = true;
  struct Off {
    bool& flag;
    ~Off() { flag = false; }
  } off{FProcessing};
  Recompute(item, report);
}

bool TrptPostProcessor::LoadValue(TrptComponent* component) {
  auto* p = rtl::CachedCast<TrptPostProcessedObject>(component);
  if (!p || component->Name().isEmpty()) return false;
  TrptMacrosItem* item = FindItem(component->Name());
  if (!item || !p->LoadContentFromDictionary(component->Report(), item)) return false;
  // True means the component has been deleted and the caller must not use it again; after false it
  // is untouched by this delete and still the caller's to handle.
  delete component;
  return true;
}

// Writes one child per name and below it one "i" child per text. The final or waiting state is not
// written, and LoadFromXML marks everything it reads as final.
void TrptPostProcessor::SaveToXML(TrptXMLItem* item) const {
  for (int i = 0; i < FMacroses.Count(); ++i) {
    auto* macros = static_cast<TrptMacrosItem*>(FMacroses.Objects(i));
    TrptXMLItem* child = item->Add(FMacroses[i]);
    for (int v = 0; v < macros->Count(); ++v)
      child->Add(QStringLiteral("i"))
          ->SetText(QStringLiteral(" cnt=\"") + rptXMLEncode(macros->Items()[v]) +
                    QStringLiteral("\""));
  }
}

// Each value is encoded once when written and decoded once (by the attribute
// reader) when read, so any text, entity-like ones included, comes back as
// it was.
void TrptPostProcessor::LoadFromXML(TrptXMLItem* item) {
  if (!item || item->Count() == 0) return;
  for (int i = 0; i < item->Count(); ++i) {
    TrptXMLItem* child = item->Items(i);
    TrptMacrosItem* macros = FindItem(child->Name());
    if (!macros) {
      macros = new TrptMacrosItem;
      macros->Parent = this;
      FMacroses.AddObject(child->Name(), macros);
    }
    // Texts are appended, so a name that already has entries keeps them and the indexes of the
    // loaded ones follow.
    for (int v = 0; v < child->Count(); ++v)
      macros->Items().AddObject(child->Items(v)->GetProp(QStringLiteral("cnt")), rptValueFinal);
  }
  // The source element is emptied once its texts have been taken over.
  item->Clear();
}

}  // namespace rpt
