// The SEL commands and the bridge on top of a system interface whose every
// register read comes from the input (kcs_fuzz, ssif_fuzz). Each exchange is
// recorded, and what the commands accept is checked against it: no result
// of success from an answer with an error code or of the wrong length.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>

#include "ipmi/system_interface.h"

// Every time-out of the transports passes within a few dozen reads with
// this poll step; the seed maker records on a clock of the same step.
inline constexpr uint64_t kFuzzPollStepMs = 250;

// The commands, their checks and the load over `interface`, on the ports,
// memory and clock installed.
void RunSelCommands(std::unique_ptr<SystemInterface> interface);
// The same with the ports answering from the input.
void FuzzSelCommands(std::unique_ptr<SystemInterface> interface, const uint8_t* data, size_t size);
