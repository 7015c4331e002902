#include "platform/rtl/maskutils.h"

#include <gtest/gtest.h>

#include <string>

using namespace rtl;

namespace {

std::string S(const String& s) { return s.toStdString(); }
String Q(const char* s) { return QString::fromUtf8(s); }

}  // namespace

TEST(FormatMaskText, LaysValuesIntoMasks) {
  TFormatSettings fs = TFormatSettings::Invariant();
  fs.DateSeparator = u'.';
  fs.TimeSeparator = u':';
  struct Case {
    const char* mask;
    const char* value;
    const char* text;
  } cases[] = {
      {"000-000;0;_", "123456", "123-456"},
      {"000-000;0;_", "123", "123-   "},  // missing characters are blanks
      {"(999) 000-0000;0;_", "5551234567", "(555) 123-4567"},
      {"(999) 000-0000;1;_", "(555) 123-4567", "(555) 123-4567"},  // literals carried along
      {"99/99/0000;0;_", "05032021", "05.03.2021"},                // "/" is the date separator
      {"00:00;0;_", "0907", "09:07"},
      {"!999;0;_", "12", " 12"},  // "!" puts the blanks in front
      {"00_00;0", "1234", "12 34"},
      {"\\(000;0;_", "123", "(123"},
      {">LLL;0;_", "abc", "abc"},
      {"00;0;_", "1234", "1234"},  // nothing of the value is lost
      {"", "abc", "abc"},
      {"a;bcdef", "x", "x;b def"},  // ";" far from the end is a literal
  };
  for (const auto& c : cases) {
    EXPECT_EQ(S(FormatMaskText(Q(c.mask), Q(c.value), fs)), c.text) << c.mask << " / " << c.value;
  }
}

TEST(FormatMaskText, OddMasksDoNotCrash) {
  for (const char* mask : {"\\", ";", ";;", "!", "!\\", "0;", ";1;", "\\;0;_", "!;0;_"}) {
    for (const char* value : {"", "1", "12345678"}) {
      EXPECT_NO_THROW(FormatMaskText(Q(mask), Q(value)));
    }
  }
}
