// Stretching and shifting the objects of a band (or any container) before
// it is placed on a page: stretchable objects grow or shrink to their
// content, the objects below them move so that nothing overlaps, and the
// band takes the height of its lowest object.
//
// The shift engine prepares one structure per container and keeps it until
// it is cleared: a tree recording which object lies directly below which
// (bands with seTree and every other container) or a list sorted by top
// (bands with seLinear). Bands with seDontShift get none.
//
// The classes live in namespace rpt::shift because the model already names
// a band's choice of structure rpt::TrptShiftEngine.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/rtl/classes.h"
#include "report/model/modelfwd.h"
#include "report/model/reportcomponent.h"

namespace rpt {

class TrptCustomEngine;

namespace shift {

class TrptShiftEngine;

// One object of a prepared container and the objects directly below it.
// An item may be listed by several parents; the last parent to let go of it
// frees it.
class TrptShiftItem : public rtl::TObject, public IrptShiftNode {
 public:
  // With a parent the item starts with one reference.
  explicit TrptShiftItem(TrptShiftItem* parent);
  // Also makes the item the object's shift node.
  TrptShiftItem(TrptShiftItem* parent, TrptReportComponent* reportObject);
  ~TrptShiftItem() override;

  // A new child item for the object.
  TrptShiftItem* Add(TrptReportComponent* reportObject);
  // Lists an existing item as a child (one more reference).
  void AddExist(TrptShiftItem* item);
  int Count() const { return int(FShiftChildren.size()); }
  TrptShiftItem* Items(int index) const { return FShiftChildren[size_t(index)]; }
  // Frees the child when it is listed.
  void DeleteClildren(TrptShiftItem* item);
  // The object is going: the item forgets it.
  void ObjectDestroyed(TrptReportComponent* object) override;

  TrptReportComponent* ReportObject() const { return FReportObject; }
  Extended Left() const;
  Extended Top() const;
  Extended Width() const;
  Extended Height() const;
  Extended Bottom() const { return Top() + Height(); }
  bool HasParent() const { return FRefCount > 0; }

  Extended FShiftAmount = 0;
  Extended FShiftedTo = 0;
  Extended FMinDist = 0;
  std::vector<TrptShiftItem*> FShiftChildren;
  bool FShifted = false;
  TrptReportComponent* FReportObject = nullptr;
  int FRefCount = 0;

 protected:
  void SetReportObject(TrptReportComponent* reportObject);
};

// The root of a container's tree: its object is the container; when the
// container goes, the whole tree goes to the engine's destroy queue.
class TrptShiftRootItem : public TrptShiftItem {
 public:
  explicit TrptShiftRootItem(TrptShiftEngine* shiftEngine);
  void ObjectDestroyed(TrptReportComponent* object) override;
  // Becomes the container's shift node.
  void AttachContainer(TrptReportComponent* container);

  TrptShiftEngine* FShiftEngine;
  // The container's items and their areas (the root's first) while the
  // tree is not linked: it is linked when the container first shifts.
  std::vector<std::unique_ptr<TrptShiftItem>> FUnlinked;
  std::vector<TrptRectArea> FUnlinkedAreas;
  bool FLinked = false;
};

// The items of a linear container sorted by top; owns them.
class TrptShiftedObjectList : public rtl::TObject, public IrptShiftNode {
 public:
  explicit TrptShiftedObjectList(TrptShiftEngine* shiftEngine);
  ~TrptShiftedObjectList() override;

  void Add(std::unique_ptr<TrptShiftItem> item);
  // Orders the items by top to hundredths, equal tops kept in their order.
  void SortList();
  int Count() const { return int(FItems.size()); }
  TrptShiftItem* Items(int index) const { return FItems[size_t(index)].get(); }
  // Hands the items over (the list is left empty).
  std::vector<std::unique_ptr<TrptShiftItem>> TakeItems() { return std::move(FItems); }
  // Becomes the container's shift node.
  void AttachContainer(TrptReportComponent* container);
  void ObjectDestroyed(TrptReportComponent* object) override;

  TrptShiftEngine* FShiftEngine;
  TrptReportComponent* FParentContainer = nullptr;

 private:
  std::vector<std::unique_ptr<TrptShiftItem>> FItems;
};

class TrptShiftEngine : public rtl::TObject {
 public:
  TrptShiftEngine() = default;
  ~TrptShiftEngine() override;

  // Builds the container's structure once; nothing when it has one or is
  // a band that does not shift.
  void PrepareShiftTree(TrptComponent* container);
  // Starts a stretch of the object: how much it grew, nothing passed on yet.
  void InitShiftAmount(TrptComponent* object, Extended shiftAmount);
  // Moves the container's objects by what the objects above them grew.
  void ShiftObjects(TrptComponent* container);
  // Frees one container's structure.
  void ClearContainer(TrptComponent* container);
  // A structure whose container went; freed at the next preparation, shift
  // or clear.
  void ContainerToDestroyQueue(rtl::TObject* item);
  void ClearDestroyQueue();
  // Frees every structure.
  void Clear();

  int ContainerCount() const { return int(FContainers.size()); }

 private:
  void ShiftItem(TrptShiftItem* item, Extended shift);
  void ShiftLinear(TrptShiftedObjectList* list);
  void BuildTree(TrptComponent* container, TrptShiftedObjectList& list);
  // Links the items of a tree under their parents, once.
  static void LinkTree(TrptShiftRootItem* root);

  std::vector<std::unique_ptr<rtl::TObject>> FContainers;
  std::vector<std::unique_ptr<rtl::TObject>> FDestroyQueue;
};

// What only the engine knows about a container it stretches.
struct TrptStretchHooks {
  // The container is the master band of a vertical-band expansion: its own
  // and its generated cells' print events are not run again.
  bool VMasterBand = false;
  // Prints the subreports that print on their parent into the container.
  std::function<void(TrptComponent* container, const std::vector<TrptSubreport*>& subreports)>
      RunSubreports;
};

// Gives the container's objects their data, stretches them, shifts the
// objects below and sets the container's height (a band's only when it is
// Stretched). The engine sets its current band before the call.
void rptStretch(TrptCustomEngine* engine, TrptShiftEngine& shiftEngine, TrptComponent* container,
                const TrptStretchHooks& hooks = {});
// Undoes a stretch after the container was written: after-print events,
// the objects' design state back, generated objects freed.
void rptUnStretch(TrptCustomEngine* engine, TrptComponent* container);

}  // namespace shift
}  // namespace rpt
