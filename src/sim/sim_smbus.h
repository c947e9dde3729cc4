// An ICH-style SMBus host controller with an SSIF BMC at address 42h.
// Block transfers go byte by byte: each byte-done bit is raised on the status
// read after the host has cleared the previous one.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

class SimBmc;

struct SimSsifKnobs {
  int failReads = 0;       // the next reads are not acknowledged (device error)
  int announceCount = -1;  // when >= 0, the byte count announced by reads
};

class SimSmbus {
 public:
  SimSmbus(SimBmc& bmc, bool stuck) : bmc_(bmc), stuck_(stuck) {}

  uint8_t In(uint16_t offset);
  void Out(uint16_t offset, uint8_t value);
  SimSsifKnobs& knobs() { return knobs_; }
  // A stuck controller stays busy: no transfer starts or ends.
  void SetStuck(bool stuck) { stuck_ = stuck; }

 private:
  enum class Phase : uint8_t { Idle, Writing, Reading };
  void Start();
  void Finish(uint8_t bits);
  void Advance();  // the host cleared byte-done

  SimBmc& bmc_;
  bool stuck_;
  SimSsifKnobs knobs_;
  uint8_t status_ = 0;
  uint8_t control_ = 0;
  uint8_t command_ = 0;
  uint8_t address_ = 0;
  uint8_t data0_ = 0;
  uint8_t block_ = 0;
  Phase phase_ = Phase::Idle;
  bool byteDonePending_ = false;
  size_t count_ = 0;
  size_t index_ = 0;
  std::vector<uint8_t> bytes_;     // the block being moved
  std::vector<uint8_t> response_;  // the BMC's answer waiting to be read
};
