// The one-time choice of the system interface at start-up.
#pragma once
#include "ipmi/bmc.h"
#include "ipmi/transport_result.h"

// KCS when its ports answer, else SSIF on the SMBus host controller that
// the PCI scan finds; Get Device ID then gives the IPMI version. A Bmc that
// already has an interface is left as it is (Ok, no I/O).
//
// Results: Ok; a KCS failure of Get Device ID (KCS stays selected, the
// version unknown); NoInterface when no KCS answers and no usable SMBus
// controller is found or Get Device ID fails over SSIF (no interface then).
TransportResult BmcSelectInterface(Bmc& bmc);
