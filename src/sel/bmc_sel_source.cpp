#include "ipmi/bmc.h"
#include "ipmi/sel_commands.h"
#include "sel/sel_source.h"

namespace {
// A source without a BMC reads as a BMC without an interface.
Bmc& Or(Bmc* bmc) {
  static Bmc none;
  return bmc ? *bmc : none;
}
}  // namespace

ErrorCode BmcSelSource::ReadInfo(SelInfo* info) { return SelErrorCode(SelReadInfo(Or(bmc_), info)); }

ErrorCode BmcSelSource::ReadEntry(uint16_t recordId, uint16_t* nextId, SelRecord* record) {
  return SelErrorCode(SelReadEntry(Or(bmc_), recordId, nextId, record));
}

void BmcSelSource::ReadSensors(SensorLoad* out, const SdrStop& stop) {
  if (bmc_) ReadBmcSensors(*bmc_, sdr_, out, stop);
}
