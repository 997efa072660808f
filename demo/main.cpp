// The demo: a Sound Blaster wired to IRQ 10 serves a program that knows only
// IRQ 5, in DOSBox where it can start, otherwise in pcsim. scripts/demo
// builds and runs it. $DOSBOX names another DOSBox command than dosbox.
#include <exception>
#include <iostream>

#include "dosbox_run.h"
#include "pcsim_run.h"
#include "report.h"

int main()
{
    try {
        const std::filesystem::path work = DEMO_WORK_DIR;
        std::string why;
        if (const auto report = velotar::demo::RunInDosbox(work, why)) {
            velotar::demo::Print(*report, std::cout);
        } else {
            velotar::demo::Print(velotar::demo::RunInPcsim(work / "pcsim", why), std::cout);
        }
        return 0;
    } catch (const std::exception& e) {
        std::cerr << "demo: " << e.what() << "\n";
        return 1;
    }
}
