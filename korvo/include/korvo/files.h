// Files named in the program's code page.
//
// The program keeps every name as bytes of its code page, as the user typed or chose it; the file
// system names files in UTF-8. These calls act on the very file the code-page name stands for, so
// a name such as "café.rsp" is the same file to the program, the file dialog and the user.
#pragma once

#include "korvo/types.h"

#include <cstdio>

#include <sys/stat.h>

// As fopen, with mode "r", "w" or "a" (and "+"). The open never waits on another process: a FIFO
// that no program is reading fails at once (ENXIO), as does any name the code page's bytes do not
// form (EILSEQ). Other opens behave as fopen's.
FILE* KorvoOpenFile(PCSZ name, PCSZ mode);

// As stat.
int KorvoQueryFile(PCSZ name, struct stat* status);

// As chmod.
int KorvoSetFileMode(PCSZ name, mode_t mode);
