#include "control/fatal_message.h"

// Each text with the length its "$" included gives it; the length checks
// below are on the very arrays the table points at.
extern "C" constexpr char fatalMessageOldDos[] = "\r\nVelotar requires dos 2.0 or later!\r\n$";
static constexpr char kAlreadyInstalled[] = "\r\nA copy of Velotar is already installed!\r\n$";
static constexpr char kNoIdentifier[] = "\r\nVelotar was not installed. Too many TSRs are installed.\r\n$";
static constexpr char kNotInstalled[] =
    "\r\nVelotar was not deleted. No running version of Velotar was detected.\r\n$";

static_assert(sizeof fatalMessageOldDos - 1 == 39);
static_assert(sizeof kAlreadyInstalled - 1 == 44);
static_assert(sizeof kNoIdentifier - 1 == 60);
static_assert(sizeof kNotInstalled - 1 == 73);

const char* const FatalMessage[kFatalMessageCount] = {
    fatalMessageOldDos,
    kAlreadyInstalled,
    kNoIdentifier,
    kNotInstalled,
};
