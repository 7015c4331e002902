// The check box object: a box ticked or not, its state taken from a data
// field, an expression or the stored Checked value; a click in the preview
// turns it over.
#pragma once

#include "report/model/view.h"

namespace rpt {

enum TrptCheckStyle { csCross, csCheck, csLineCross, csPlus };
enum TrptUncheckStyle { usEmpty, usCross, usLineCross, usMinus };
const rtl::TTypeInfo* RtlTypeInfo(TrptCheckStyle*);
const rtl::TTypeInfo* RtlTypeInfo(TrptUncheckStyle*);

// The mark a box shows for its state and styles.
enum TrptCheckMark { cmNone, cmCross, cmCheck, cmLineCross, cmPlus, cmMinus };

class TrptCheckBoxView : public TrptView {
  RTL_CLASS(TrptCheckBoxView)
 public:
  explicit TrptCheckBoxView(rtl::TComponent* owner);

  String GetDescription() const override;
  void Draw(gfx::TCanvas* canvas, Extended scaleX, Extended scaleY, Extended offsetX,
            Extended offsetY) override;
  void GetData() override;

  bool Checked() const { return FChecked; }
  void SetChecked(bool value) { FChecked = value; }
  TrptCheckStyle CheckStyle() const { return FCheckStyle; }
  void SetCheckStyle(TrptCheckStyle value) { FCheckStyle = value; }
  TrptUncheckStyle UncheckStyle() const { return FUncheckStyle; }
  void SetUncheckStyle(TrptUncheckStyle value) { FUncheckStyle = value; }
  gfx::TColor CheckColor() const { return FCheckColor; }
  void SetCheckColor(gfx::TColor value) { FCheckColor = value; }
  const String& Expression() const { return FExpression; }
  void SetExpression(const String& value) { FExpression = value; }

  // What the box shows now.
  TrptCheckMark Mark() const;

 protected:
  bool DoMouseDown(int x, int y, TrptMouseButton button, TrptShiftState shift,
                   TrptInteractiveEventsParams& eventParams) override;

 private:
  void DrawMark();

  bool FChecked = true;
  TrptCheckStyle FCheckStyle = csCross;
  TrptUncheckStyle FUncheckStyle = usEmpty;
  gfx::TColor FCheckColor = gfx::clBlack;
  String FExpression;
};

}  // namespace rpt
