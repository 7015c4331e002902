// The report library's list of UTF-16 strings (memo lines, resource texts)
// and the conversions between 8-bit text and UTF-16 by font character set or
// code page.
#pragma once

#include <vector>

#include "platform/rtl/rtlfwd.h"
#include "platform/rtl/stringlist.h"
#include "platform/rtl/ustring.h"

namespace rpt {

using rtl::String;

class TrptWideStrings : public rtl::TStrings {
 public:
  TrptWideStrings();
  ~TrptWideStrings() override;

  int Count() const override { return int(FList.size()); }
  // Empty outside the list (no error).
  String Get(int index) const override;
  // Goes through Insert.
  void Put(int index, const String& s) override;
  rtl::TObject* GetObject(int index) const override;
  // Ignored outside the list.
  void PutObject(int index, rtl::TObject* object) override;
  // Replaces the string at 0 <= index < Count, appends at Count; raises
  // rtl::Exception "Wide String Out of Bounds" otherwise.
  void Insert(int index, const String& s) override;
  void Delete(int index) override;
  void Clear() override;
  int Add(const String& s) override;
  int AddObject(const String& s, rtl::TObject* object) override;
  void AddStrings(const rtl::TStrings& strings) override;
  // First entry equal to `s`, letter case significant.
  int IndexOf(const String& s) const override;
  void Assign(const rtl::TStrings& source) override;
  // Clears `dest` and adds every string with its object, in one update.
  void AssignTo(rtl::TStrings& dest) const;

  // Every entry followed by CR LF, the last one included.
  String Text() const;
  // Entries end at CR, LF or U+2028; after an entry one CR, then one LF,
  // then one U+2028 are skipped.
  void SetText(const String& text) override;

  void LoadFromFile(const String& fileName);
  void SaveToFile(const String& fileName) const;
  // UTF-16 LE after a byte-order mark FF FE; without the mark the remaining
  // bytes are taken as UTF-16 LE too (the form SaveToStream writes).
  void LoadFromStream(rtl::TStream& stream);
  // All remaining bytes as UTF-16 LE without mark.
  void LoadFromWStream(rtl::TStream& stream);
  // `Text` as UTF-16 LE without byte-order mark.
  void SaveToStream(rtl::TStream& stream) const;

  // The list's forms inside the binary component format, for the owner's
  // DefineProperties: "Strings" and "UTF8" (read only, older forms) and
  // "UTF8W" (one string per entry). "UTF8W" is written when `ancestor`
  // differs from this list, when the filer has an ancestor that is no wide
  // list (`ancestor` empty), or without any ancestor when the list is not
  // empty.
  void DefineProperties(rtl::TFiler* filer, const TrptWideStrings* ancestor = nullptr);

 private:
  struct Entry {
    String FString;
    rtl::TObject* FObject = nullptr;
  };
  std::vector<Entry> FList;
};

// Code page of a font character set: 1 the ANSI code page, 77 the Macintosh
// and 255 the OEM code page; others by the platform (EOSError when unknown).
int rptCharsetToCodePage(int charset);
// 8-bit text to UTF-16 with `codePage`, or the code page of `charset` when
// `codePage` is 0; and back.
String rptAnsiToWideByCharset(const rtl::AnsiString& text, int charset, int codePage);
rtl::AnsiString rptWideToAnsiByCharset(const String& text, int charset, int codePage);
// 8-bit text from the OEM code page to the ANSI code page.
rtl::AnsiString rptOemToAnsi(const rtl::AnsiString& text);
// The locale number of a charset for right-to-left and East Asian layout;
// other charsets give the user's locale.
int rptCharsetToLocale(int charset);

}  // namespace rpt
