// The desktop's requests to end the program (SIGTERM when the session ends,
// SIGINT from a terminal): while a TTerminationSignals lives, each one
// closes the main form the way its close box does, once the message loop
// runs, so its close handlers run and the settings and data are kept.
#pragma once

#include <memory>

namespace ui {

class TTerminationSignals {
 public:
  // Installs the handlers; the previous ones come back on destruction.
  TTerminationSignals();
  ~TTerminationSignals();
  TTerminationSignals(const TTerminationSignals&) = delete;
  TTerminationSignals& operator=(const TTerminationSignals&) = delete;

 private:
  static void Install();
  struct Impl;
  std::unique_ptr<Impl> D;
};

}  // namespace ui
