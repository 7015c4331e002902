// The bytes of the font files the PDF export embeds and shapes with.
#pragma once

#include <QByteArray>
#include <QString>

namespace rpt {

// The bytes of the font file at `path`, empty when it cannot be read. The
// files read lately are kept and shared by the fonts of every export after
// (each export's fonts read their whole files again otherwise); a kept file
// is read again once its size or modification time changed.
QByteArray rptFontFileBytes(const QString& path);

}  // namespace rpt
