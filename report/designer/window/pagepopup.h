// The context menu of the design surface and the report tree: the fixed
// edit commands around the items the first selected object's component
// editor adds; the double-click editor of that object; copying its content
// and resetting objects to their parent report's state.
#pragma once

#include <vector>

#include "platform/rtl/rtlfwd.h"
#include "platform/ui/uifwd.h"

namespace rpt {

class TrptDesignerForm;

class TrptPagePopup {
 public:
  explicit TrptPagePopup(TrptDesignerForm& form) : F(form) {}
  TrptPagePopup(const TrptPagePopup&) = delete;
  TrptPagePopup& operator=(const TrptPagePopup&) = delete;

  // The fixed items in the window's menu and the surface's double click.
  void Build();
  // Rebuilds the component editor's part of the menu for the first
  // selected object.
  void Popup();
  // The double-click editor of the first selected object; true when it
  // changed the report.
  bool EditSelectedObject();
  // The first selected object's content to the clipboard, as its
  // component editor copies it.
  void CopyContent();
  // The selected objects back to the parent report's state.
  void ResetToParent(bool withChildren);
  // The reset items shown in an inherited report, enabled for an object
  // from the parent; the "same type on page" items as the command.
  void RefreshStates();

  ui::TAction* CopyContentCmd = nullptr;
  ui::TMenuItem* EditMI1 = nullptr;
  ui::TMenuItem* AddChildMI = nullptr;
  // The component editor's items stand between these two.
  ui::TMenuItem* SepMI12 = nullptr;
  ui::TMenuItem* SepMI8 = nullptr;
  ui::TMenuItem* SelectAllOfTypeOnPageMI1 = nullptr;
  ui::TMenuItem* RevertInheritedMI = nullptr;
  ui::TMenuItem* RevertInheritedChildMI = nullptr;

 private:
  // A component editor's item: a fresh editor of the first selected object
  // executes its tag with the opposite of its check mark.
  void EditorItemClick(rtl::TObject* sender);

  TrptDesignerForm& F;
  // The items the last component editor added.
  std::vector<ui::TMenuItem*> FEditorItems;
};

}  // namespace rpt
