/*
 * Keeps three replaceable hooks for the window layer in function-local statics, so each one exists
 * at its first use whatever the order of static initialisation; while a hook is empty, its caller
 * does nothing, answers false or returns nullptr.
 */
#include "report/model/progresswindow.h"

namespace rpt {

namespace {

TrptProgressWindowFactory& Factory() {
  static TrptProgressWindowFactory factory;
  return factory;
}

std::function<bool()>& EndingQuery() {
  static std::function<bool()> query;
  return query;
}

std::function<void()>& StopInputServer() {
  static std::function<void()> server;
  return server;
}

}  // namespace

void rptSetStopInputServer(std::function<void()> server) { StopInputServer() = std::move(server); }

void rptServeStopInput() {
  if (StopInputServer()) StopInputServer()();
}

void rptSetProgramEndingQuery(std::function<bool()> query) { EndingQuery() = std::move(query); }

bool rptProgramEnding() { return EndingQuery() && EndingQuery()(); }

TrptProgressWindowFactory rptSetProgressWindowFactory(TrptProgressWindowFactory factory) {
  // Moved out before the assignment, which would otherwise destroy the factory the caller is to
  // get back.
  TrptProgressWindowFactory old = std::move(Factory());
  Factory() = std::move(factory);
  return old;
}

std::unique_ptr<TrptProgressWindow> rptCreateProgressWindow() {
  return Factory() ? Factory()() : nullptr;
}

}  // namespace rpt
