// Values known only after the part of the report they sit in is finished
// (a page total in a page header, a report total on the first page): while
// an object marked with a processing stage prints, its text is recorded
// here; when the stage is reached the object recomputes the value and the
// recorded text is replaced. The recorded values also travel in the
// prepared-report file, so a saved prepared report shows the final values.
#pragma once

#include <memory>
#include <vector>

#include "platform/rtl/classes.h"
#include "platform/rtl/rtlfwd.h"
#include "platform/rtl/stringlist.h"
#include "platform/rtl/variant.h"
#include "report/model/modelfwd.h"
#include "report/model/widestrings.h"

namespace rpt {

using rtl::String;

enum TrptProcessAtMode {
  paDefault,
  paReportFinished,
  paReportPageFinished,
  paPageFinished,
  paColumnFinished,
  paDataFinished,
  paGroupFinished,
  paCustom
};
const rtl::TTypeInfo* RtlTypeInfo(TrptProcessAtMode*);

// The processing setting every visual object owns (its Processing).
class TrptObjectProcessing : public rtl::TPersistent {
  RTL_CLASS(TrptObjectProcessing)
 public:
  void Assign(rtl::TPersistent* source) override;
  TrptProcessAtMode ProcessAt() const { return FProcessAt; }
  void SetProcessAt(TrptProcessAtMode value) { FProcessAt = value; }
  int GroupLevel() const { return FGroupLevel; }
  void SetGroupLevel(int value) { FGroupLevel = value; }

 private:
  TrptProcessAtMode FProcessAt = paDefault;
  int FGroupLevel = 0;
};

// What a report object whose values the post-processor records offers it.
// Visual objects implement it.
class TrptPostProcessedObject {
 public:
  virtual ~TrptPostProcessedObject() = default;
  virtual TrptObjectProcessing* Processing() const = 0;
  // Recomputes the item's waiting values (writes them through Item).
  virtual void ProcessDictionary(TrptMacrosItem* item, TrptComponent* report,
                                 TrptPostProcessor* postProcessor) = 0;
  // Takes the object's content from the item; true when it did.
  virtual bool LoadContentFromDictionary(TrptComponent* report, TrptMacrosItem* item) = 0;
};

// The recorded values of one object, in print order.
class TrptMacrosItem : public rtl::TObject {
 public:
  TrptMacrosItem();
  ~TrptMacrosItem() override;

  // Appends a value flagged by `flag` (1 final, 0 waiting); with
  // `supressed` a value equal to the last one is not added again (the last
  // index is returned) until NeedReset is set.
  int AddObject(const String& s, rtl::TObject* flag, bool supressed = false);
  int Count() const { return FItems.Count(); }
  // A waiting value reads as an empty text unless the post-processor is
  // processing; writing while processing makes the value final.
  String Item(int index) const;
  void SetItem(int index, const String& value);
  TrptWideStrings& Items() { return FItems; }

  rtl::Variant SupressedValue = rtl::Null();
  int LastIndex = -1;
  TrptComponent* Component = nullptr;
  TrptComponent* BaseComponent = nullptr;
  String BandName;
  bool NeedReset = false;
  TrptProcessAtMode ProcessAt = paDefault;
  int GroupLevel = 0;
  int DataLevel = 0;
  TrptPostProcessor* Parent = nullptr;

 private:
  TrptWideStrings FItems;
};

// The flags of recorded values: the objects of the values list.
rtl::TObject* const rptValueFinal = reinterpret_cast<rtl::TObject*>(1);
rtl::TObject* const rptValueWaiting = nullptr;

class TrptPostProcessor : public rtl::TPersistent {
  RTL_CLASS(TrptPostProcessor)
 public:
  TrptPostProcessor();
  ~TrptPostProcessor() override;

  // Frees every item, empties the queue, levels back to 0.
  void Clear();
  // Records a value of the object `name`; the index of the value.
  int Add(const String& bandName, const String& name, const String& content,
          TrptProcessAtMode processMode, TrptComponent* component, bool supressed = false,
          bool empty = false);
  void EnterGroup() { ++FGroupLevel; }
  void LeaveGroup() { FGroupLevel = FGroupLevel > 0 ? FGroupLevel - 1 : 0; }
  void EnterData() { ++FDataLevel; }
  void LeaveData() { FDataLevel = FDataLevel > 0 ? FDataLevel - 1 : 0; }
  // The values of the object of that name; nullptr when none.
  TrptWideStrings* GetMacroList(const String& macroName);
  TrptMacrosItem* FindItem(const String& name) const;
  String GetValue(int macroIndex, int macroLine) const { return String(); }
  // Lets a named visual object take its content from its item; the object
  // is freed then (its content lives in the prepared page) and true returned.
  bool LoadValue(TrptComponent* component);
  void SaveToXML(TrptXMLItem* item) const;
  void LoadFromXML(TrptXMLItem* item);
  void ResetSuppressed();
  void ResetDuplicates(const String& bandName = String());
  // Recomputes every queued item waiting for `processMode` whose level
  // matches, and takes it off the queue.
  void ProcessExpressions(TrptComponent* report, TrptComponent* band,
                          TrptProcessAtMode processMode);
  // Processes the first queued item of that template object at once.
  void ProcessObject(TrptComponent* report, TrptComponent* component);

  rtl::TStringList& Macroses() { return FMacroses; }
  int GroupLevel() const { return FGroupLevel; }
  int DataLevel() const { return FDataLevel; }
  bool Processing() const { return FProcessing; }
  int QueueCount() const { return int(FProcessList.size()); }

 private:
  bool Matches(const TrptMacrosItem* item, TrptProcessAtMode mode) const;
  void Recompute(TrptMacrosItem* item, TrptComponent* report);

  rtl::TStringList FMacroses;
  std::vector<TrptMacrosItem*> FProcessList;
  rtl::TStringList FBands;
  int FGroupLevel = 0;
  int FDataLevel = 0;
  bool FProcessing = false;
};

}  // namespace rpt
