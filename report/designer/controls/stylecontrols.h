// The small controls of the frame and fill editors: the frame sample whose
// sides are clicked to switch them, the list of line styles, and the
// colour box that opens the colour picker.
#pragma once

#include <memory>

#include "platform/ui/combobox.h"
#include "report/model/frames.h"
#include "report/widgets/docking.h"

namespace rpt {

using rtl::Extended;
using rtl::String;

using TrptFrameLineClickedEvent =
    rtl::TEvent<void(rtl::TObject* Sender, TrptFrameType Line, bool State)>;

// "Sample" inside the frame being edited, with grey corner marks.
class TrptFrameSampleControl : public ui::TCustomControl {
  RTL_CLASS(TrptFrameSampleControl)
 public:
  explicit TrptFrameSampleControl(rtl::TComponent* owner);
  // Drawn, not owned.
  TrptFrame* Frame() const { return FFrame; }
  void SetFrame(TrptFrame* value);
  // The side a press at (x, y) hits; false when none.
  bool LineAt(int x, int y, TrptFrameType& line) const;
  TrptFrameLineClickedEvent OnFrameLineClicked;

 protected:
  void Paint() override;
  void MouseDown(ui::TMouseButton button, ui::TShiftState shift, int x, int y) override;

 private:
  TrptFrame* FFrame = nullptr;
};

// The six line styles in a list; the current one marked.
class TrptLineStyleControl : public TrptDPIAwareCustomControl {
  RTL_CLASS(TrptLineStyleControl)
 public:
  explicit TrptLineStyleControl(rtl::TComponent* owner);
  int Style() const { return FStyle; }
  void SetStyle(int value);
  ui::TNotifyEvent OnStyleChanged;

 protected:
  void Paint() override;
  void MouseUp(ui::TMouseButton button, ui::TShiftState shift, int x, int y) override;

 private:
  int FStyle = 0;
};

// A colour swatch (and optionally its name) that opens the colour picker.
class TrptColorComboBox : public ui::TCustomControl {
  RTL_CLASS(TrptColorComboBox)
 public:
  explicit TrptColorComboBox(rtl::TComponent* owner);
  gfx::TColor Color() const { return FColor; }
  void SetColor(gfx::TColor value);
  bool ShowColorName() const { return FShowColorName; }
  void SetShowColorName(bool value);
  void SetEnabled(bool value) override;
  ui::TNotifyEvent OnColorChanged;
  // The name shown: the platform's name without "cl", or a hexadecimal
  // name without the two zeros after "$".
  static String ColorName(gfx::TColor color);

 protected:
  void Paint() override;
  void MouseDown(ui::TMouseButton button, ui::TShiftState shift, int x, int y) override;
  void MouseUp(ui::TMouseButton button, ui::TShiftState shift, int x, int y) override;

 private:
  gfx::TColor FColor = gfx::clBlack;
  bool FShowColorName = false;
  bool FBlockPopup = false;
};

// A combo box that reports a typed text at every keystroke through
// OnChange, as it reports a pick from its list.
class TrptTypedComboBox : public ui::TComboBox {
  RTL_CLASS(TrptTypedComboBox)
 public:
  using ui::TComboBox::TComboBox;

 protected:
  void TextChanged() override;
};

// Makes the classes above known to window descriptions by name.
void rptRegisterStyleControls();

}  // namespace rpt
