// Expansion of macros such as %DATE% or %APPL_NAME% in a text.
//
// The version macros (APPL_NAME, COMPANY_NAME, FILEVERSION, PRODUCTVERSION)
// read the version information of the program's own file (see
// uclfileversion.h for where it comes from) once per expander.
#pragma once

#include "platform/rtl/classes.h"
#include "platform/rtl/event.h"  // rtl::TEvent
#include "platform/rtl/ustring.h"

namespace support {

using rtl::String;

// Asked after the built-in macros with the upper-cased command, its value
// and whether it was handled; may change both.
using TProcessCommandEvent = rtl::TEvent<void(rtl::TObject* Sender, const String& Command,
                                              String& CommandResult, bool& Changed)>;

class TUxTranslateString : public rtl::TComponent {
  RTL_CLASS(TUxTranslateString)
 public:
  explicit TUxTranslateString(rtl::TComponent* owner);
  ~TUxTranslateString() override;

  // The text with every macro between the delimiters expanded. A macro
  // that is not known keeps its text without its left delimiter; a left
  // delimiter without a right one stays as it is.
  String TranslateString(const String& inString);
  // The same, telling whether any macro was expanded; here a left delimiter
  // without a right one makes the rest of the text a command of its own.
  String TranslateString(const String& inString, bool& changed);

  const String& DateFormat() const { return FDateFormat; }
  void SetDateFormat(const String& value);
  rtl::Char DateSeparator() const { return FDateSeparator; }
  void SetDateSeparator(rtl::Char value) { FDateSeparator = value; }
  const String& DateTimeFormat() const { return FDateTimeFormat; }
  void SetDateTimeFormat(const String& value) { FDateTimeFormat = value; }
  const String& LeftDelimiter() const { return FLeftDelimiter; }
  void SetLeftDelimiter(const String& value) { FLeftDelimiter = value; }
  const String& RightDelimiter() const { return FRightDelimiter; }
  void SetRightDelimiter(const String& value) { FRightDelimiter = value; }
  const String& TimeFormat() const { return FTimeFormat; }
  void SetTimeFormat(const String& value);
  rtl::Char TimeSeparator() const { return FTimeSeparator; }
  void SetTimeSeparator(rtl::Char value) { FTimeSeparator = value; }

  TProcessCommandEvent OnProcessCommand;

 protected:
  // The value of a command; false when it is not handled.
  virtual bool ExpandMacro(const String& command, String& value);

 private:
  String Translate(const String& inString, bool* changed);
  String VersionValue(bool& handled, String& cache, const String& command,
                      const String& replacement, int which);

  bool FAppNameHandled = false;
  String FAppName;
  bool FCompanyNameHandled = false;
  String FCompanyName;
  bool FFileVersionHandled = false;
  String FFileVersion;
  bool FProductVersionHandled = false;
  String FProductVersion;
  String FDateFormat;
  rtl::Char FDateSeparator;
  rtl::Char FTimeSeparator;
  String FDateTimeFormat;
  String FLeftDelimiter;
  String FRightDelimiter;
  String FTimeFormat;
};

}  // namespace support
