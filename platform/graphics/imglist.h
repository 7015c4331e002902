// Image lists: small pictures of one size, kept in order and named by their
// index (the pictures of actions and menu items).
#pragma once

#include <memory>

#include "platform/graphics/graphics.h"
#include "platform/graphics/graphicsfwd.h"
#include "platform/rtl/classes.h"
#include "platform/rtl/event.h"

namespace gfx {

// Every picture is Width x Height pixels, 32-bit with alpha kept. In a window
// description Width and Height come before Bitmap:
//
//   object Images1: TImageList
//     Width = 24
//     Height = 24
//     Bitmap = '../pictures/actions.png'
//   end
class TImageList : public rtl::TComponent {
  RTL_CLASS(TImageList)
 public:
  explicit TImageList(rtl::TComponent* owner);
  ~TImageList() override;

  int Width() const { return FWidth; }
  int Height() const { return FHeight; }
  // A new size empties the list; sizes below 1 raise rtl::EArgumentException.
  void SetWidth(int value);
  void SetHeight(int value);

  // The pictures side by side, left to right (empty when the list is).
  TBitmap* Bitmap() const { return FBitmap.get(); }
  // Replaces the pictures by the strip `value` cut into Width-wide pieces;
  // a rest narrower than Width at the right is left out. A strip that is not
  // Height high raises rtl::EInvalidOperation and leaves the list as it was.
  // nullptr or an empty bitmap empties the list.
  void SetBitmap(TBitmap* value);

  int Count() const;
  // Appends a Width x Height picture; returns its index. Another size raises
  // rtl::EInvalidOperation.
  int Add(const TBitmap& image);
  void Clear();
  // Draws picture `index` with its top-left corner at (x, y), greyed when not
  // enabled. An index outside the list draws nothing.
  void Draw(TCanvas* canvas, int x, int y, int index, bool enabled = true) const;
  // Copies picture `index` into `out`; false (and `out` untouched) for an
  // index outside the list.
  bool GetBitmap(int index, TBitmap& out) const;

 private:
  void CheckSize(int value) const;
  void RebuildStrip();

  struct Impl;
  std::unique_ptr<Impl> D;
  std::unique_ptr<TBitmap> FBitmap;
  int FWidth = 16;
  int FHeight = 16;
};

}  // namespace gfx
