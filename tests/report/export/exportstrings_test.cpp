/*
 * Checks the export texts once they are added to the resources: found by number and by name,
 * partly replaced by a language table, and listed under keys that do not repeat.
 */
#include "report/export/exportstrings.h"

#include <gtest/gtest.h>

#include "report/model/resources.h"

namespace rpt {
namespace {

class ExportStrings : public ::testing::Test {
 protected:
  void SetUp() override { rptFreeResources(); }
  void TearDown() override { rptFreeResources(); }
};

TEST_F(ExportStrings, TextsByNumberAndByName) {
  rptAddExportStrings();
  EXPECT_EQ(rptGetResString(8851), "CSV file (*.csv)|*.csv");
  EXPECT_EQ(rptGetResources()->Get("ProgressRows"), "Setting up rows");
  // Blanks around a text are part of it.
  EXPECT_EQ(rptGetResString(8302), " Export properties  ");
  EXPECT_EQ(rptGetResources()->Get("ODSExportFilter"),
            "Open Document Spreadsheet file (*.ods)|*.ods");
}

TEST_F(ExportStrings, LanguageTableReplacesOnlyWhatItDefines) {
  rptAddExportStrings();
  rptGetResources()->AddXML(
      "<?xml version=\"1.1\" encoding=\"utf-8\"?>\n<Resources CodePage=\"1250\">"
      "<StrRes Name=\"8853\" Text=\"Oddzielacz\"/></Resources>");
  // Adding the table again (another filter made later) keeps the translation.
  rptAddExportStrings();
  EXPECT_EQ(rptGetResString(8853), "Oddzielacz");
  // The language table has no entry for 8850, so the text added first still stands.
  EXPECT_EQ(rptGetResString(8850), "Export to CSV");
}

TEST_F(ExportStrings, EveryKeyIsUnique) {
  const QString table = QString::fromUtf8(rptExportStringsTable());
  QStringList keys;
  // The search text is six characters long, so a key starts at `at + 6` and runs to the next
  // quote; indexOf gives -1 after the last one.
  for (qsizetype at = table.indexOf("Name=\""); at >= 0; at = table.indexOf("Name=\"", at + 1)) {
    const qsizetype start = at + 6;
    keys.append(table.mid(start, table.indexOf('"', start) - start));
  }
  // removeDuplicates returns how many entries it took out, so 0 means that no key came twice.
  EXPECT_EQ(keys.removeDuplicates(), 0);
}

}  // namespace
}  // namespace rpt
