// --values: one response file for each row of a table, every row checked before any is written.
#pragma once

#include "make_file.h"

// Makes a file of each row of the table `o.values` names, in the rows' order: `earlier` (or
// nothing) changed by the command line and then by the row. Answers the exit status.
int MakeFilesFromTable(const Options& o, const EarlierFile* earlier, const CodePageText& codePage);
