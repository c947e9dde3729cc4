// The machine file: one directive a line describing a simulated server.
// '#' starts a comment; numbers are hexadecimal without prefix unless noted.
//
//   interface kcs|ssif|none        default kcs
//   ipmi-version <byte>            Get Device ID data byte 4; default 51
//   sel-version <byte>             default 51
//   sel-free <decimal>             free bytes Get SEL Info reports; default 8192
//   sel-add-time <u32>             default FFFFFFFF
//   sel-erase-time <u32>           default FFFFFFFF
//   erase-polls <decimal>          erase-status requests answered "in progress"
//   cpu "<socket designation>"     one SMBIOS processor structure, in order
//   dimm "<device>" "<bank>"       one SMBIOS memory device structure, in order
//   sel <16 bytes>                 one SEL record in chain order; its id is bytes 0-1
//   sdr <bytes>                    one whole SDR record in chain order, header included
//                                  (id, version, type, length of the rest, body)
//   sdr-max-read <decimal>         the most record bytes one Get SDR answers; a
//                                  longer ask is answered CAh (default: no limit)
//   sdr-add-time <u32>             SDR repository's last addition; default: a time
//                                  drawn from the sdr lines, so that other lines
//                                  read as a changed repository
//   sdr-erase-time <u32>           SDR repository's last erase; default 65530000
//   sel-add-after <ms> <16 bytes>  the record is added (Add SEL Entry: the BMC gives
//                                  its id) once <ms> milliseconds of real time have
//                                  passed since the machine started (decimal)
//   sel-clear-after <ms>           the SEL is erased then (decimal)
//   sel-wrap                       a full SEL drops its oldest record for a new one
//
// Faults:
//   fault stuck                    the BMC never takes a byte: every wait times out
//   fault cc <cmd> <code>          <cmd> answers completion code <code> and no data
//   fault cc-with-data <cmd> <code>  <cmd> answers its usual data under <code>
//   fault wrong-cmd <cmd> <other>  the answer to <cmd> names command <other>
//   fault short <cmd>              the answer to <cmd> loses its last data byte
//   fault entry-mismatch <id> <n>  Get SEL Entry for <id> answers the following
//                                  record <n> times first
//   fault add-during-read <n> <k>  once <n> Get SEL Entry requests are answered,
//                                  <k> new records arrive (both decimal)
//   fault clear-during-read <n>    once <n> Get SEL Entry requests are answered,
//                                  the SEL is erased (decimal)
//   fault sdr-reservation-lost <n>  once <n> Get SDR requests are answered, the
//                                  SDR reservation is cancelled (decimal)
//   fault silent <n> <ms>          once the BMC has taken request <n>, it takes and
//                                  gives no byte for <ms> milliseconds (the answer
//                                  to <n> waits too), then works again (decimal)
#pragma once
#include <array>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

enum class SimInterface : uint8_t { None, Kcs, Ssif };

// A change of the SEL at a time of the real clock, counted from the start of
// the simulated machine.
struct TimedSelChange {
  uint32_t afterMs = 0;
  bool clear = false;                 // else: add `record`
  std::array<uint8_t, 16> record{};  // its id bytes are the BMC's to give
};

struct MachineSpec {
  SimInterface interface = SimInterface::Kcs;
  uint8_t ipmiVersion = 0x51;
  uint8_t selVersion = 0x51;
  uint32_t selFree = 8192;
  uint32_t selAddTime = 0xFFFFFFFF;
  uint32_t selEraseTime = 0xFFFFFFFF;
  uint32_t erasePolls = 0;
  std::vector<std::string> cpus;                           // socket designations
  std::vector<std::pair<std::string, std::string>> dimms;  // device, bank locator
  std::vector<std::array<uint8_t, 16>> records;            // chain order
  // The SDR repository: whole records, chain order.
  std::vector<std::vector<uint8_t>> sdrRecords;
  uint32_t sdrMaxRead = 0;  // 0: no limit
  uint32_t sdrAddTime = 0;  // 0: drawn from the records
  uint32_t sdrEraseTime = 0x65530000;
  uint32_t sdrReservationLostAfter = 0;  // Get SDR answers (0: never)
  std::vector<TimedSelChange> timedChanges;                // by afterMs, then file order
  bool selWrap = false;
  // Faults.
  bool stuck = false;
  std::map<uint8_t, uint8_t> completionCodeFaults;   // cmd -> completion code
  std::map<uint8_t, uint8_t> wrongCommandFaults;     // cmd -> command named in the answer
  std::set<uint8_t> shortFaults;                     // cmd
  std::map<uint16_t, uint32_t> entryMismatchFaults;  // record id -> times
  std::map<uint8_t, uint8_t> completionCodeWithDataFaults;  // cmd -> completion code
  // Changes of the SEL during a read: after this many Get SEL Entry answers
  // (0: never).
  uint32_t addDuringReadAfter = 0;
  uint32_t addDuringReadCount = 0;
  uint32_t clearDuringReadAfter = 0;
  // A BMC that stops once it has taken this many requests (0: never), for
  // silentMs milliseconds.
  uint32_t silentAfter = 0;
  uint32_t silentMs = 0;
};

inline constexpr size_t kMachineStringMax = 64;
inline constexpr size_t kMachineCpuMax = 64;
inline constexpr size_t kMachineDimmMax = 256;
inline constexpr size_t kMachineRecordMax = 0xFFFD;
inline constexpr size_t kMachineSdrMax = 0xFFFD;
inline constexpr size_t kMachineTimedMax = 0xFFFD;

// Parses the whole text; on failure returns false with "NAME:LINE: problem"
// in *error and leaves *out untouched.
bool MachineParse(std::string_view text, const std::string& name, MachineSpec* out, std::string* error);
