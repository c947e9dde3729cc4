// Where a load reads the SEL from: the BMC, or a stand-in in tests.
#pragma once
#include <cstdint>
#include <utility>

#include "base/error_codes.h"
#include "ipmi/sel_record.h"
#include "sel/sdr_load.h"

class SelSource {
 public:
  virtual ~SelSource() = default;
  // The SEL information; 0 or the SEL command's failure code.
  virtual ErrorCode ReadInfo(SelInfo* info) = 0;
  // The record `recordId` (0: the first) and the id after it (FFFFh after
  // the last); *nextId is 0 on the first read, which accepts whatever record
  // answers, and the id the previous read gave after. 0 or the failure code.
  virtual ErrorCode ReadEntry(uint16_t recordId, uint16_t* nextId, SelRecord* record) = 0;
  // The sensors of the SDR repository, once per load; a source without one
  // leaves *out empty and says nothing. `stop` as the load's.
  virtual void ReadSensors(SensorLoad* out, const SdrStop& stop) {
    (void)out;
    (void)stop;
  }
};

class Bmc;

// The SEL commands on a BMC; a source without one has no interface.
class BmcSelSource final : public SelSource {
 public:
  explicit BmcSelSource(Bmc* bmc, SdrOptions sdr = {}) : bmc_(bmc), sdr_(std::move(sdr)) {}
  explicit BmcSelSource(Bmc& bmc, SdrOptions sdr = {}) : bmc_(&bmc), sdr_(std::move(sdr)) {}
  ErrorCode ReadInfo(SelInfo* info) override;
  ErrorCode ReadEntry(uint16_t recordId, uint16_t* nextId, SelRecord* record) override;
  void ReadSensors(SensorLoad* out, const SdrStop& stop) override;

 private:
  Bmc* bmc_;
  SdrOptions sdr_;
};
