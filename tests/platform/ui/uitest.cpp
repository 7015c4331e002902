/*
 * Passes both helpers on to the shared test application and its error list.
 */
#include "tests/platform/ui/uitest.h"

#include "tests/fixtures/testapp.h"

namespace uitest {

ui::TApplication* App() { return testsupport::App(); }
QStringList& Errors() { return testsupport::Errors(); }

}  // namespace uitest
