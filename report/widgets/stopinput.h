// Serving only the input that stops long work: used where the windows may
// not be served in full because the work is in the middle of something a
// window's paint or a click could reach again (one text's layout half
// done). A press of any button (Cancel among them), Escape and closing a
// window get through; other input is dropped, paints wait until the
// windows are served in full, timers wait.
#pragma once

namespace rpt {

void rptServeStopInputOnly();
// Installs it as the report library's stop input server.
void rptInstallStopInputServer();

}  // namespace rpt
