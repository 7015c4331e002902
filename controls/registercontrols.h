// The library's control classes, registered so window descriptions can
// name them.
#pragma once

namespace controls {

// Registers TUxBitBtn, TUxGradient, TUxDBGrid and the base classes; safe to
// call more than once.
void RegisterControls();

}  // namespace controls
