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
