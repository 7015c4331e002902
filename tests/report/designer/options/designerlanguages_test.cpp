// The designer's own window drawn in each of the program's six languages:
// its tool bars (with the words of the buttons that have no picture), the
// object palette, the tool windows' caption strips and tabs, the
// inspector's and the report tree's headers, the page tabs and the status
// bar show every text whole, with a picture of the window on a report page
// and on the code page saved for a look.
#include <gtest/gtest.h>

#include "report/designer/window/designerform.h"
#include "report/designer/window/designerstrings.h"
#include "report/engine/report.h"
#include "report/model/resources.h"
#include "tests/report/designer/options/windowtexts.h"
#include "tests/report/designer/window/fixture.h"

namespace {

using namespace rpt;
using namespace windowtexts;

class DesignerLanguages : public designertest::DesignerTest {
 protected:
  void TearDown() override {
    designertest::DesignerTest::TearDown();
    rptGetResources()->LoadLanguage(TableFile("english"));
  }
};

TEST_F(DesignerLanguages, TheWindowFitsItsTextsInEveryLanguage) {
  for (const Language& language : kLanguages) {
    SCOPED_TRACE(language.File);
    rptGetResources()->LoadLanguage(TableFile(language.File));
    TrptDesignerForm* designer = DesignModeless();
    ASSERT_NE(designer, nullptr);
    Settle();
    // The code page with its tool bar, then a report page with the
    // formatting bars and the palette (the window's own show brings back
    // its report page).
    designer->SwitchToCodeWindow();
    Settle();
    MeasureWindow(designer, "DesignerCode", language.File);
    MeasureWindow(designer, "Designer", language.File);
    designer->Free();
    Settle();
  }
}

}  // namespace
