// The file-backed registry: keys found by their sections or the sections
// below them, read-only opening, values, and a missing store; the keys
// this process and the desktop list before the file, which adds to them,
// overrides and removes them.
#include "platform/registry/registry.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "platform/registry/desktopclasses.h"
#include "tests/fixtures/env.h"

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
  // A desktop with nothing installed, unless a test makes its own.
  testsupport::ScopedEnv dataDirs{"XDG_DATA_DIRS", dir.filePath("share").toLocal8Bit()};
  testsupport::ScopedEnv dataHome{"XDG_DATA_HOME", dir.filePath("home").toLocal8Bit()};
  testsupport::ScopedEnv path{"PATH", dir.filePath("bin").toLocal8Bit()};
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

TEST_F(Registry, DoubledAndForwardSeparatorsNameTheSameKey) {
  // Keys written by hand with a doubled or a forward separator, and opened
  // with them.
  Write(
      "[HKEY_LOCAL_MACHINE\\\\Software//Korvi\\\\Settings\\]\n"
      "Width=640\n"
      "[HKEY_CURRENT_USER/Software\\Korvi]\n"
      "@=user\n");
  TRegistry r(KEY_READ);
  r.SetRootKey(HKEY_LOCAL_MACHINE);
  for (const char* key : {"Software\\Korvi\\Settings", "\\\\Software\\\\Korvi//Settings\\",
                          "Software/Korvi/Settings"}) {
    SCOPED_TRACE(key);
    ASSERT_TRUE(r.OpenKeyReadOnly(QString::fromLatin1(key)));
    EXPECT_EQ(r.CurrentPath(), QStringLiteral("Software\\Korvi\\Settings"));
    EXPECT_EQ(r.ReadString(QStringLiteral("Width")), QStringLiteral("640"));
    r.CloseKey();
  }
  EXPECT_TRUE(r.KeyExists(QStringLiteral("Software\\\\Korvi")));
  r.SetRootKey(HKEY_CURRENT_USER);
  ASSERT_TRUE(r.OpenKeyReadOnly(QStringLiteral("Software\\Korvi")));
  EXPECT_EQ(r.ReadString(QString()), QStringLiteral("user"));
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

// Keys a program of this process lists: found until taken back; the file
// overrides their values and removes them with the keys below.
TEST_F(Registry, ProcessKeysComeBeforeTheFile) {
  RegisterProcessKey(HKEY_CLASSES_ROOT, QStringLiteral("Own.Server\\CurVer"),
                     {{QStringLiteral("@"), QStringLiteral("Own.Server.1")},
                      {QStringLiteral("Kept"), QStringLiteral("yes")}});
  const struct {
    const char* file;
    bool exists;
    const char* value;  // of "@" in Own.Server\CurVer
    const char* kept;
  } cases[] = {
      {"", true, "Own.Server.1", "yes"},
      {"[HKEY_CLASSES_ROOT\\Own.Server\\CurVer]\n@=Own.Server.2\n", true, "Own.Server.2", "yes"},
      {"[HKEY_CURRENT_USER\\Own.Server]\n", true, "Own.Server.1", "yes"},
      {"[-HKEY_CLASSES_ROOT\\Own.Server]\n", false, "", ""},
      {"[-HKEY_CLASSES_ROOT\\own.server\\curver]\n", false, "", ""},
      {"[-HKEY_CURRENT_USER\\Own.Server]\n", true, "Own.Server.1", "yes"},
      // Listed again below its removal, with the file's values only.
      {"[-HKEY_CLASSES_ROOT\\Own.Server]\n[HKEY_CLASSES_ROOT\\Own.Server\\CurVer]\n@=Mine\n", true,
       "Mine", ""},
      // A removal takes away what the file listed before it.
      {"[HKEY_CLASSES_ROOT\\Own.Server\\Other]\n[-HKEY_CLASSES_ROOT\\Own.Server]\n", false, "", ""},
  };
  for (const auto& c : cases) {
    Write(c.file);
    TRegistry r(KEY_READ);
    r.SetRootKey(HKEY_CLASSES_ROOT);
    EXPECT_EQ(r.KeyExists(QStringLiteral("Own.Server")), c.exists) << c.file;
    EXPECT_EQ(r.OpenKeyReadOnly(QStringLiteral("Own.Server\\CurVer")), c.exists) << c.file;
    EXPECT_EQ(r.ReadString(QString()), QString::fromLatin1(c.value)) << c.file;
    EXPECT_EQ(r.ReadString(QStringLiteral("kept")), QString::fromLatin1(c.kept)) << c.file;
  }
  UnregisterProcessKey(HKEY_CLASSES_ROOT, QStringLiteral("Own.Server"));
  Write("");
  TRegistry r(KEY_READ);
  r.SetRootKey(HKEY_CLASSES_ROOT);
  EXPECT_FALSE(r.KeyExists(QStringLiteral("Own.Server")));
}

// The OpenDocument spreadsheet class is listed when the desktop has a
// program for .ods files: an application entry for its type, or the office
// program on the search path with its spreadsheet module beside it.
TEST_F(Registry, TheDesktopListsTheSpreadsheetDocumentClass) {
  static constexpr const char* kOds = "application/vnd.oasis.opendocument.spreadsheet";
  const struct {
    const char* name;
    const char* system;  // an entry in the system's applications folder
    const char* user;    // the user's entry of the same id
    bool program;        // "soffice" on the search path
    bool module;         // its spreadsheet module beside the program's link target
    const char* file;    // the registry file
    bool listed;
  } cases[] = {
      {"nothing installed", nullptr, nullptr, false, false, "", false},
      {"an entry for .ods", "MimeType=text/plain;application/vnd.oasis.opendocument.spreadsheet;\n",
       nullptr, false, false, "", true},
      {"the type in other case", "MimeType=Application/VND.oasis.opendocument.Spreadsheet\n",
       nullptr, false, false, "", true},
      {"only the flat type", "MimeType=application/vnd.oasis.opendocument.spreadsheet-flat-xml;\n",
       nullptr, false, false, "", false},
      {"a hidden entry", "Hidden=true\nMimeType=application/vnd.oasis.opendocument.spreadsheet;\n",
       nullptr, false, false, "", false},
      {"TryExec missing",
       "TryExec=/nonexistent/calc\nMimeType=application/vnd.oasis.opendocument.spreadsheet;\n",
       nullptr, false, false, "", false},
      {"the user's entry hides the system's",
       "MimeType=application/vnd.oasis.opendocument.spreadsheet;\n", "Hidden=true\n", false, false,
       "", false},
      {"the user's own entry", nullptr,
       "MimeType=application/vnd.oasis.opendocument.spreadsheet;\n", false, false, "", true},
      {"the program with its module", nullptr, nullptr, true, true, "", true},
      {"the program without the module", nullptr, nullptr, true, false, "", false},
      {"removed by the file", "MimeType=application/vnd.oasis.opendocument.spreadsheet;\n", nullptr,
       false, false, "[-HKEY_CLASSES_ROOT\\soffice.StarCalcDocument]\n", false},
      {"added by the file", nullptr, nullptr, false, false,
       "[HKEY_CLASSES_ROOT\\soffice.StarCalcDocument\\CurVer]\n", true},
  };
  for (const auto& c : cases) {
    QTemporaryDir desktop;
    const QString share = desktop.filePath(QStringLiteral("share"));
    const QString home = desktop.filePath(QStringLiteral("home"));
    const QString bin = desktop.filePath(QStringLiteral("bin"));
    const QString office = desktop.filePath(QStringLiteral("office/program"));
    for (const QString& folder : {share + QStringLiteral("/applications/office"),
                                  home + QStringLiteral("/applications/office"), bin, office})
      ASSERT_TRUE(QDir().mkpath(folder));
    auto entry = [](const QString& path, const char* lines) {
      QFile f(path);
      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
      f.write(QByteArray("[Desktop Entry]\nType=Application\nName=Sheets\nExec=sheets %U\n") +
              lines + "[Desktop Action New]\nMimeType=" + kOds + "\n");
    };
    // Entries in subfolders have ids with the folder's name: office-sheets.desktop.
    if (c.system) entry(share + QStringLiteral("/applications/office/sheets.desktop"), c.system);
    if (c.user) entry(home + QStringLiteral("/applications/office-sheets.desktop"), c.user);
    if (c.program) {
      QFile program(office + QStringLiteral("/soffice"));
      ASSERT_TRUE(program.open(QIODevice::WriteOnly));
      program.write("#!/bin/sh\n");
      program.close();
      program.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
      ASSERT_TRUE(QFile::link(program.fileName(), bin + QStringLiteral("/soffice")));
    }
    if (c.module) {
      QFile module(office + QStringLiteral("/libsclo.so"));
      ASSERT_TRUE(module.open(QIODevice::WriteOnly));
    }
    const testsupport::ScopedEnv caseDataDirs("XDG_DATA_DIRS", share.toLocal8Bit());
    const testsupport::ScopedEnv caseDataHome("XDG_DATA_HOME", home.toLocal8Bit());
    const testsupport::ScopedEnv casePath("PATH", bin.toLocal8Bit());
    Write(c.file);
    TRegistry r(KEY_READ);
    r.SetRootKey(HKEY_CLASSES_ROOT);
    EXPECT_EQ(r.OpenKeyReadOnly(QStringLiteral("soffice.StarCalcDocument\\CurVer")), c.listed)
        << c.name;
    r.CloseKey();
    EXPECT_EQ(r.KeyExists(QStringLiteral("soffice.StarCalcDocument")), c.listed) << c.name;
  }
}
