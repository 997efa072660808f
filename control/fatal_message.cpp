#include "control/fatal_message.h"

extern "C" const char fatalMessageOldDos[] = "\r\nVelotar requires dos 2.0 or later!\r\n$";

const char* const FatalMessage[kFatalMessageCount] = {
    fatalMessageOldDos,
    "\r\nA copy of Velotar is already installed!\r\n$",
    "\r\nVelotar was not installed. Too many TSRs are installed.\r\n$",
    "\r\nVelotar was not deleted. No running version of Velotar was detected.\r\n$",
};

static_assert(sizeof("\r\nVelotar requires dos 2.0 or later!\r\n$") - 1 == 39);
static_assert(sizeof("\r\nA copy of Velotar is already installed!\r\n$") - 1 == 44);
static_assert(sizeof("\r\nVelotar was not installed. Too many TSRs are installed.\r\n$") - 1 == 60);
static_assert(sizeof("\r\nVelotar was not deleted. No running version of Velotar was detected.\r\n$") - 1 == 73);
