// The one-time choice of the system interface.
#pragma once
#include <string>

#include "ipmi/bmc.h"
#include "ipmi/transport_result.h"

enum class InterfaceChoice : uint8_t { Any, Driver, Kcs, Ssif };

// "driver", "kcs" or "ssif" in any case; null or empty is Any. False for
// any other text (the choice is then Any).
bool InterfaceChoiceFromText(const char* text, InterfaceChoice* choice);

// Any: the kernel's IPMI driver when its device opens, else KCS when its
// ports answer, else SSIF on the SMBus host controller that the PCI scan
// finds; Get Device ID then gives the IPMI version. Driver, Kcs and Ssif
// try only that one. A Bmc that already has an interface is left as it is
// (Ok, no I/O).
//
// No port is touched while a kernel driver owns the BMC: when its device
// exists but cannot be opened, when ipmi_si is loaded without a device, or
// when Kcs (Ssif) is asked for while ipmi_si (ipmi_ssif) is loaded. One
// line on standard error then says what is needed, and no interface is
// selected.
//
// Results: Ok; a failure of Get Device ID over the driver or KCS (the
// interface stays selected, the version unknown); NoInterface when nothing
// usable was found, or Get Device ID fails over SSIF (no interface then).
TransportResult BmcSelectInterface(Bmc& bmc, InterfaceChoice choice = InterfaceChoice::Any);

// Why the BMC cannot be reached: the reason of bmc's last selection, else
// the I/O ports' refusal (also for a null bmc); empty when neither refused.
// A reason without the program's name or a line end; the line on standard
// error said it as "kestrix: <reason>".
const std::string& BmcAccessRefusal(const Bmc* bmc);
// Keeps `reason` as bmc's refusal and says it on standard error (a BMC on
// the network whose session did not open).
void SetBmcAccessRefusal(Bmc& bmc, const std::string& reason);
