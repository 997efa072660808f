#include "control/installation_report.h"

#include "console/console.h"

namespace {

constexpr char kBeforeHardwareIrq[] =
    "Velotar was successfully installed!\r\n\n"
    "The interrupt from the hardware device (eg, a Modem or Sound Card) on IRQ ";
constexpr char kBeforeSoftwareIrq[] = "\r\ncan be used by software that supports interrupt ";
constexpr char kAfterSoftwareIrq[] =
    ".\r\n\nNOTE: If you experience any problems, make certain you have\r\n"
    "      set the IRQ assignments correctly.\r\n\n";

constexpr u16 kBeforeHardwareIrqBytes = sizeof kBeforeHardwareIrq - 1;
constexpr u16 kBeforeSoftwareIrqBytes = sizeof kBeforeSoftwareIrq - 1;
constexpr u16 kAfterSoftwareIrqBytes = sizeof kAfterSoftwareIrq - 1;
static_assert(kBeforeHardwareIrqBytes == 112);
static_assert(kBeforeSoftwareIrqBytes == 50);
static_assert(kAfterSoftwareIrqBytes == 108);

}  // namespace

void WriteInstallationReport(u8 hardwareIrq, u8 softwareIrq)
{
    ConsoleWriter(kBeforeHardwareIrq, kBeforeHardwareIrqBytes);
    WriteDecimalIrq(hardwareIrq);
    ConsoleWriter(kBeforeSoftwareIrq, kBeforeSoftwareIrqBytes);
    WriteDecimalIrq(softwareIrq);
    ConsoleWriter(kAfterSoftwareIrq, kAfterSoftwareIrqBytes);
}
