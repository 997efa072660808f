#include "control/installation_report.h"

#include "console/console.h"
#include "console/fixed_text.h"

namespace {

constexpr FixedText<112> kBeforeHardwareIrq{
    "Velotar was successfully installed!\r\n\n"
    "The interrupt from the hardware device (eg, a Modem or Sound Card) on IRQ "};
constexpr FixedText<50> kBeforeSoftwareIrq{"\r\ncan be used by software that supports interrupt "};
constexpr FixedText<108> kAfterSoftwareIrq{
    ".\r\n\nNOTE: If you experience any problems, make certain you have\r\n"
    "      set the IRQ assignments correctly.\r\n\n"};

}  // namespace

void WriteInstallationReport(u8 hardwareIrq, u8 softwareIrq)
{
    ConsoleWriter(kBeforeHardwareIrq);
    WriteDecimalIrq(hardwareIrq);
    ConsoleWriter(kBeforeSoftwareIrq);
    WriteDecimalIrq(softwareIrq);
    ConsoleWriter(kAfterSoftwareIrq);
}
