// The bar tool bars dock in. Its controls (bands) lie in rows, each band
// after a grip the user drags it by with the mouse: along its row, into
// another row, into a new row above the first or below the last, or off
// the bar, where it floats in a small tool window of its own above the
// bar's window. The floating window has a caption strip saying the band's
// caption: dragged by it over the bar the band docks there again, a
// double click on it docks the band back where it was.
//
// A row is as high as its highest band (at least RowSize); a band that
// would run past the bar's right edge goes on in a line of its own within
// its row. With AutoSize the bar is as high as its rows.
#pragma once

#include <vector>

#include "platform/ui/extctrls.h"

namespace ui {

class TControlBar : public TPanel {
  RTL_CLASS(TControlBar)
 public:
  // The width of the grip before each band (pixels).
  static constexpr int GripWidth = 11;
  // The height of a floating band's caption strip.
  static constexpr int StripHeight = 16;

  explicit TControlBar(rtl::TComponent* owner);
  ~TControlBar() override;

  int RowSize() const { return FRowSize; }
  void SetRowSize(int value);
  bool AutoSize() const { return FAutoSize; }
  void SetAutoSize(bool value);

  // The rows in use, counting from 0 at the top.
  int RowCount() const;
  // The row of a docked band, or of the row a floating one left; -1 for a
  // control that is no band of this bar.
  int BandRow(const TControl* band) const;
  // Moves the band (docking it again when it floats) into `row`: a row of
  // the bar joins it, a negative one makes a new first row, one past the
  // last a new last row. Its left edge goes to `left` (the bar's client
  // coordinates), or as near as the bands before it allow.
  void MoveBand(TControl* band, int row, int left);
  // Moves the band into the row numbered top / RowSize (rounded) as the
  // rows stand, a new one where there is none: a band's place as it is
  // kept. Bands placed while the bar's alignment is held keep the rows
  // they were given towards one another.
  void PlaceBand(TControl* band, int left, int top);

  // Floats the band in its window at `rect`'s top-left corner (screen
  // pixels), the band at `rect`'s size below the window's strip, or for an
  // empty `rect` in one row as long as its controls take.
  void FloatBand(TControl* band, const gfx::TRect& rect);
  bool BandFloating(const TControl* band) const;
  // The window a floating band floats in; nullptr while it is docked.
  TWinControl* FloatingHost(const TControl* band) const;
  // Shows or hides a band, with its window while it floats.
  void SetBandVisible(TControl* band, bool show);
  // The control bar `band` is docked in or floats from; nullptr for none.
  static TControlBar* BarOf(const TControl* band);
  // Links the two bars both ways: each takes the bands dragged from the
  // other.
  void LinkBar(TControlBar* other);
  // Hands a band of this bar (docked or floating) to `to`, where it docks
  // in a new last row; its visibility stays.
  void HandOverBand(TControl* band, TControlBar* to);

  // A band was moved, floated or docked by the user.
  TNotifyEvent OnBandMove;

 protected:
  void AlignControls(gfx::TRect& rect) override;
  void InsertControl(TControl* control) override;
  void RemoveControl(TControl* control) override;
  void Notification(rtl::TComponent* component, rtl::TOperation operation) override;
  void Paint() override;
  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
  void MouseMove(TShiftState shift, int x, int y) override;

 private:
  class TFloatingBand;
  struct Band {
    TControl* Control;
    // The row's number; rows are numbered again from 0 after each layout
    // (a new row between two takes a number between theirs till then).
    double Row;
    // Where its left edge goes (the bar's client coordinates).
    int Left;
    TFloatingBand* Host = nullptr;
    bool Floating = false;
  };
  Band* Find(const TControl* control);
  const Band* Find(const TControl* control) const;
  // The docked band whose grip holds the point (client coordinates).
  Band* BandAtGrip(int x, int y);
  // The row a drop at client height `y` goes into: the row there, or a
  // new one above the first or below the last.
  int RowAt(int y) const;
  // Renumbers the rows from 0, in their order.
  void Compact();
  // Docks the band (when it floats) into the row numbered `row` at `left`.
  void Put(TControl* band, double row, int left);
  // Drags the band: grabbed at `grabbed` from its grip's top-left corner
  // (or its strip's, floating) and dropped at a screen point.
  void StartDrag(TControl* band, gfx::TPoint screen, gfx::TPoint grabbed);
  void Dropped(TControl* band, gfx::TPoint screen, gfx::TPoint grabbed);
  // Over the bar or just beside it.
  bool NearBar(gfx::TPoint screen) const;
  // The bar a drop at the screen point docks in: this one or a linked one
  // near it; nullptr where the band floats.
  TControlBar* BarNear(gfx::TPoint screen);
  void BandMoved();

  std::vector<Band> FBands;
  std::vector<TControlBar*> FLinked;
  // The rows of the last layout: their numbers and top and bottom edges.
  struct RowPlace {
    double Row;
    int Top, Bottom;
  };
  std::vector<RowPlace> FRows;
  int FRowSize = 26;
  bool FAutoSize = true;
  // Bands coming or going as the bar moves them.
  bool FMoving = false;
};

}  // namespace ui
