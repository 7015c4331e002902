// Tables of named values: a value is written with its first name, every name
// is read in any case, and a lookup that finds nothing leaves its result as
// it was.
#include "platform/rtl/identmap.h"

#include <gtest/gtest.h>

#include <QStringList>

namespace {

using rtl::String;

constexpr auto kSides = rtl::IdentMap<int>({
    {1, "Left"},
    {2, "Top"},
    {1, "Start"},
    {4, "Right"},
    {-8, "Bottom"},
});

TEST(IdentMap, ValuesAreWrittenWithTheirFirstName) {
  const struct {
    int value;
    const char* ident;  // nullptr: no name
  } cases[] = {{1, "Left"}, {2, "Top"}, {4, "Right"}, {-8, "Bottom"}, {0, nullptr}, {3, nullptr}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    String ident = QStringLiteral("kept");
    EXPECT_EQ(rtl::ValueToIdent(kSides, c.value, ident), c.ident != nullptr);
    EXPECT_EQ(ident, c.ident ? QString::fromLatin1(c.ident) : QStringLiteral("kept"));
  }
}

TEST(IdentMap, EveryNameIsReadInAnyCase) {
  const struct {
    const char* ident;
    int value;  // 99: not a name
  } cases[] = {{"Left", 1}, {"start", 1},  {"TOP", 2}, {"bOtToM", -8},
               {"Lef", 99}, {"Left ", 99}, {"", 99},   {"Starts", 99}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.ident);
    int value = 99;
    EXPECT_EQ(rtl::IdentToValue(kSides, QString::fromLatin1(c.ident), value), c.value != 99);
    EXPECT_EQ(value, c.value);
  }
}

TEST(IdentMap, NamesAreListedInTheTablesOrder) {
  QStringList names;
  rtl::GetIdents(kSides, [&names](const String& n) { names << n; });
  EXPECT_EQ(names,
            (QStringList{QStringLiteral("Left"), QStringLiteral("Top"), QStringLiteral("Start"),
                         QStringLiteral("Right"), QStringLiteral("Bottom")}));
}

}  // namespace
