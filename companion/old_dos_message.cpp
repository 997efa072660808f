// The text the entry stub (common/entry.asm) prints under DOS 1 before it
// ends the program through the program segment prefix.
extern "C" constexpr char fatalMessageOldDos[] = "\r\nVELOCTL requires DOS 2.0 or later.\r\n$";
