// The designer window's languages: the View menu's items, one per
// language table beside the program with the one in force checked, the
// switch to the language chosen there, and the texts the window's parts
// took when the report was read shown again in it.
#pragma once

#include <QStringList>

#include "platform/rtl/rtlfwd.h"

namespace rpt {

class TrptDesignerForm;

class TrptDesignerLanguages {
 public:
  explicit TrptDesignerLanguages(TrptDesignerForm& form) : F(form) {}
  TrptDesignerLanguages(const TrptDesignerLanguages&) = delete;
  TrptDesignerLanguages& operator=(const TrptDesignerLanguages&) = delete;

  // The View menu's language items, made anew.
  void BuildMenu();
  // After a language switch: the texts the parts took when the report was
  // read (page tabs, the trees' tabs and check boxes, the inspector's tabs,
  // the status bar and the bands' captions on the page) in the language
  // now in force.
  void RecaptionParts();

 private:
  // A language item: its table loaded, the captions again, the choice kept.
  void Select(rtl::TObject* sender);

  TrptDesignerForm& F;
  // The tables' names, by the items' tags.
  QStringList FNames;
};

}  // namespace rpt
