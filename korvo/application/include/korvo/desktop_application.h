// The start of a desktop program: the toolkit's application, made as every program of ours makes
// it.
#pragma once

#include <QApplication>

#include <functional>
#include <memory>

namespace korvo {

// Makes the application of the program whose desktop entry is `desktopName` and whose icon is
// `iconName` (compiled in, or else the theme's) from
// `argc` and `argv`, which it keeps for its whole life. Without a display the process ends with
// one line saying so and the status 1, not the toolkit's abort; when the display goes away later,
// likewise. The signals that end a program (TERM, INT, HUP, QUIT) are blocked in every thread and
// taken in the event loop, so that one never ends the program in the middle of a save. No
// settings file is read or written, a write past the file-size limit fails as any
// other write does, and numbers are formatted in the C locale's notation.
std::unique_ptr<QApplication> StartDesktopApplication(int& argc, char** argv, const char* desktopName, const char* iconName);

// Undoes what StartDesktopApplication set up for the process, once its application has ended.
void EndDesktopApplication();

// Runs `lastWords` when a signal that ends the program is taken, before it ends the program, from
// the event loop (a modal window's included): where the program keeps what the user would
// otherwise lose. Empty: nothing runs.
void WhenASignalEndsTheProgram(std::function<void()> lastWords);

}  // namespace korvo
