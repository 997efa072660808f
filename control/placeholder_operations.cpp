// Stand-ins for the two operations until installer.cpp and remover.cpp exist.
#include "console/console.h"
#include "control/program.h"
#include "machine/machine.h"

[[noreturn]] void Installer()
{
    static const char kText[] = "Velotar: installation is not built yet.\r\n";
    WriteHandle(1, kText, sizeof kText - 1);
    ExitProgram(0);
}

[[noreturn]] void Remover()
{
    static const char kText[] = "Velotar: removal is not built yet.\r\n";
    WriteHandle(1, kText, sizeof kText - 1);
    ExitProgram(0);
}
