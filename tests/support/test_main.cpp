// Every suite above the core runs inside one started window system, as the program does.
#include "modal_watchdog.h"

#include "korvo/anchor.h"
#include "korvo/resources.h"
#include "qv7resp/globals.h"
#include "qv7resp/program_resources.h"

#include <gtest/gtest.h>

#include <optional>

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    // ctest lists the cases at build time, where no window system may be at hand.
    if (GTEST_FLAG_GET(list_tests))
        return RUN_ALL_TESTS();
    KorvoBindProgramResources(ProgramResources);
    g_hab = WinInitialize(0);
    const HMQ hmq = WinCreateMsgQueue(g_hab, 0);
    std::optional<ModalWatchdog> watchdog(std::in_place);
    const int result = RUN_ALL_TESTS();
    watchdog.reset();
    WinDestroyMsgQueue(hmq);
    WinTerminate(g_hab);
    return result;
}
