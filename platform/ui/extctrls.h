// Panels, pictures, shapes, splitters and timers.
#pragma once

#include "platform/ui/controls.h"

namespace ui {

enum TBevelCut { bvNone, bvLowered, bvRaised, bvSpace };
enum TShapeType { stRectangle, stSquare, stRoundRect, stRoundSquare, stEllipse, stCircle };
enum TResizeStyle { rsNone, rsLine, rsUpdate, rsPattern };
const rtl::TTypeInfo* RtlTypeInfo(TBevelCut*);
const rtl::TTypeInfo* RtlTypeInfo(TShapeType*);
const rtl::TTypeInfo* RtlTypeInfo(TResizeStyle*);

// A container with bevels and a centred caption.
class TPanel : public TCustomControl {
  RTL_CLASS(TPanel)
 public:
  explicit TPanel(rtl::TComponent* owner);
  ~TPanel() override;

  TAlignment Alignment() const { return FAlignment; }
  void SetAlignment(TAlignment value);
  TBevelCut BevelInner() const { return FBevelInner; }
  void SetBevelInner(TBevelCut value);
  TBevelCut BevelOuter() const { return FBevelOuter; }
  void SetBevelOuter(TBevelCut value);
  int BevelWidth() const { return FBevelWidth; }
  void SetBevelWidth(int value);
  int BorderWidth() const { return FBorderWidth; }
  void SetBorderWidth(int value);

 protected:
  void Paint() override;
  void AdjustClientRect(gfx::TRect& rect) const override;
  void TextChanged() override;

 private:
  TAlignment FAlignment = taCenter;
  TBevelCut FBevelInner = bvNone;
  TBevelCut FBevelOuter = bvRaised;
  int FBevelWidth = 1;
  int FBorderWidth = 0;
};

// Shows a picture: at its own size, centred, or stretched (keeping its
// proportions when Proportional).
class TImage : public TGraphicControl {
  RTL_CLASS(TImage)
 public:
  explicit TImage(rtl::TComponent* owner);
  ~TImage() override;

  gfx::TPicture* Picture() const { return FPicture.get(); }
  void SetPicture(gfx::TPicture* value) { FPicture->Assign(value); }
  bool Stretch() const { return FStretch; }
  void SetStretch(bool value);
  bool Center() const { return FCenter; }
  void SetCenter(bool value);
  bool Proportional() const { return FProportional; }
  void SetProportional(bool value);
  bool Transparent() const { return FTransparent; }
  void SetTransparent(bool value);
  bool AutoSize() const { return FAutoSize; }
  void SetAutoSize(bool value);
  // Where the picture lands in the control.
  gfx::TRect DestRect() const;

 protected:
  void Paint() override;
  void Resize() override;

 private:
  void PictureChanged();
  // A solid picture covering the whole control paints every pixel of it,
  // so the toolkit leaves out what lies below (the pictures stacked under
  // the one on top are then neither drawn nor decoded).
  void UpdateOpaque();
  std::unique_ptr<gfx::TPicture> FPicture;
  bool FStretch = false;
  bool FCenter = false;
  bool FProportional = false;
  bool FTransparent = false;
  bool FAutoSize = false;
};

class TShape : public TGraphicControl {
  RTL_CLASS(TShape)
 public:
  explicit TShape(rtl::TComponent* owner);
  ~TShape() override;

  gfx::TPen* Pen() const { return FPen.get(); }
  void SetPen(gfx::TPen* value) { FPen->Assign(value); }
  gfx::TBrush* Brush() const { return FBrush.get(); }
  void SetBrush(gfx::TBrush* value) { FBrush->Assign(value); }
  TShapeType Shape() const { return FShape; }
  void SetShape(TShapeType value);

 protected:
  void Paint() override;

 private:
  std::unique_ptr<gfx::TPen> FPen;
  std::unique_ptr<gfx::TBrush> FBrush;
  TShapeType FShape = stRectangle;
};

// Drag it to resize the control aligned to the same side just before it.
class TSplitter : public TGraphicControl {
  RTL_CLASS(TSplitter)
 public:
  explicit TSplitter(rtl::TComponent* owner);
  ~TSplitter() override;

  int MinSize() const { return FMinSize; }
  void SetMinSize(int value) { FMinSize = std::max(value, 1); }
  TResizeStyle ResizeStyle() const { return FResizeStyle; }
  void SetResizeStyle(TResizeStyle value) { FResizeStyle = value; }
  bool Beveled() const { return FBeveled; }
  void SetBeveled(bool value);
  TNotifyEvent OnMoved;

  // The control this splitter resizes (nullptr when none is next to it).
  TControl* FindControl() const;

 protected:
  void Paint() override;
  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
  void MouseMove(TShiftState shift, int x, int y) override;
  void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;

 private:
  int FMinSize = 30;
  TResizeStyle FResizeStyle = rsPattern;
  bool FBeveled = false;
  TControl* FDragControl = nullptr;
  int FDownPos = 0;
  int FStartSize = 0;
};

// Calls OnTimer every Interval milliseconds while Enabled.
class TTimer : public rtl::TComponent {
  RTL_CLASS(TTimer)
 public:
  explicit TTimer(rtl::TComponent* owner);
  ~TTimer() override;

  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool value);
  unsigned Interval() const { return FInterval; }
  void SetInterval(unsigned value);
  // Setting the handler (re)starts the timer; a timer without one never runs.
  void SetOnTimer(const TNotifyEvent& value);
  const TNotifyEvent& GetOnTimer() const { return FOnTimer; }

  void Loaded() override;

 private:
  void UpdateTimer();
  struct Impl;
  std::unique_ptr<Impl> D;
  TNotifyEvent FOnTimer;
  bool FEnabled = true;
  unsigned FInterval = 1000;
};

}  // namespace ui
