// The 256-byte buffer shared by the banner (built and written first) and the
// switch parser (which copies switch text into it afterwards).
#include "console/console.h"

u8 workBuffer[kWorkBufferBytes];
