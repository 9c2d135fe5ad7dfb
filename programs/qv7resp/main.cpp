// The program's entry point. Its command line is ignored: the dialog is all there is.
#include "korvo/resources.h"
#include "qv7resp/program_resources.h"
#include "qv7resp/startup.h"

int main()
{
    KorvoBindProgramResources(ProgramResources);
    return Qv7RespMain();
}
