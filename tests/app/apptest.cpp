#include "tests/app/apptest.h"

#include "tests/support/testapp.h"

namespace apptest {

ui::TApplication* App() { return testsupport::App(); }
QStringList& Errors() { return testsupport::Errors(); }

}  // namespace apptest
