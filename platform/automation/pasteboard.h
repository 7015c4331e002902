// The automation layer's own pasteboard: a client puts a picture there and
// the spreadsheet server's PasteSpecial inserts it, so exports never touch
// the user's clipboard.
#pragma once

#include <QByteArray>

namespace automation {

// The picture (PNG, JPEG or BMP bytes) the next paste inserts; an empty
// array clears it.
void SetPastePicture(const QByteArray& data);
const QByteArray& PastePicture();

}  // namespace automation
