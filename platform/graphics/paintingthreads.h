// The toolkit's painter spreads a large fill that blends (a translucent or
// antialiased area) over a pool of threads it starts on first need; started
// by the first paint of a window, the threads' creation would be part of
// that paint.
#pragma once

namespace gfx {

// Has the toolkit start its painting threads now, from the calling thread
// (a thread of the program's start-up, so the main thread does not wait for
// them). Needs the toolkit's application; the pool lets idle threads go
// after a while by itself.
void StartPaintingThreads();

}  // namespace gfx
