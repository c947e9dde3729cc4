// The hardware port backend.
#pragma once
#include <memory>

#include "platform/port_io.h"

// The backend Ports() falls back to (the lock guards only these registers).
PortIo* HardwarePorts();

// A port backend that asks `grant` (ioperm's signature) for each range on its
// first use and, when refused, writes the no-permission message once to
// `errorFd`. For tests of the refused path; the program uses HardwarePorts().
using PortGrant = int (*)(unsigned long from, unsigned long count, int on);
std::unique_ptr<PortIo> MakeLinuxPorts(PortGrant grant, int errorFd);
