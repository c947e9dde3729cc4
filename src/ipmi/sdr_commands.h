// The sensor data record (SDR) repository commands: Get SDR Repository
// Info, Reserve SDR Repository and Get SDR with partial reads, and the BMC's
// identity (Get Device ID, Get Device GUID) that names a copy of the
// repository.
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "ipmi/bmc.h"

inline constexpr uint32_t kSdrInfoSize = 14;
inline constexpr uint32_t kSdrHeaderSize = 5;  // record id, version, type, length of the rest
inline constexpr uint32_t kSdrPieceSize = 16;  // bytes one partial read asks for
inline constexpr uint16_t kSdrFirstRecord = 0x0000;
inline constexpr uint16_t kSdrLastRecord = 0xFFFF;
// A record whose reservation is lost this often while it is read is given
// up, and with it the repository.
inline constexpr int kSdrRestartLimit = 4;
// More reads than a 16-bit chain of ids holds: the chain runs in a circle.
inline constexpr uint32_t kSdrMaxRecords = 0xFFFF;

struct SdrRepositoryInfo {
  uint8_t version = 0;
  uint16_t recordCount = 0;
  uint16_t freeSpace = 0;
  uint32_t lastAddTime = 0;
  uint32_t lastEraseTime = 0;
  uint8_t operationSupport = 0;
};

// Why the repository could not be read: the command that failed and how.
enum class SdrStatus : uint8_t {
  Ok,
  Empty,      // the repository holds no record
  Failed,     // the exchange did not get through
  Refused,    // an error completion code
  BadAnswer,  // data of the wrong length, or a record that does not fit its header
  Changing,   // the reservation kept being lost while a record was read
  Stopped,    // asked to stop: the read took too long, or the operator cancelled
};

struct SdrFailure {
  SdrStatus status = SdrStatus::Ok;
  uint8_t cmd = 0;
  uint8_t completionCode = 0;
  uint32_t length = 0;  // data bytes of a bad answer
};

// What names this BMC's repository apart from another's.
struct BmcIdentity {
  uint8_t deviceId = 0;
  uint8_t deviceRevision = 0;
  uint32_t manufacturer = 0;  // 20-bit IANA number
  uint16_t product = 0;
  bool hasGuid = false;
  std::array<uint8_t, 16> guid{};
};

// The one raw record as read, header included.
using SdrBytes = std::vector<uint8_t>;

// How a repository's records are read: the reservation, and whether
// records come in pieces (once the BMC or the transport cannot give a whole
// record in one answer, every further record is read in pieces).
struct SdrReadState {
  uint16_t reservation = 0;
  bool pieces = false;
  uint32_t requests = 0;  // Get SDR requests sent
};

bool SdrReadRepositoryInfo(Bmc& bmc, SdrRepositoryInfo* info, SdrFailure* failure);
// A BMC that does not know the command (C1h) leaves reservation 0 and
// succeeds: reads at offset 0 need none.
bool SdrReserve(Bmc& bmc, uint16_t* reservation, SdrFailure* failure);
// One whole record into *record and the id of the next into *nextId. First
// the whole record in one answer; on CAh, an answer that overflows the
// transport or one cut short by it, in kSdrPieceSize pieces after the
// header. C5h (reservation lost) reserves again and restarts the record, at
// most kSdrRestartLimit times.
bool SdrReadRecord(Bmc& bmc, SdrReadState& state, uint16_t recordId, uint16_t* nextId, SdrBytes* record,
                   SdrFailure* failure);
// Asked before every record: true ends the read (SdrStatus::Stopped).
using SdrStop = std::function<bool()>;

// Every record along the chain from the first to FFFFh.
bool SdrReadAll(Bmc& bmc, std::vector<SdrBytes>* records, SdrFailure* failure, SdrReadState* stateOut = nullptr,
                const SdrStop& stop = {});
// Get Device ID, then Get Device GUID where the BMC has one.
bool BmcReadIdentity(Bmc& bmc, BmcIdentity* identity, SdrFailure* failure);
