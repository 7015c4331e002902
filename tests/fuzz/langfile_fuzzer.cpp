// libFuzzer target for the language-file reader: any input either reads or
// raises ELanguageFileError; what reads is written again, and the written
// file reads back to the same content (writing it once more gives the same
// bytes).

#include <cstdint>
#include <cstdlib>

#include "localisation/langfile.h"
#include "tests/fuzz/fuzzfinding.h"

using namespace localisation;

namespace {

const QString kSig = QStringLiteral("LANGUAGE_FILE");
const QString kOwn = QStringLiteral("Engine1");

QByteArray Write(const TLanguageFileData& d) {
  TComponentStructure structure;
  for (const TFullStructLine& p : d.Properties) structure.AddLine(p);
  TLexiconData lexicons;
  for (const QString& name : d.Lexicons) lexicons.NewLexicon(name);
  for (const TLangFileItem& item : d.Items)
    lexicons.WriteItem(item.Lexicon, item.Number, item.Text, 0);
  TLanguageFileSource source{
      d.Ids.Name, d.Ids.Code, d.Superiors.isEmpty() ? QString() : d.Superiors.last(),
      &structure, &lexicons,  kOwn,
      d.Flag};
  return EncodeLanguageFile(LanguageFileLines(source, kSig), TLFEncoding::UTF8);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
  TLanguageFileData first;
  try {
    TLangFileLines lines = SplitLanguageText(bytes);
    QByteArray flag;
    ReadLanguageHeader(lines, kSig, &flag);
    first = ParseLanguageFile(lines, kSig, QString(), kOwn);
  } catch (const ELanguageFileError&) {
    return 0;
  }
  QByteArray written;
  try {
    written = Write(first);
  } catch (const ELanguageFileError&) {
    return 0;  // a text the encoding cannot hold
  }
  const TLanguageFileData second = fuzzsupport::MustSucceed(
      "the written language file does not read",
      [&] { return ParseLanguageFile(SplitLanguageText(written), kSig, first.Ids.Name, kOwn); });
  const QByteArray again = fuzzsupport::MustSucceed("the language file read back does not write",
                                                    [&] { return Write(second); });
  if (again != written)
    fuzzsupport::Finding("the language file read back writes otherwise:\nwritten:\n%s\nagain:\n%s",
                         written.constData(), again.constData());
  return 0;
}
