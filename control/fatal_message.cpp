#include "control/fatal_message.h"

#include "console/fixed_text.h"

// Each text's length counts its closing "$"; the table points at these very
// texts. The entry stub's own text has C linkage.
extern "C" constexpr FixedText<39> fatalMessageOldDos{"\r\nVelotar requires dos 2.0 or later!\r\n$"};
static constexpr FixedText<44> kAlreadyInstalled{"\r\nA copy of Velotar is already installed!\r\n$"};
static constexpr FixedText<60> kNoIdentifier{"\r\nVelotar was not installed. Too many TSRs are installed.\r\n$"};
static constexpr FixedText<73> kNotInstalled{
    "\r\nVelotar was not deleted. No running version of Velotar was detected.\r\n$"};

const char* const FatalMessage[kFatalMessageCount] = {
    kAlreadyInstalled.bytes,
    kNoIdentifier.bytes,
    kNotInstalled.bytes,
};
