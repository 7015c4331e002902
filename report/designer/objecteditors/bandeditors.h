// The component editors of bands: the switches a band's context menu shows
// for its kind (stretch, split, keeping together, new pages, printing on
// the first and last page, reprinting, drill-down, page numbers) and, for
// data bands and group headers, the window a double click opens.
#pragma once

#include "report/model/modelfwd.h"
#include "report/model/registries.h"

namespace rpt {

class TrptCustomDesigner;

// Menu item tags of the band editors.
enum TrptBandEditorTag {
  betStretch = 10,
  betSplit = 11,
  betKeepChild = 12,
  betPrintChild = 13,
  betStartPage = 14,
};

// The items of every band kind; they act on the first selected band only
// and are offered only when at most one object is selected.
class TrptBandEditor : public TrptComponentEditor {
  RTL_CLASS(TrptBandEditor)
 public:
  using TrptComponentEditor::TrptComponentEditor;
  void GetMenuItems() override;
  // True when the band was changed (a locked band or another tag: false).
  bool Execute(int tag, bool checked) override;

 protected:
  TrptCustomDesigner* DesignerForm() const;
  // At most one object is selected (the band items are offered then).
  bool SingleSelection() const;
  // The first selected object when it is a band that may be changed.
  TrptBand* ModifiableBand() const;
};

class TrptDataBandEditor : public TrptBandEditor {
  RTL_CLASS(TrptDataBandEditor)
 public:
  using TrptBandEditor::TrptBandEditor;
  bool HasEditor() override { return true; }
  bool Edit() override;
  void GetMenuItems() override;
  bool Execute(int tag, bool checked) override;
};

class TrptHeaderEditor : public TrptBandEditor {
  RTL_CLASS(TrptHeaderEditor)
 public:
  using TrptBandEditor::TrptBandEditor;
  void GetMenuItems() override;
  bool Execute(int tag, bool checked) override;
};

class TrptPageHeaderEditor : public TrptBandEditor {
  RTL_CLASS(TrptPageHeaderEditor)
 public:
  using TrptBandEditor::TrptBandEditor;
  void GetMenuItems() override;
  bool Execute(int tag, bool checked) override;
};

// Only its own two items, no band items.
class TrptPageFooterEditor : public TrptBandEditor {
  RTL_CLASS(TrptPageFooterEditor)
 public:
  using TrptBandEditor::TrptBandEditor;
  void GetMenuItems() override;
  bool Execute(int tag, bool checked) override;
};

class TrptGroupHeaderEditor : public TrptBandEditor {
  RTL_CLASS(TrptGroupHeaderEditor)
 public:
  using TrptBandEditor::TrptBandEditor;
  bool HasEditor() override { return true; }
  bool Edit() override;
  void GetMenuItems() override;
  bool Execute(int tag, bool checked) override;
};

// "Stretch" alone.
class TrptColumnHeaderEditor : public TrptBandEditor {
  RTL_CLASS(TrptColumnHeaderEditor)
 public:
  using TrptBandEditor::TrptBandEditor;
  void GetMenuItems() override;
  bool Execute(int tag, bool checked) override;
};

// No items.
class TrptColumnFooterEditor : public TrptBandEditor {
  RTL_CLASS(TrptColumnFooterEditor)
 public:
  using TrptBandEditor::TrptBandEditor;
  void GetMenuItems() override {}
  bool Execute(int, bool) override { return false; }
};

class TrptOverlayEditor : public TrptBandEditor {
  RTL_CLASS(TrptOverlayEditor)
 public:
  using TrptBandEditor::TrptBandEditor;
  void GetMenuItems() override {}
  bool Execute(int, bool) override { return false; }
};

}  // namespace rpt
