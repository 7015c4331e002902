// The report library's four button strips, cells drawn in code:
//   DesgnButtons.png    160 x 192  (10 x 12 cells of 16 pixels)
//   PreviewButtons.png  448 x 32   (28 x 2 cells of 16 pixels)
//   ObjectButtons.png   160 x 144  (10 x 9 cells of 16 pixels)
//   WizardButtons.png   320 x 64   (10 x 2 cells of 32 pixels)
// Cell (row r, column c) is picture r x columns + c; the designer, the
// preview and the object palette address their buttons by these numbers.
// A cell nothing uses holds dots (the bits of its number); each strip's
// PNG lists those cells, comma-separated, under the text key
// kUndrawnCellsKey.
#pragma once

#include <QImage>

inline constexpr char kUndrawnCellsKey[] = "UndrawnCells";

QImage DesignerButtons();
QImage PreviewButtons();
QImage ObjectButtons();
QImage WizardButtons();
