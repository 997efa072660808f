// The start and the end of a run.
#include "run_control.h"

#include "console.h"

namespace pcsim {

void RunControl::begin() {
    runStart_ = cpu_.tsc();
    consoleStart_ = console_.text().size();
    stopped_ = false;
}

void RunControl::finish(Ending e) {
    result.ending = e;
    result.instructions = cpu_.tsc() - runStart_;
    result.console = console_.text().substr(consoleStart_);
    result.stoppedAt = {cpu_.x().R_CS, cpu_.x().R_IP};
    stopped_ = true;
}

}  // namespace pcsim
