// The machine's physical memory: /dev/mem, or the SMBIOS tables the kernel
// exports under /sys/firmware/dmi/tables.
#pragma once
#include <memory>
#include <string>

#include "platform/physical_memory.h"

// The backend Memory() uses, with other paths for tests. It reads the BIOS
// area and any range through /dev/mem. Where /dev/mem is refused, or its F
// segment holds no "_SM_" anchor (UEFI machines), it presents the exported
// tables instead: the F segment holds a "_SM_" entry point (an SMBIOS 3 entry
// point is turned into an equivalent one) and the structure table lies at the
// address that entry point gives.
std::unique_ptr<PhysicalMemory> MakeLinuxPhysicalMemory(std::string devMemPath,
                                                        std::string dmiTablesDir);
