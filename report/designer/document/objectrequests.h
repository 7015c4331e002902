// What the document's commands that make objects are asked for: an object
// drawn on the page by a tool, and items of the data tree dropped onto the
// page.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/rtl/ustring.h"
#include "report/model/modelfwd.h"

namespace rtl {
class TClassInfo;
}

namespace rpt {

using rtl::Extended;
using rtl::String;

// An object of `Class` (with its creation flags; for lines non-zero makes
// a diagonal one) over a rectangle of the page, page units.
struct TrptObjectRequest {
  const rtl::TClassInfo* Class = nullptr;
  Extended Left = 0;
  Extended Top = 0;
  Extended Width = 0;
  Extended Height = 0;
  std::uint16_t Flags = 0;
};

// Items dragged from the data tree, and where they are dropped.
struct TrptDataDrop {
  // An expression (a dataset's field as <Dataset."Field">, a variable, a
  // function) with its dataset, or a dataset's own node: no text, its
  // dataset.
  struct TItem {
    String Text;
    TrptDataSet* DataSet = nullptr;
  };
  std::vector<TItem> Items;
  // The node the drag holds: its expression (none for a dataset's node),
  // and the dataset's name when it is a dataset's node.
  String Held;
  String HeldDataSet;
  // The items are datasets and their fields (not variables or functions).
  bool DataFields = false;
  // The tree's choices for fields: the text objects bound to them, and
  // captions with the fields' names above them.
  bool InsertField = true;
  bool InsertCaption = false;
  // The outline of the first text object, page units; the next ones go on
  // to its right, on a new row where the page ends.
  Extended Left = 0;
  Extended Top = 0;
  Extended Width = 0;
  Extended Height = 0;
};

// The name a text object dropped from the data tree is given for the
// item's text: its letters, digits (not first) and underscores up to code
// 255, or "Memo" when fewer than two thirds of the characters remain.
String MakeObjectName(const String& text);

}  // namespace rpt
