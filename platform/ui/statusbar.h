// The status bar at the bottom of a window: a row of text panels, or one
// simple text across the whole bar.
#pragma once

#include "platform/rtl/classes.h"
#include "platform/ui/controls.h"
#include "platform/ui/uifwd.h"

namespace ui {

enum TStatusPanelStyle { psText, psOwnerDraw };
enum TStatusPanelBevel { pbNone, pbLowered, pbRaised };
const rtl::TTypeInfo* RtlTypeInfo(TStatusPanelStyle*);
const rtl::TTypeInfo* RtlTypeInfo(TStatusPanelBevel*);

// One panel: its text, width and alignment. An owner-drawn panel is drawn
// by the bar's OnDrawPanel.
class TStatusPanel : public rtl::TCollectionItem {
  RTL_CLASS(TStatusPanel)
 public:
  explicit TStatusPanel(rtl::TCollection* collection);
  const String& Text() const { return FText; }
  void SetText(const String& value);
  int Width() const { return FWidth; }
  void SetWidth(int value);
  TAlignment Alignment() const { return FAlignment; }
  void SetAlignment(TAlignment value);
  TStatusPanelBevel Bevel() const { return FBevel; }
  void SetBevel(TStatusPanelBevel value);
  TStatusPanelStyle Style() const { return FStyle; }
  void SetStyle(TStatusPanelStyle value);

 private:
  String FText;
  int FWidth = 50;
  TAlignment FAlignment = taLeftJustify;
  TStatusPanelBevel FBevel = pbLowered;
  TStatusPanelStyle FStyle = psText;
};

class TStatusPanels : public rtl::TOwnedCollection {
  RTL_CLASS(TStatusPanels)
 public:
  explicit TStatusPanels(TStatusBar* bar);
  TStatusPanel* Items(int index) const { return ItemAs<TStatusPanel>(index); }
  TStatusPanel* Add() { return static_cast<TStatusPanel*>(rtl::TCollection::Add()); }

 protected:
  void Update(rtl::TCollectionItem* item) override;

 private:
  TStatusBar* FBar;
};

using TDrawPanelEvent =
    rtl::TEvent<void(TStatusBar* StatusBar, TStatusPanel* Panel, const gfx::TRect& Rect)>;

// Panels are laid out left to right at their widths; the last one takes the
// rest of the bar. With SimplePanel the bar shows SimpleText instead.
class TStatusBar : public TCustomControl {
  RTL_CLASS(TStatusBar)
 public:
  explicit TStatusBar(rtl::TComponent* owner);
  ~TStatusBar() override;

  TStatusPanels* Panels() const { return FPanels.get(); }
  void SetPanels(TStatusPanels* value) { FPanels->Assign(value); }
  bool SimplePanel() const { return FSimplePanel; }
  void SetSimplePanel(bool value);
  const String& SimpleText() const { return FSimpleText; }
  void SetSimpleText(const String& value);
  // Where panel `index` is drawn in the bar.
  gfx::TRect PanelRect(int index) const;
  // The panel under a point of the bar (-1: none).
  int PanelAt(int x, int y) const;
  // The panels changed: the bar is drawn again and tells the desktop.
  void PanelsChanged();

  TDrawPanelEvent OnDrawPanel;

 protected:
  void Paint() override;
  // The desktop hears what the bar shows: the simple text, or the panels'
  // texts in order.
  void UpdateAccessibleName() override;

 private:
  std::unique_ptr<TStatusPanels> FPanels;
  bool FSimplePanel = false;
  String FSimpleText;
};

}  // namespace ui
