// The end of the program when its display goes away under it.
#pragma once

namespace korvo {

// From now on, the loss of the display (the X server ended, an ssh session dropped) ends the
// process at once with the status 1 and one line on standard error that says so.
void EndWhenTheDisplayGoes();

// Undoes EndWhenTheDisplayGoes, when the application has ended.
void StopWatchingTheDisplay();

}  // namespace korvo
