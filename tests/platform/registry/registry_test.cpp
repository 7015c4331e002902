// The file-backed registry: keys found by their sections or the sections
// below them, read-only opening, values, and a missing store.
#include "platform/registry/registry.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

using namespace reg;

namespace {

class Registry : public ::testing::Test {
 protected:
  void Write(const char* text) {
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
  }
  void SetUp() override { qputenv("KORVI_REGISTRY", file.toLocal8Bit()); }
  void TearDown() override { qunsetenv("KORVI_REGISTRY"); }
  QTemporaryDir dir;
  QString file = dir.filePath(QStringLiteral("registry"));
};

TEST_F(Registry, KeysUnderTheClassesRoot) {
  Write(
      "; spreadsheet programs\n"
      "[HKEY_CLASSES_ROOT\\Excel.Application\\CurVer]\n"
      "@=Excel.Application.16\n"
      "[HKEY_CURRENT_USER\\soffice.StarCalcDocument\\CurVer]\n"
      "[HKEY_CLASSES_ROOT\\Deep\\Below\\Key]\n");
  TRegistry r(KEY_READ);
  r.SetRootKey(HKEY_CLASSES_ROOT);
  EXPECT_TRUE(r.OpenKeyReadOnly(QStringLiteral("excel.application\\CurVer")));
  EXPECT_EQ(r.ReadString(QString()), QStringLiteral("Excel.Application.16"));
  EXPECT_TRUE(r.ValueExists(QString()));
  EXPECT_FALSE(r.ValueExists(QStringLiteral("Other")));
  r.CloseKey();
  // Another root's key is not this root's.
  EXPECT_FALSE(r.OpenKeyReadOnly(QStringLiteral("soffice.StarCalcDocument\\CurVer")));
  // A key with only keys below it exists; a name that merely begins alike does not.
  EXPECT_TRUE(r.KeyExists(QStringLiteral("Deep\\Below")));
  EXPECT_FALSE(r.KeyExists(QStringLiteral("Dee")));
  EXPECT_FALSE(r.KeyExists(QStringLiteral("Excel.Application\\CurVerX")));
  // Relative opening below the open key.
  ASSERT_TRUE(r.OpenKey(QStringLiteral("Deep"), false));
  EXPECT_TRUE(r.OpenKey(QStringLiteral("Below\\Key"), false));
  EXPECT_EQ(r.CurrentPath(), QStringLiteral("Deep\\Below\\Key"));
}

TEST_F(Registry, NothingIsRegisteredWithoutTheFile) {
  TRegistry r(KEY_READ);
  r.SetRootKey(HKEY_CLASSES_ROOT);
  EXPECT_FALSE(r.OpenKeyReadOnly(QStringLiteral("Excel.Application\\CurVer")));
  EXPECT_FALSE(r.OpenKey(QStringLiteral("Excel.Application\\CurVer"), true));
  EXPECT_EQ(r.ReadString(QString()), QString());
}

}  // namespace

TEST_F(Registry, TypedValuesGiveTheirKindAndBytes) {
  Write(
      "[HKEY_LOCAL_MACHINE\\Soft]\n"
      "Text=ab\n"
      "Number=dword:0000010c\n"
      "Bytes=hex:01,ff\n"
      "Big=hex(b):0c,00,00,00,00,00,00,01\n"
      "Bad=dword:xyz\n"
      "BadBytes=hex:1ff\n");
  TRegistry r(KEY_READ);
  r.SetRootKey(HKEY_LOCAL_MACHINE);
  ASSERT_TRUE(r.OpenKeyReadOnly(QStringLiteral("Soft")));
  unsigned kind = 99;
  QByteArray data;
  ASSERT_TRUE(r.ReadValueData(QStringLiteral("text"), kind, data));
  EXPECT_EQ(kind, REG_SZ);
  EXPECT_EQ(data, QByteArray("a\0b\0\0\0", 6));
  ASSERT_TRUE(r.ReadValueData(QStringLiteral("Number"), kind, data));
  EXPECT_EQ(kind, REG_DWORD);
  EXPECT_EQ(data, QByteArray("\x0c\x01\0\0", 4));
  ASSERT_TRUE(r.ReadValueData(QStringLiteral("Bytes"), kind, data));
  EXPECT_EQ(kind, REG_BINARY);
  EXPECT_EQ(data, QByteArray("\x01\xff", 2));
  ASSERT_TRUE(r.ReadValueData(QStringLiteral("Big"), kind, data));
  EXPECT_EQ(kind, REG_QWORD);
  EXPECT_EQ(data.size(), 8);
  EXPECT_EQ(r.ReadString(QStringLiteral("Number")), QStringLiteral("dword:0000010c"));
  // Malformed typed forms and missing values are no values.
  EXPECT_FALSE(r.ReadValueData(QStringLiteral("Bad"), kind, data));
  EXPECT_FALSE(r.ReadValueData(QStringLiteral("BadBytes"), kind, data));
  EXPECT_FALSE(r.ReadValueData(QStringLiteral("Missing"), kind, data));
  EXPECT_EQ(kind, REG_NONE);
}
