// The settings store a report names: a "\Software\" key goes to the
// per-user registry, where the registry reads back what was written; any
// other name is an INI file.
#include "report/model/reportinifile.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "platform/registry/registry.h"
#include "platform/rtl/stringlist.h"

using namespace rpt;

namespace {

// Each test gets its own registry file in a temporary folder, and the previous setting is put back
// afterwards, so tests neither see each other's keys nor touch the user's.
class ReportIniFile : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    old = qgetenv("KORVI_REGISTRY");
    // The folder "sub" is not created here, so the first write to the registry has to make it.
    qputenv("KORVI_REGISTRY", (dir.path() + QStringLiteral("/sub/registry")).toLocal8Bit());
  }
  void TearDown() override {
    // A null array means that the variable was not set at all. One that was set but empty is
    // restored as empty instead of being removed.
    if (old.isNull())
      qunsetenv("KORVI_REGISTRY");
    else
      qputenv("KORVI_REGISTRY", old);
  }
  QTemporaryDir dir;
  QByteArray old;
};

TEST_F(ReportIniFile, SoftwareKeyIsStoredInTheRegistry) {
  {
    // The store lives just to the end of this block, so the checks after it read what was left in
    // the registry and not the object's own state.
    std::unique_ptr<rtl::TCustomIniFile> ini =
        rptCreateIniFile(QStringLiteral("\\Software\\Dezo Radorud"));
    ASSERT_TRUE(dynamic_cast<TrptRegistryIniFile*>(ini.get()));
    EXPECT_EQ(ini->FileName(), QStringLiteral("\\Software\\Dezo Radorud"));
    ini->WriteInteger(QStringLiteral("Preview"), QStringLiteral("Zoom"), 150);
    ini->WriteString(QStringLiteral("Designer\\Grid"), QStringLiteral("Size"), QStringLiteral("8"));
    ini->WriteString(QStringLiteral("Gone"), QStringLiteral("X"), QStringLiteral("1"));
    ini->EraseSection(QStringLiteral("Gone"));
  }
  reg::TRegistry registry(reg::KEY_READ);
  ASSERT_TRUE(registry.OpenKeyReadOnly(QStringLiteral("\\Software\\Dezo Radorud\\Preview")));
  // WriteInteger stores its number as text, so other readers have to use ReadString for it.
  EXPECT_EQ(registry.ReadString(QStringLiteral("Zoom")), QStringLiteral("150"));

  // Different letter case and a trailing backslash still lead to the same key.
  std::unique_ptr<rtl::TCustomIniFile> again =
      rptCreateIniFile(QStringLiteral("\\software\\Dezo Radorud\\"));
  EXPECT_EQ(again->ReadInteger(QStringLiteral("preview"), QStringLiteral("zoom"), 0), 150);
  rtl::TStringList sections;
  again->ReadSections(sections);
  // Sections come back in the order they were written, not sorted, since "Designer" would
  // otherwise be first. A nested key is one section with the backslash in its name, and the erased
  // "Gone" is not listed.
  EXPECT_EQ(sections.Text(), QStringLiteral("Preview\nDesigner\\Grid\n").replace("\n", "\r\n"));
  // Another program's key is not this one's section.
  EXPECT_FALSE(rptCreateIniFile(QStringLiteral("\\Software\\Other"))
                   ->ValueExists(QStringLiteral("Preview"), QStringLiteral("Zoom")));
}

TEST_F(ReportIniFile, OtherNamesAreIniFiles) {
  const QString path = dir.path() + QStringLiteral("/report.ini");
  {
    // The file is read directly further down, so the store is closed first to have its values on
    // disk.
    std::unique_ptr<rtl::TCustomIniFile> ini = rptCreateIniFile(path);
    EXPECT_FALSE(dynamic_cast<TrptRegistryIniFile*>(ini.get()));
    ini->WriteString(QStringLiteral("Preview"), QStringLiteral("Zoom"), QStringLiteral("75"));
  }
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_TRUE(file.readAll().contains("Zoom=75"));
  // The registry file is created on a write, so its absence shows that nothing was sent there as
  // well.
  EXPECT_FALSE(QFile::exists(dir.path() + QStringLiteral("/sub/registry")));
}

}  // namespace
