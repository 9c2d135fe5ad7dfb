/*
 * Answers a help request with a null result, whatever its arguments.
 */
#include "korvo/help.h"

MRESULT KorvoHelpRequested(HWND, MPARAM, MPARAM)
{
    return nullptr;
}
