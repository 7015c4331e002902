// Small services of the component library: form placement values in a
// settings store, settings-section names of components, delimited words,
// protected-value text, transparent bitmap drawing, hot-track fonts, drag
// cursors and a few helpers.
//
// On Linux:
// - a form's placement is its normal rectangle and its state; the positions
//   of the minimised and maximised window belong to the desktop, so they are
//   written as -1 and not applied when read;
// - "the application window is minimised" means the main form is minimised;
// - a monitor is one of the screens Qt reports;
// - the drag cursors are Qt's drag cursor shapes (see RegisterDragCursors).
#pragma once

#include <QStringList>
#include <memory>

#include "platform/graphics/color.h"
#include "platform/graphics/graphicsfwd.h"
#include "platform/graphics/types.h"
#include "platform/rtl/classes.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/rtlfwd.h"
#include "platform/rtl/ustring.h"
#include "platform/ui/uifwd.h"
#include "support/hextext.h"  // BytesToHexText, HexTextToBytes

namespace rtl {
class Variant;
}  // namespace rtl

namespace support {

class TUxCustomAppStorage;

enum TPlacementOption { fpState, fpSize, fpLocation, fpActiveControl };
using TPlacementOptions = rtl::TSet<TPlacementOption>;

enum TUxTrackFontOption {
  hoFollowFont,
  hoPreserveCharSet,
  hoPreserveColor,
  hoPreserveHeight,
  hoPreserveName,
  hoPreservePitch,
  hoPreserveStyle,
  hoPreserveOrientation,
  hoPreserveQuality
};
using TUxTrackFontOptions = rtl::TSet<TUxTrackFontOption>;
const rtl::TTypeInfo* RtlTypeInfo(TUxTrackFontOption*);
const rtl::TTypeInfo* RtlTypeInfo(TUxTrackFontOptions*);

// ---- form placement in a store ----
// Keys under Path: ShowCmd, Flags, PixelsPerInch, MinMaxPos and NormPos (the
// last two also under the key with the desktop-size suffix).
void WriteFormPlacement(ui::TCustomForm* Form, TUxCustomAppStorage* Store, const String& Path,
                        TPlacementOptions Options);
// A stored value that cannot be read is skipped (the form keeps what it
// has) and its conversion error, naming where it lives, is added to
// Skipped when given; the other values are restored all the same.
void ReadFormPlacement(ui::TCustomForm* Form, TUxCustomAppStorage* Store, const String& Path,
                       TPlacementOptions Options, QStringList* Skipped = nullptr);
// "(<width>x<height>)" of the desktop.
String DesktopSizeSuffix();
// The value stored under Path + suffix when there is one, else under Path.
String ReadDesktopValue(TUxCustomAppStorage* Store, const String& Path);
// Writes the value under Path + suffix, then under Path.
void WriteDesktopValue(TUxCustomAppStorage* Store, const String& Path, const String& Value);

// ---- names and references ----
// The default settings-section name of a component (see the source).
String ComponentSectionName(rtl::TComponent* Component);
// The control itself when it is a form, else the nearest form among its parents.
ui::TCustomForm* FindParentForm(ui::TControl* Control);
// Points `Variable` at `NewReference` with a free notification for `Owner`;
// true when it changed. Nothing happens without an owner.
bool SwapComponentReference(rtl::TComponent* Owner, rtl::TComponent* NewReference,
                            rtl::TComponent*& Variable);
// True for small integer, integer, short integer, byte, word and long word.
bool VariantIsIntegerKind(const rtl::Variant& V);

// ---- delimited words (every character of Delimiters is a delimiter) ----
int CountDelimitedWords(const String& S, const String& Delimiters);
// 1-based position of the N-th word's first character; 0 when there are fewer.
int DelimitedWordPosition(int N, const String& S, const String& Delimiters);
// The N-th word; empty when there are fewer.
String ExtractDelimitedWord(int N, const String& S, const String& Delimiters);

// ---- protected stored values ----
// The UTF-8 bytes of Value XOR-ed with the key's UTF-8 bytes (cycled), as
// lower-case hexadecimal text; an empty key leaves the bytes as they are.
String EncryptValueText(const String& Key, const String& Value);
String DecryptValueText(const String& Key, const String& Text);

// ---- drawing ----
// Draws the whole bitmap at (X, Y) in its own size, leaving out the pixels of
// TransparentColor (clNone draws every pixel; clDefault means the colour of
// the bottom-left pixel).
void PaintTransparentBitmap(gfx::TCanvas* Canvas, int X, int Y, gfx::TBitmap* Bitmap,
                            gfx::TColor TransparentColor);
// Stretches the source rectangle of Bitmap (pixel for pixel, no smoothing)
// onto the destination rectangle. DstW/DstH < 1 take the bitmap's size;
// SrcW or SrcH < 1 takes the whole bitmap.
void TransparentStretchBitmap(gfx::TCanvas* Canvas, gfx::TBitmap* Bitmap,
                              gfx::TColor TransparentColor, int DstX, int DstY, int DstW, int DstH,
                              int SrcX, int SrcY, int SrcW, int SrcH);
// Copies from Source the character set, colour, height, name, pitch and style
// not preserved by Options; only with hoFollowFont.
void ApplyFollowedFont(gfx::TFont* Dest, const gfx::TFont* Source, TUxTrackFontOptions Options);
// With hoFollowFont: whether the fonts differ in a property Options preserve.
bool HotTrackFontDiffers(const gfx::TFont* HotTrackFont, const gfx::TFont* Font,
                         TUxTrackFontOptions Options);
// The height of the canvas font's characters (ascent plus descent).
int CanvasTextHeight(gfx::TCanvas* Canvas);
int RectAbsWidth(const gfx::TRect& R);
int RectAbsHeight(const gfx::TRect& R);
// The colour as a palette-relative colour value (0x02000000 or-ed in).
gfx::TColor PaletteRgbColor(gfx::TColor Color);

// ---- icons ----
// An icon: a colour picture and its one-bit mask (white where the icon is
// transparent), as an icon file keeps each of its images.
struct TUxIcon {
  TUxIcon();
  ~TUxIcon();
  std::unique_ptr<gfx::TBitmap> Color;  // empty for a mask-only icon
  std::unique_ptr<gfx::TBitmap> Mask;
};
// A picture too large to make, or an icon image without its pixels.
RTL_DECLARE_EXCEPTION(EOutOfResources, rtl::Exception);
// Bytes of one row of a device-independent bitmap (rows end on 4 bytes).
int DibRowBytes(int Width, int BitCount);
// Bytes of the colour table of a bitmap with BitCount bits per pixel.
int PaletteSizeForBits(int BitCount);
// Reads an icon file from Stream (its 6-byte header first): type 1 reads
// the image that suits the display (ReadIconFromStream); type 0 gives the
// application's own icon. Anything else raises rtl::EReadError.
void CreateIconHandle(rtl::TStream& Stream, TUxIcon& Icon);
// Reads ImageCount directory entries at the stream's position and then the
// chosen image; StartOffset is the number of bytes of the file before the
// directory that were already read.
void ReadIconFromStream(rtl::TStream& Stream, TUxIcon& Icon, int ImageCount, int StartOffset);
// Splits one icon image (header, colours, colour rows, mask rows) into the
// colour and mask bitmaps.
void SplitIconDib(const void* Data, std::int64_t Size, TUxIcon& Icon);
// Width and height of the icon (32 x 32 when it holds no picture).
gfx::TSize GetIconDimensions(const TUxIcon& Icon);

// ---- application and cursors ----
// True when the main form is minimised.
bool ApplicationIsMinimized();

// The drag cursors: slots 368 to 371 of the screen's cursors, filled with
// the platform's drag (-12) and multi-drag (-16) cursors.
constexpr int crDrag = -12, crMultiDrag = -16;
constexpr int DragCursorFirstSlot = 368, DragCursorLastSlot = 371;
// Fills the four drag slots: 368 with the multi-drag cursor, 369 with the
// drag cursor, 370 and 371 with the multi-drag cursor. Nothing happens
// without a screen. Runs once on first use of DragCursor.
void RegisterDragCursors();
// The cursor number a slot holds (0 = crDefault for an empty slot).
int DragCursor(int Slot);
// The Qt cursor shape (Qt::CursorShape) of a drag cursor number or slot:
// the drag cursor is Qt::DragMoveCursor, the multi-drag cursor
// Qt::DragCopyCursor, anything else the arrow.
int DragCursorShape(int Cursor);

}  // namespace support
