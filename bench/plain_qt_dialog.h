// The floor the start-up benchmarks measure against: a plain Qt program that shows a dialog with
// the dialog's eleven controls, in a fresh process.
#pragma once

// Starts the application, shows the dialog, and reports the time since the process's clock was
// read in main (see ReportChild); the child's exit status.
int StartAPlainQtDialog();
