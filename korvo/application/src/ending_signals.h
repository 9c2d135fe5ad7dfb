// The signals that end a program from outside (TERM, INT, HUP, QUIT), held for the whole process
// and taken in the main thread's event loop. Blocked before the toolkit starts a thread of its
// own, none of its threads can take one in the middle of a save; the main thread ends the program
// by the signal once it is back in its event loop, when the file is in place or removed.
#pragma once

#include <functional>

namespace korvo {

// Blocks the ending signals in the calling thread, and so in every thread started after it.
// Call before the toolkit's application is made. A signal ignored when the program started
// (as nohup ignores HUP) stays ignored.
void HoldEndingSignals();

// Takes each held signal in the event loop: it ends the program as it would have on arrival.
// Call once the toolkit's application is made.
void TakeEndingSignalsInTheEventLoop();

// Stops taking them and unblocks them, as they were before HoldEndingSignals().
void ReleaseEndingSignals();

// Runs `lastWords` in the event loop when a held signal is taken, before it ends the program: a
// program keeps there what the user would otherwise lose. Empty: nothing runs.
void SetLastWordsBeforeASignalEnds(std::function<void()> lastWords);

}  // namespace korvo
