// The kernel IPMI driver's device backend.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/ipmi_device.h"

// Devices found at `nodes` (tried in order) with the loaded modules listed
// under `moduleDir` (as /sys/module lists them). For tests; the program uses
// SystemIpmiDevices().
std::unique_ptr<IpmiDevices> MakeLinuxIpmiDevices(std::vector<std::string> nodes, std::string moduleDir);
