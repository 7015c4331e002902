// What the code editor's completion list offers: names with their kind,
// type, parameters and the lines they are visible on, from the script's
// run-time bindings, the declarations of the script being edited, the host,
// and the members of the class a dotted prefix names.
#pragma once

#include "platform/rtl/classes.h"
#include "platform/rtl/stringlist.h"

namespace sc {
class TscScript;
class TscXMLItem;
}  // namespace sc

namespace rpt {

using rtl::String;

enum TrptItemType {
  itVar,
  itProcedure,
  itFunction,
  itProperty,
  itIndex,
  itConstant,
  itConstructor,
  itType,
  itEvent
};
using TrptItemTypes = rtl::TSet<TrptItemType>;
enum TrptCompletionListType { cltRtti, cltScript, cltAddon };
using TrptCompletionListTypes = rtl::TSet<TrptCompletionListType>;

class TrptCompletionItem : public rtl::TObject {
  RTL_CLASS(TrptCompletionItem)
 public:
  TrptCompletionItem* Parent() const { return FParent; }
  const String& Name() const { return FName; }
  const String& Type() const { return FType; }
  // Each parameter as name, ": " and type, joined by ";".
  const String& Params() const { return FParams; }
  TrptItemType ItemType() const { return FItemType; }
  void SetItemType(TrptItemType value) { FItemType = value; }
  // Offered on the lines from StartVisible to EndVisible (-1: to the end).
  int StartVisible() const { return FStartVisible; }
  int EndVisible() const { return FEndVisible; }
  bool VisibleOn(int line) const {
    return FStartVisible <= line && (FEndVisible >= line || FEndVisible == -1);
  }

 private:
  friend class TrptCompletionList;
  TrptCompletionItem* FParent = nullptr;
  String FName;
  String FType;
  String FParams;
  TrptItemType FItemType = itVar;
  int FStartVisible = 0;
  int FEndVisible = -1;
};

// Constants, variables, functions and classes, each a sorted list of names
// (compared without regard to case); the list owns its items.
class TrptCompletionList : public rtl::TObject {
  RTL_CLASS(TrptCompletionList)
 public:
  TrptCompletionList();
  ~TrptCompletionList() override;

  // Frees every item, unless the list is locked.
  void DestroyItems();
  int Count() const;
  // Constants, then variables, functions and classes; null outside.
  TrptCompletionItem* GetItem(int index) const;
  TrptCompletionItem* Find(const String& name) const;
  // Each returns the item of that name already in its list unchanged (but
  // for its kind), or a new one.
  TrptCompletionItem* AddConstant(const String& name, const String& type, int visibleStart,
                                  int visibleEnd, const String& parentFunc = String());
  TrptCompletionItem* AddVariable(const String& name, const String& type, int visibleStart,
                                  int visibleEnd, const String& parentFunc = String());
  TrptCompletionItem* AddClass(const String& name, const String& type, int visibleStart,
                               int visibleEnd, const String& parentFunc = String());
  TrptCompletionItem* AddFunction(const String& name, const String& type, const String& params,
                                  int visibleStart, int visibleEnd,
                                  const String& parentFunc = String());
  // A locked list keeps its items (the open completion list shows them).
  bool Locked() const { return FLocked; }
  void SetLocked(bool value) { FLocked = value; }

 private:
  TrptCompletionItem* AddTo(rtl::TStringList& list, const String& name, const String& type,
                            int visibleStart, int visibleEnd, const String& parentFunc);
  rtl::TStringList FConstants, FVariables, FFunctions, FClasses;
  bool FLocked = false;
};

// The text before the caret as completion reads it: letters, digits, "_",
// blanks, "." and characters from code 127 up, read backwards, passing over
// quoted text and balanced brackets; "Report.Pages[0].Memo" gives
// "Report.Pages.Memo".
String rptCompletionPrefix(const String& textBeforeCaret);
// The entry shown for an item: the name, then "(parameters)" for routines
// with parameters or "[parameters]" for an index property, then ":" and
// the type unless the item is a type.
String rptCompletionDisplayText(const TrptCompletionItem& item);
// Every variable (constants for read-only ones; enumerations left out),
// class and routine of `script`, visible everywhere.
void rptFillRttiList(const sc::TscScript& script, TrptCompletionList& list);
// The members of `typeName`'s class and of every class it inherits from in
// `script`; nothing when the type is no class there.
void rptFillClassMembers(const sc::TscScript& script, const String& typeName,
                         TrptCompletionList& list);
// The type a dotted expression ends at: the first part found in `lists` (in
// order), each further part a member of the class of the type before it;
// empty when a part is not found.
String rptResolveExpressionType(const sc::TscScript& script, const QStringList& parts,
                                const std::vector<const TrptCompletionList*>& lists);
// The routines with parameters and the variables of an intermediate program,
// with the lines they are visible on. Nothing happens while `list` is locked.
void rptFillScriptList(const sc::TscXMLItem& root, TrptCompletionList& list);

}  // namespace rpt
