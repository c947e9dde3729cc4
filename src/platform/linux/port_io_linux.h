// The hardware port backend (for the lock, which only guards real registers).
#pragma once
#include "platform/port_io.h"

PortIo* HardwarePorts();
