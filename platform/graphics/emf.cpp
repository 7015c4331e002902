/*
 * Steps through a metafile's records by their stated sizes and uses that walk to check a whole
 * file. Next moves the position only after a record has passed its checks, and a failure is final:
 * later calls return false with the same error.
 */
#include "platform/graphics/emf.h"

namespace gfx::emf {

bool TEmfReader::Next(TEmfRecord& record) {
  if (FDone || Failed()) return false;
  if (FPos >= FSize) {
    FDone = true;
    return false;
  }
  if (FSize - FPos < 8) {
    FError = QStringLiteral("Metafile record at byte %1 is cut short").arg(FPos);
    return false;
  }
  const std::uint32_t type = GetU32(FData + FPos);
  const std::uint32_t size = GetU32(FData + FPos + 4);
  // A size of 0 would leave the walk at the same record forever.
  if (size < 8 || size % 4 != 0) {
    FError = QStringLiteral("Metafile record at byte %1 has a bad size (%2)").arg(FPos).arg(size);
    return false;
  }
  // Comparing with the bytes left avoids a sum that could wrap.
  if (size > FSize - FPos) {
    FError = QStringLiteral("Metafile record at byte %1 runs past the end of the data (%2 bytes)")
                 .arg(FPos)
                 .arg(size);
    return false;
  }
  record.Type = type;
  record.Size = size;
  record.Offset = FPos;
  record.Data = FData + FPos;
  FPos += size;
  // The end record is still handed out; the next call returns false.
  if (type == EMR_EOF) FDone = true;
  return true;
}

String CheckEnhMetafile(const std::uint8_t* data, std::size_t size) {
  TEmfReader reader(data, size);
  TEmfRecord r;
  if (!reader.Next(r))
    return reader.Failed() ? reader.Error() : QStringLiteral("The metafile is empty");
  if (r.Type != EMR_HEADER || r.Size < HeaderSizeBase || r.U32(40) != ENHMETA_SIGNATURE)
    return QStringLiteral("The data is not an enhanced metafile");
  while (reader.Next(r)) {
    if (r.Type == EMR_HEADER)
      return QStringLiteral("Metafile record at byte %1 is a second header").arg(r.Offset);
  }
  return reader.Error();
}

}  // namespace gfx::emf
