// The whole life of the program: start-up, the main dialog, and shutdown.
#pragma once

// Runs the program until the user leaves the main dialog. Always answers 0, the exit code.
int Qv7RespMain();
