#include <cstring>

#include "ipmi/sel_commands.h"
#include "sel/sel_source.h"

ErrorCode BmcSelSource::ReadInfo(SelInfo* info) {
  IpmiResponse response{};
  return SelReadInfo(info, response);
}

ErrorCode BmcSelSource::ReadEntry(uint16_t recordId, uint16_t* nextId, SelRecord* record) {
  IpmiResponse response{};
  const ErrorCode result = SelReadEntry(response, recordId, nextId);
  if (result == kOk) std::memcpy(record->bytes, response.data + 2, kSelRecordSize);
  return result;
}
