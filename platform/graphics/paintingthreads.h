// The toolkit's painter spreads a fill that blends (a translucent or
// antialiased area, a line drawn with a pen) over the application's shared
// thread pool once it spans more than about a hundred rows, starting the
// pool's threads on first need. Started by the first paint of a window, the
// threads' creation would be part of that paint.
#pragma once

namespace gfx {

// Has the toolkit start its painting threads now, from the calling thread
// (a thread of the program's start-up, so the main thread does not wait for
// them): as many as the pool allows at the time. Needs the toolkit's
// application; the pool lets idle threads go after a while by itself.
void StartPaintingThreads();

// Holds the pool to one thread until ReleasePaintingThreads. A window's
// first paint is many tall fills, each of them a few hundred microseconds'
// work at most: handed to several threads, each fill wakes every one of
// them and waits for the last, which costs the paint more than the fills
// (far more where idle processors are slow to wake, as in a virtual
// machine), and every thread made meanwhile interrupts the main thread's
// work. Call it before the paints it is for (main() calls it before the
// toolkit's application is made, so the pool never starts a second
// thread); calls after the first, until the release, do nothing.
void HoldPaintingThreads();

// Gives the pool back the limit it had before HoldPaintingThreads; nothing
// when it is not held.
void ReleasePaintingThreads();

}  // namespace gfx
