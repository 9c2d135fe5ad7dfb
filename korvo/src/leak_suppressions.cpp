// Built into every program of a sanitizer build (QV7RESP_SANITIZE), and only there.
//
// Under a real X server the toolkit talks to the desktop bus, and the bus library keeps a buffer it
// never frees; LeakSanitizer would report it at every exit and turn the exit status to 1. Leaks
// whose stack runs through that library are left out. A leak of ours has our own frames and no
// frame of the bus library, so it is still reported.
extern "C" const char* __lsan_default_suppressions();

extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libdbus-1.so\n";
}
