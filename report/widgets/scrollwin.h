// A window with scroll bars of its own, the base of the preview's and the
// designer's workspaces: ranges, pages and positions in pixels, moved by
// the bars, the keys and the wheel, each move reported to the descendant.
#pragma once

#include "platform/ui/controls.h"
#include "platform/ui/scrollbox.h"

class QScrollBar;

namespace rpt {

// Scroll messages (WParam: the code, LParam: the position for the thumb
// codes) and their codes.
constexpr unsigned WM_HSCROLL = 0x0114, WM_VSCROLL = 0x0115;
constexpr int SB_LINEUP = 0, SB_LINEDOWN = 1, SB_PAGEUP = 2, SB_PAGEDOWN = 3, SB_THUMBPOSITION = 4,
              SB_THUMBTRACK = 5, SB_TOP = 6, SB_BOTTOM = 7, SB_ENDSCROLL = 8;

// A range below its page shows no scroll range. A position is kept within
// 0..range - page; when it changes the bar moves and OnHScrollChange or
// OnVScrollChange runs. Line steps go by SmallChange, page steps by
// LargeChange.
class TrptScrollWin : public ui::TCustomControl {
  RTL_CLASS(TrptScrollWin)
 public:
  explicit TrptScrollWin(rtl::TComponent* owner);
  ~TrptScrollWin() override;

  ui::TBorderStyle BorderStyle() const { return FBorderStyle; }
  void SetBorderStyle(ui::TBorderStyle value);
  int HorzPage() const { return FHorzPage; }
  void SetHorzPage(int value);
  int HorzPosition() const { return FHorzPosition; }
  void SetHorzPosition(int value);
  int HorzRange() const { return FHorzRange; }
  void SetHorzRange(int value);
  int VertPage() const { return FVertPage; }
  void SetVertPage(int value);
  int VertPosition() const { return FVertPosition; }
  void SetVertPosition(int value);
  int VertRange() const { return FVertRange; }
  void SetVertRange(int value);
  int LargeChange() const { return FLargeChange; }
  void SetLargeChange(int value) { FLargeChange = value; }
  int SmallChange() const { return FSmallChange; }
  void SetSmallChange(int value) { FSmallChange = value; }

  // The area inside the border and the scroll bars.
  int ClientWidth() const override;
  int ClientHeight() const override;
  // The scroll bar widgets (for tests and the desktop).
  QScrollBar* HorzBar() const { return FHorzBar; }
  QScrollBar* VertBar() const { return FVertBar; }

 protected:
  // A position changed (horizontal first when both did).
  virtual void OnHScrollChange() {}
  virtual void OnVScrollChange() {}
  void Paint() override;
  void WndProc(ui::TMessage& message) override;
  void Resize() override;

 private:
  void UpdateBar(bool horizontal);
  void ScrollMessage(bool horizontal, int code, int position);
  void PlaceBars();
  QScrollBar* FHorzBar = nullptr;
  QScrollBar* FVertBar = nullptr;
  ui::TBorderStyle FBorderStyle = ui::bsSingleBorder;
  int FHorzPage = 0, FHorzPosition = 0, FHorzRange = 0;
  int FVertPage = 0, FVertPosition = 0, FVertRange = 0;
  int FLargeChange = 10, FSmallChange = 1;
  bool FUpdatingBars = false;
};

}  // namespace rpt
