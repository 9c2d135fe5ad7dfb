// The floor the start-up benchmarks measure against: a plain Qt program that shows a dialog with
// the dialog's eleven controls, in a fresh process.
#pragma once

// Where a start is over: once the dialog is shown (mapped, its first event handled), or once the
// window system has had it painted (exposed and drawn, as a program measured to its painted window).
enum class FloorEnd { Shown, Painted };

// Starts the application, shows the dialog, and reports the time from the process's clock read
// at its start to `end` (see ReportChild); the child's exit status.
int StartAPlainQtDialog(FloorEnd end = FloorEnd::Shown);
