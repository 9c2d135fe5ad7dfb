// Every suite runs inside one started window system, as the program does.
#include "dialog/globals.h"
#include "korvo/anchor.h"
#include "korvo/resources.h"
#include "resources/program_resources.h"

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    KorvoBindProgramResources(ProgramResources);
    g_hab = WinInitialize(0);
    const HMQ hmq = WinCreateMsgQueue(g_hab, 0);
    const int result = RUN_ALL_TESTS();
    WinDestroyMsgQueue(hmq);
    WinTerminate(g_hab);
    return result;
}
