#include "tests/app/apptest.h"

#include "tests/fixtures/testapp.h"

namespace apptest {

ui::TApplication* App() { return testsupport::App(); }
QStringList& Errors() { return testsupport::Errors(); }

}  // namespace apptest
