// Registry reads against a registry file of the test's own, the system
// release classification that reads it, and the program behind a window.
#include "support/uclregistry.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <QFile>
#include <QTemporaryDir>
#include <QWindow>

#include "platform/rtl/exceptions.h"
#include "support/uclerrors.h"
#include "support/uclfileutils.h"
#include "support/uclsysinfo.h"
#include "tests/fixtures/testapp.h"

using namespace support;

namespace {

// Points KORVI_REGISTRY at a file in a temporary directory before each test and clears the
// variable afterwards. The file does not exist until a test calls Write, and GoogleTest builds a
// new fixture for each test.
class RegistryReads : public ::testing::Test {
 protected:
  void SetUp() override { qputenv("KORVI_REGISTRY", file.toLocal8Bit()); }
  void TearDown() override { qunsetenv("KORVI_REGISTRY"); }
  // Replaces the whole content, so a second call drops the earlier values. The file is closed when
  // f goes out of scope, which flushes the text before the next read. A failed ASSERT_TRUE leaves
  // this helper but not the calling test.
  void Write(const char* text) {
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(text);
  }
  // The message of the registry error `f` raises.
  template <class F>
  QString Error(F f) {
    try {
      f();
    } catch (const EUclRegistryError& e) {
      return e.Message();
    }
    return QStringLiteral("no error");
  }
  QTemporaryDir dir;
  // Must stay declared after dir: members are initialised in declaration order and this path is
  // built from dir.
  QString file = dir.filePath(QStringLiteral("registry"));
};

// Binary values are little-endian. Number is 0x2a, or 42; Big is the eight-byte 0x100000005, too
// wide for a 32-bit integer; Expand holds the UTF-16 letters A and B with no terminator; Multi
// holds A followed by two NULs.
const char* const kValues =
    "[HKEY_LOCAL_MACHINE\\Soft\\Key]\n"
    "Name=Korvi\n"
    "Twelve=12\n"
    "Word=no number\n"
    "Number=dword:0000002a\n"
    "Big=hex(b):05,00,00,00,01,00,00,00\n"
    "Bytes=hex:07,00\n"
    "TooBig=hex:01,02,03,04,05,06,07,08,09\n"
    "Expand=hex(2):41,00,42,00\n"
    "Multi=hex(7):41,00,00,00,00,00\n";

}  // namespace

TEST_F(RegistryReads, TextsAndTheirErrors) {
  Write(kValues);
  const HKEY lm = HKEY_LOCAL_MACHINE;
  EXPECT_EQ(ReadRegistryText(lm, "Soft\\Key", "Name"), "Korvi");
  // A root name at the front of the key must be the root passed.
  EXPECT_EQ(ReadRegistryText(lm, "\\HKLM\\Soft\\Key", "name"), "Korvi");
  EXPECT_EQ(ReadRegistryText(lm, "HKEY_LOCAL_MACHINE\\Soft\\Key", "Name"), "Korvi");
  EXPECT_EQ(Error([&] { ReadRegistryText(lm, "HKCU\\Soft\\Key", "Name"); }),
            "\"HKCU\\Soft\\Key\" does not match RootKey");
  EXPECT_EQ(Error([&] { ReadRegistryText(lm, "Soft\\Missing", "Name"); }),
            "Unable to open key \"HKEY_LOCAL_MACHINE\\Soft\\Missing\" for read");
  EXPECT_EQ(Error([&] { ReadRegistryText(lm, "Soft\\Key", "Nope"); }),
            "Unable to open key \"HKEY_LOCAL_MACHINE\\Soft\\Key\" and access value \"Nope\"");
  EXPECT_EQ(Error([&] { ReadRegistryText(lm, "Soft\\Key", "Number"); }),
            "\"HKEY_LOCAL_MACHINE\\Soft\\Key\\Number\" is of wrong kind or size");
  EXPECT_EQ(Error([&] { ReadRegistryText(HKEY_CURRENT_CONFIG, "Soft\\Key", "Name"); }),
            "Unable to open key \"HKEY_CURRENT_CONFIG\\Soft\\Key\" for read");
  // Without raising: false and an empty text.
  String text = "old";
  // Number is a dword, so it cannot be read as text. The old content must be overwritten even on
  // failure, or a caller that ignores the result would go on with a stale text.
  EXPECT_FALSE(TryReadRegistryText(lm, "Soft\\Key", "Number", false, text));
  EXPECT_EQ(text, "");
  // Expandable texts and binary values read as text; a terminating NUL is
  // dropped, a value without one keeps its last character. Lists only on
  // request.
  EXPECT_EQ(ReadRegistryText(lm, "Soft\\Key", "Expand"), "AB");
  EXPECT_FALSE(TryReadRegistryText(lm, "Soft\\Key", "Multi", false, text));
  // The final true admits lists. Of the three characters A, NUL, NUL one terminator is dropped,
  // which leaves A and one NUL.
  EXPECT_TRUE(ReadTextValue(lm, "Soft\\Key", "Multi", false, text, true));
  EXPECT_EQ(text, QString(QChar(u'A')) + QChar(0));

  // Starts at a value neither check expects, so the first query must really store the type. The
  // failed query then has to replace REG_DWORD with REG_NONE.
  Cardinal type = 99;
  EXPECT_TRUE(QueryValueType(lm, "Soft\\Key", "Number", type));
  EXPECT_EQ(type, REG_DWORD);
  EXPECT_FALSE(QueryValueType(lm, "Soft\\Key", "Nope", type));
  EXPECT_EQ(type, REG_NONE);
}

TEST_F(RegistryReads, NumbersAndTheOrRoutinesThatNeverRaise) {
  Write(kValues);
  const HKEY lm = HKEY_LOCAL_MACHINE;
  struct Case {
    const char* key;
    const char* name;
    Integer expected;
  };
  // Text is converted, so Twelve gives 12. Bytes 07,00 is read as little-endian 7, and Big,
  // 0x100000005, keeps its low 32 bits, 5. The rows expecting -1 cover text that is no number,
  // nine bytes, a missing value, a missing key and a root that does not match; each falls back to
  // the default passed in.
  const Case cases[] = {
      {"Soft\\Key", "Twelve", 12},  {"Soft\\Key", "Number", 42},  {"Soft\\Key", "Big", 5},
      {"Soft\\Key", "Bytes", 7},    {"Soft\\Key", "Word", -1},    {"Soft\\Key", "TooBig", -1},
      {"Soft\\Key", "Missing", -1}, {"Soft\\Nope", "Twelve", -1}, {"HKCU\\Soft\\Key", "Twelve", -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ReadRegistryIntegerOr(lm, c.key, c.name, -1), c.expected);
  }
  EXPECT_EQ(ReadRegistryTextOr(lm, "Soft\\Key", "Name", "x"), "Korvi");
  EXPECT_EQ(ReadRegistryTextOr(lm, "Soft\\Key", "Number", "x"), "x");
  EXPECT_EQ(ReadRegistryTextOr(lm, "HKCU\\Soft\\Key", "Name", "x"), "x");
  EXPECT_EQ(ReadRegistryTextOr(HKEY(0x1234), "Soft\\Key", "Name", "x"), "x");

  Integer value = 0;
  EXPECT_THROW(TryReadRegistryInteger(lm, "Soft\\Key", "Word", true, value), rtl::EConvertError);
  EXPECT_FALSE(TryReadRegistryInteger(lm, "Soft\\Key", "Word", false, value));
  EXPECT_EQ(Error([&] { TryReadRegistryInteger(lm, "Soft\\Key", "TooBig", true, value); }),
            "\"HKEY_LOCAL_MACHINE\\Soft\\Key\\TooBig\" is of wrong kind or size");
}

// The view set here stays in force for later calls, so the checks depend on their order, and the
// last line puts the default back for other tests.
TEST(RegistryNames, RootKeysAndViews) {
  EXPECT_EQ(RootKeyDisplayName(HKEY_CLASSES_ROOT), "HKEY_CLASSES_ROOT");
  EXPECT_EQ(RootKeyDisplayName(HKEY_DYN_DATA), "HKEY_DYN_DATA");
  EXPECT_EQ(RootKeyDisplayName(HKEY(0x12)), "0x00000012");
  // After a recognised root name the rest keeps its leading backslash; without one, a leading
  // backslash is removed.
  EXPECT_EQ(StripRootKeyName(HKEY_USERS, "HKUS\\a\\b"), "\\a\\b");
  EXPECT_EQ(StripRootKeyName(HKEY_USERS, "\\a\\b"), "a\\b");
  // A name that merely begins like a root name is an ordinary key.
  EXPECT_EQ(StripRootKeyName(HKEY_USERS, "HKCUx\\a"), "HKCUx\\a");

  EXPECT_EQ(RegistryView(), rvDefault);
  EXPECT_EQ(RegistryViewAccess(0x20019), 0x20019u);
  SetRegistryView(rv32Bit);
  const bool is64 = IsWindows64Bit();
  // On a 64-bit system the 32-bit view adds bit 0x200, so 0x20019 becomes 0x20219, and the native
  // view adds 0x100. Access that already carries 0x100 passes unchanged under the 32-bit view.
  EXPECT_EQ(RegistryViewAccess(0x20019), is64 ? 0x20219u : 0x20019u);
  EXPECT_EQ(RegistryViewAccess(0x20119), 0x20119u);
  SetRegistryView(rvNative);
  EXPECT_EQ(RegistryViewAccess(0x20019), is64 ? 0x20119u : 0x20019u);
  SetRegistryView(rvDefault);
}

// ---- System release -----------------------------------------------------------

TEST(SystemRelease, ClassifiesReportedVersions) {
  // This test does not use the fixture, so it sets and clears the variable itself. With no file at
  // that path, the results rest on the report and built-in fallbacks.
  qputenv("KORVI_REGISTRY", "/nonexistent/registry");
  struct Case {
    Cardinal platform, major, minor;
    const char* sp;
    bool workstation, r2;
    Word arch;
    Cardinal kernel;
    TWindowsRelease expected;
  };
  // Blanks around the service pack letter are ignored, so " B " gives OSR2. Kernel 0x0004005A
  // holds 4 and 90 in its two halves, which turns a 4.10 report into wvWinME despite its A. For
  // 5.2 the R2 flag takes precedence: with workstation and architecture 9 also set, the result is
  // still wvWin2003R2.
  const Case cases[] = {
      {1, 4, 0, "", true, false, 0, 0, wvWin95},
      {1, 4, 0, " B ", true, false, 0, 0, wvWin95OSR2},
      {1, 4, 10, "", true, false, 0, 0, wvWin98},
      {1, 4, 10, "A", true, false, 0, 0, wvWin98SE},
      {1, 4, 10, "A", true, false, 0, 0x0004005A, wvWinME},
      {1, 4, 90, "", true, false, 0, 0, wvWinME},
      {1, 4, 95, "", true, false, 0, 0, wvUnknown},
      {2, 3, 51, "", true, false, 0, 0, wvWinNT351},
      {2, 4, 0, "", true, false, 0, 0, wvWinNT4},
      {2, 5, 1, "", true, false, 0, 0, wvWinXP},
      {2, 5, 2, "", true, true, 9, 0, wvWin2003R2},
      {2, 5, 2, "", true, false, 9, 0, wvWinXP64},
      {2, 5, 2, "", false, false, 9, 0, wvWin2003},
      {2, 6, 0, "", true, false, 0, 0, wvWinVista},
      {2, 6, 1, "", false, false, 0, 0, wvWinServer2008R2},
      {2, 6, 3, "", true, false, 0, 0, wvWin81},
      // 6.2 without a registry: major 6 from the version text gives minor 4.
      {2, 6, 2, "", true, false, 0, 0, wvWin10},
      {2, 10, 0, "", true, false, 0, 0, wvWin10},
      {2, 10, 0, "", false, false, 0, 0, wvWinServer2016},
      {2, 10, 1, "", true, false, 0, 0, wvUnknown},
      {3, 10, 0, "", true, false, 0, 0, wvUnknown},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.platform << " " << c.major << "." << c.minor);
    TSystemVersionReport r;
    r.PlatformId = c.platform;
    r.MajorVersion = c.major;
    r.MinorVersion = c.minor;
    r.ServicePack = QString::fromLatin1(c.sp);
    r.Workstation = c.workstation;
    r.ServerR2 = c.r2;
    r.NativeArchitecture = c.arch;
    r.KernelVersion = c.kernel;
    EXPECT_EQ(ClassifyWindowsVersion(r), c.expected);
  }
  qunsetenv("KORVI_REGISTRY");
}

TEST_F(RegistryReads, Version62IsToldApartThroughTheRegistry) {
  TSystemVersionReport r;
  r.MajorVersion = 6;
  r.MinorVersion = 2;
  // Rewrites the registry file and classifies r, which it captures by reference: the workstation
  // flag and the file stay as set for the version number calls that follow. The joined string
  // lives until Write returns, so its c_str pointer is valid there.
  const auto release = [&](const char* values, bool workstation = true) {
    Write((std::string("[HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion]\n") +
           values)
              .c_str());
    r.Workstation = workstation;
    return ClassifyWindowsVersion(r);
  };
  const char* ten =
      "ProductName=Windows 10 Pro\nCurrentMajorVersionNumber=dword:0000000a\n"
      "CurrentMinorVersionNumber=dword:00000000\n";
  EXPECT_EQ(release(ten), wvWin10);
  EXPECT_EQ(release(ten, false), wvWinServer2016);
  // The report still says 6.2; 10 and 0 come from the two dword values.
  EXPECT_EQ(WindowsMajorVersionNumber(r), 10);
  EXPECT_EQ(WindowsMinorVersionNumber(r), 0);
  EXPECT_EQ(release("ProductName=Windows 8.1 Pro\n"), wvWin81);
  EXPECT_EQ(release("ProductName=Windows Server 2012 R2\n", false), wvWinServer2012R2);
  EXPECT_EQ(release("ProductName=Windows 8\n"), wvWin8);
  EXPECT_EQ(release("ProductName=Windows Server 2012 Standard\n", false), wvWinServer2012);
  // Without the numbers the version text gives them.
  EXPECT_EQ(release("CurrentVersion=6.3\n"), wvWin10);
  EXPECT_EQ(WindowsMajorVersionNumber(r), 6);
  EXPECT_EQ(WindowsMinorVersionNumber(r), 3);
  EXPECT_EQ(release("CurrentVersion=10.1\n"), wvUnknown);
  // Other versions never ask the registry.
  r.MinorVersion = 1;
  // The file still says 10.1, so 6 and 1 can come from the report alone.
  EXPECT_EQ(WindowsMajorVersionNumber(r), 6);
  EXPECT_EQ(WindowsMinorVersionNumber(r), 1);
}

TEST(SystemInventory, FlagsAndTheRunningSystem) {
  TSystemVersionReport r;
  r.MajorVersion = 3;
  r.MinorVersion = 51;
  TSystemInformation s = MakeSystemInformation(r);
  EXPECT_TRUE(s.IsWinNT3);
  EXPECT_TRUE(s.ReleaseFlags.test(wvWinNT351));
  EXPECT_TRUE(s.ReleaseFlags.test(wvWinNT35));
  EXPECT_EQ(s.ReleaseFlags.count(), 2u);
  r.PlatformId = 1;
  r.MajorVersion = 4;
  // An unlisted minor version stays wvUnknown even with the kernel number that turned 4.10 into
  // wvWinME, and that number is reported as 0 here.
  r.MinorVersion = 99;
  r.KernelVersion = 0x0004005A;
  s = MakeSystemInformation(r);
  EXPECT_EQ(s.Release, wvUnknown);
  EXPECT_TRUE(s.ReleaseFlags.none());
  EXPECT_EQ(s.KernelVersion, 0u);
  EXPECT_FALSE(s.IsWinNT);

  InitSystemInformation();
  const TSystemInformation& here = SystemInformation();
  EXPECT_EQ(here.Release, wvWin10);
  EXPECT_TRUE(here.IsWinNT);
  EXPECT_GE(here.ProcessorCount, 1u);
  EXPECT_EQ(here.PageSize, Cardinal(::sysconf(_SC_PAGESIZE)));
  EXPECT_EQ(here.AllocationGranularity, here.PageSize);
  EXPECT_GT(here.KernelVersion >> 16, 1u);
  EXPECT_EQ(WindowsMajorVersionNumber(), 10);
}

TEST(ProcessImage, WindowsOfThisProgram) {
  // Qt needs its application object before the window below can be created.
  testsupport::App();
  const QString self = QFile::symLinkTarget(QStringLiteral("/proc/self/exe"));
  EXPECT_EQ(ProcessImageName(::getpid()), self);
  try {
    WindowProcessImageName(0);
    ADD_FAILURE();
  } catch (const EUclError& e) {
    EXPECT_EQ(e.Message(), "The window with handle 0 is not valid");
  }
  try {
    ProcessImageName(-7);
    ADD_FAILURE();
  } catch (const EUclError& e) {
    EXPECT_EQ(e.Message(), "The process with ID -7 is not valid");
  }
  QWindow window;
  // Creates the platform window now, without showing it, so that winId names a real window that
  // belongs to this process.
  window.create();
  EXPECT_EQ(WindowProcessImageName(window.winId()), self);
  EXPECT_THROW(WindowProcessImageName(window.winId() + 100000), EUclError);
}
