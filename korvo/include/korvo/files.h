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

// Makes `bytes` (`size` of them) the content of the file `name`, as writing them through
// KorvoOpenFile(name, "w") would, with what the user may rely on of that open: a link is followed
// (but not a link planted by another user in a folder everyone may write to), a file we may not
// write is not replaced, a replaced file keeps its mode and, where permitted, its owner and group,
// a new one gets the umask's mode, and a device or FIFO is written in place. A file, new or old,
// is put in place only once all of it is on the disk: on any failure the old file keeps every
// byte, and no new or temporary file is left; a file that appears at a new name meanwhile is
// kept (EEXIST). TRUE on success, else FALSE with errno set. A file saved whose folder could
// not be synced is a success, with that errno in `folderNotSynced` (else 0) when it is given.
BOOL KorvoWriteWholeFile(PCSZ name, const void* bytes, ULONG size, int* folderNotSynced = nullptr);

// As stat.
int KorvoQueryFile(PCSZ name, struct stat* status);

// As chmod.
int KorvoSetFileMode(PCSZ name, mode_t mode);
