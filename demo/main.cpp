// The demo: a Sound Blaster wired to IRQ 10 serves a program that knows only
// IRQ 5, in DOSBox where it can start, otherwise in pcsim. scripts/demo
// builds and runs it. $DOSBOX names another DOSBox command than dosbox.
// Either way the scenario's interrupts are traced in pcsim, as a waveform
// and a timeline picture, and the demo says where they are.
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
            // The same scenario in pcsim, for its trace: DOSBox shows no insides.
            std::cout << "\n" << velotar::demo::TraceFilesText(velotar::demo::RunInPcsim(work / "pcsim", "DOSBox ran"));
        } else {
            const auto run = velotar::demo::RunInPcsim(work / "pcsim", why);
            velotar::demo::Print(run.report, std::cout);
            std::cout << "\n" << velotar::demo::TraceFilesText(run);
        }
        return 0;
    } catch (const std::exception& e) {
        std::cerr << "demo: " << e.what() << "\n";
        return 1;
    }
}
