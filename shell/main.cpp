// The program's entry point. Its command line is ignored: the dialog is all there is.
#include "korvo/resources.h"
#include "resources/program_resources.h"
#include "shell/startup.h"

int main()
{
    KorvoBindProgramResources(ProgramResources);
    return Qv7RespMain();
}
