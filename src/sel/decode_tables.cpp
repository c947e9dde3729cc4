/*
 * Translates the numeric codes of system event records into string numbers. Each table is a
 * compile-time list of rows, a string number with the lowest and highest code it stands for, and
 * the functions at the end hand out the table that fits a sensor type, event type or message
 * revision. Callers first cut the code out of the record, by shift or mask where it is only part
 * of a byte, then search the table they were given. A code without a row, or an empty table, means
 * there is no text for it. Nothing here changes at run time, so calls may come in any order.
 */
#include "sel/decode_tables.h"

#include <array>

#include "res/string_ids.h"

namespace {

// Generator system software ids (generator id byte 1 >> 1).
constexpr RangeText kSoftwareIds[] = {
    {S::GeneratorBios, 0x00, 0x0F},           {S::GeneratorSmiHandler, 0x10, 0x1F},
    {S::GeneratorSystemSoftware, 0x20, 0x2F}, {S::GeneratorOemSoftware, 0x30, 0x3F},
    {S::GeneratorRemoteConsole, 0x40, 0xFF},
};

// Generator IPMB slave addresses (generator id byte 1).
constexpr RangeText kSlaveAddresses[] = {
    {S::GeneratorBmc, 0x20, 0x20},          {S::GeneratorController22, 0x22, 0x22},
    {S::GeneratorHotSwapC0, 0xC0, 0xC0},    {S::GeneratorHotSwapC2, 0xC2, 0xC2},
    {S::GeneratorControllerC8, 0xC8, 0xC8}, {S::GeneratorController28, 0x28, 0x28},
};

// Sensor types, event message revision 4 (IPMI 1.5 and 2.0).
constexpr RangeText kSensorTypesIpmi15[] = {
    {S::SensorReserved, 0x00, 0x00},
    {S::SensorTemperature, 0x01, 0x01},
    {S::SensorVoltage, 0x02, 0x02},
    {S::SensorCurrent, 0x03, 0x03},
    {S::SensorFan, 0x04, 0x04},
    {S::SensorPhysicalSecurity, 0x05, 0x05},
    {S::SensorPlatformSecurity, 0x06, 0x06},
    {S::SensorProcessor, 0x07, 0x07},
    {S::SensorPowerSupply, 0x08, 0x08},
    {S::SensorPowerUnit, 0x09, 0x09},
    {S::SensorCoolingDevice, 0x0A, 0x0A},
    {S::SensorOtherUnits, 0x0B, 0x0B},
    {S::SensorMemory, 0x0C, 0x0C},
    {S::SensorDriveSlot, 0x0D, 0x0D},
    {S::SensorPostMemoryResize, 0x0E, 0x0E},
    {S::SensorFirmwareProgress, 0x0F, 0x0F},
    {S::SensorEventLoggingDisabled, 0x10, 0x10},
    {S::SensorWatchdog1, 0x11, 0x11},
    {S::SensorSystemEvent, 0x12, 0x12},
    {S::SensorCriticalInterrupt, 0x13, 0x13},
    {S::SensorButton, 0x14, 0x14},
    {S::SensorModuleBoard, 0x15, 0x15},
    {S::SensorMicrocontroller, 0x16, 0x16},
    {S::SensorAddInCard, 0x17, 0x17},
    {S::SensorChassis, 0x18, 0x18},
    {S::SensorChipSet, 0x19, 0x19},
    {S::SensorOtherFru, 0x1A, 0x1A},
    {S::SensorCable, 0x1B, 0x1B},
    {S::SensorTerminator, 0x1C, 0x1C},
    {S::SensorSystemBoot, 0x1D, 0x1D},
    {S::SensorBootError, 0x1E, 0x1E},
    {S::SensorOsBoot, 0x1F, 0x1F},
    {S::SensorOsStop, 0x20, 0x20},
    {S::SensorSlotConnector, 0x21, 0x21},
    {S::SensorAcpiPowerState, 0x22, 0x22},
    {S::SensorWatchdog2, 0x23, 0x23},
    {S::SensorPlatformAlert, 0x24, 0x24},
    {S::SensorEntityPresence, 0x25, 0x25},
    {S::SensorMonitorAsic, 0x26, 0x26},
    {S::SensorLan, 0x27, 0x27},
    {S::SensorManagementHealth, 0x28, 0x28},
    {S::SensorBattery, 0x29, 0x29},
    {S::SensorSessionAudit, 0x2A, 0x2A},
    {S::SensorVersionChange, 0x2B, 0x2B},
    {S::SensorFruState, 0x2C, 0x2C},
    {S::SensorReservedRange, 0x2D, 0xBF},
    {S::SensorOemRange, 0xC0, 0xFF},
};

// Sensor types, any other event message revision (IPMI 1.0): the same
// 00h-27h, but 0Fh under its IPMI 1.0 name (POST error), and 28h on reserved.
constexpr size_t kSensorTypesShared = 0x28;  // rows 00h-27h of both tables
// Proves at compile time that in the first 40 rows the row index equals the sensor type.
// SensorTypesIpmi10 relies on this when it copies rows by index and replaces the one at 0x0F. A
// row inserted, dropped or swapped below 28h stops the build here; the rows from 28h on are not
// checked, since the older table does not take them over.
static_assert([] {
  // The loop also guards the table's length: with fewer than 40 rows it would index past the end,
  // which is not allowed in a constant expression and so fails to compile.
  for (size_t i = 0; i < kSensorTypesShared; ++i)
    if (kSensorTypesIpmi15[i].lowest != i || kSensorTypesIpmi15[i].highest != i) return false;
  return true;
}());
// Derives the older table from the newer one, so that a text changed in a shared row changes for
// both revisions. The result has 42 rows: 40 copied ones, then one reserved range and one OEM
// range. Sensor type 28h shows the difference: it is management health in the newer table but
// falls into the reserved range here.
constexpr std::array<RangeText, kSensorTypesShared + 2> SensorTypesIpmi10() {
  std::array<RangeText, kSensorTypesShared + 2> table{};
  // Copies types 00h to 27h, each to the index equal to its type.
  for (size_t i = 0; i < kSensorTypesShared; ++i) table[i] = kSensorTypesIpmi15[i];
  // Has to follow the loop, which has just put the firmware progress row at this index; done
  // earlier, the replacement would be overwritten.
  table[0x0F] = {S::SensorPostError, 0x0F, 0x0F};
  // Index 40 is the first row after the shared ones. Its range begins at 28h, right behind the
  // last shared type, and takes in the types 28h to 2Ch that have names of their own in the newer
  // table.
  table[kSensorTypesShared] = {S::SensorReservedRange, 0x28, 0xBF};
  // Continues at C0h where the reserved range stops at BFh, so the finished table has exactly one
  // row for each byte value from 00h to FFh.
  table[kSensorTypesShared + 1] = {S::SensorOemRange, 0xC0, 0xFF};
  return table;
}
// Computed by the compiler and stored as a constant, so it is ready before any code runs and costs
// nothing at start-up.
constexpr auto kSensorTypesIpmi10 = SensorTypesIpmi10();

// Threshold offsets (event/reading type 01h).
constexpr RangeText kThresholds[] = {
    {S::ThresholdLncLow, 0x00, 0x00}, {S::ThresholdLncHigh, 0x01, 0x01},
    {S::ThresholdLcLow, 0x02, 0x02},  {S::ThresholdLcHigh, 0x03, 0x03},
    {S::ThresholdLnrLow, 0x04, 0x04}, {S::ThresholdLnrHigh, 0x05, 0x05},
    {S::ThresholdUncLow, 0x06, 0x06}, {S::ThresholdUncHigh, 0x07, 0x07},
    {S::ThresholdUcLow, 0x08, 0x08},  {S::ThresholdUcHigh, 0x09, 0x09},
    {S::ThresholdUnrLow, 0x0A, 0x0A}, {S::ThresholdUnrHigh, 0x0B, 0x0B},
};

// Generic two-state type 03h (bit 0 of event data 1).
constexpr RangeText kTwoState03[] = {
    {S::StateDeasserted, 0x00, 0x00}, {S::StateAsserted, 0x01, 0x01},
};

// Generic two-state type 04h (bit 0 of event data 1).
constexpr RangeText kTwoState04[] = {
    {S::PredictiveFailureDeasserted, 0x00, 0x00}, {S::PredictiveFailureAsserted, 0x01, 0x01},
};

// Generic two-state type 05h (bit 0 of event data 1).
constexpr RangeText kTwoState05[] = {
    {S::LimitNotExceeded, 0x00, 0x00}, {S::LimitExceeded, 0x01, 0x01},
};

// Generic two-state type 06h (bit 0 of event data 1).
constexpr RangeText kTwoState06[] = {
    {S::PerformanceMet, 0x00, 0x00}, {S::PerformanceLags, 0x01, 0x01},
};

// Generic two-state type 08h (bit 0 of event data 1).
constexpr RangeText kTwoState08[] = {
    {S::DeviceAbsent, 0x00, 0x00}, {S::DevicePresent, 0x01, 0x01},
};

// Generic two-state type 09h (bit 0 of event data 1).
constexpr RangeText kTwoState09[] = {
    {S::DeviceDisabled, 0x00, 0x00}, {S::DeviceEnabled, 0x01, 0x01},
};

// Generic type 02h.
constexpr RangeText kGeneric02[] = {
    {S::UsageIdle, 0x00, 0x00}, {S::UsageActive, 0x01, 0x01}, {S::UsageBusy, 0x02, 0x02},
};

// Generic type 07h.
constexpr RangeText kGeneric07[] = {
    {S::SeverityOk, 0x00, 0x00},
    {S::SeverityNonCriticalFromOk, 0x01, 0x01},
    {S::SeverityCriticalFromLess, 0x02, 0x02},
    {S::SeverityNonRecoverableFromLess, 0x03, 0x03},
    {S::SeverityNonCriticalFromMore, 0x04, 0x04},
    {S::SeverityCriticalFromNonRecoverable, 0x05, 0x05},
    {S::SeverityNonRecoverable, 0x06, 0x06},
    {S::SeverityMonitor, 0x07, 0x07},
    {S::SeverityInformational, 0x08, 0x08},
};

// Generic type 0Ah.
constexpr RangeText kGeneric0A[] = {
    {S::DeviceRunning, 0x00, 0x00},      {S::DeviceInTest, 0x01, 0x01},
    {S::DevicePowerOff, 0x02, 0x02},     {S::DeviceOnLine, 0x03, 0x03},
    {S::DeviceOffLine, 0x04, 0x04},      {S::DeviceOffDuty, 0x05, 0x05},
    {S::DeviceDegraded, 0x06, 0x06},     {S::DevicePowerSave, 0x07, 0x07},
    {S::DeviceInstallError, 0x08, 0x08},
};

// Generic type 0Bh.
constexpr RangeText kGeneric0B[] = {
    {S::RedundancyFull, 0x00, 0x00},
    {S::RedundancyLost, 0x01, 0x01},
    {S::RedundancyDegraded, 0x02, 0x02},
    {S::NonRedundantFromRedundant, 0x03, 0x03},
    {S::NonRedundantFromInsufficient, 0x04, 0x04},
    {S::NonRedundantInsufficient, 0x05, 0x05},
    {S::RedundancyDegradedFromFull, 0x06, 0x06},
    {S::RedundancyDegradedFromNonRedundant, 0x07, 0x07},
};

// Generic type 0Ch.
constexpr RangeText kGeneric0C[] = {
    {S::DevicePowerD0, 0x00, 0x00},
    {S::DevicePowerD1, 0x01, 0x01},
    {S::DevicePowerD2, 0x02, 0x02},
    {S::DevicePowerD3, 0x03, 0x03},
};

// Sensor-specific offsets, sensor type 05h.
constexpr RangeText kSensor05[] = {
    {S::IntrusionChassis, 0x00, 0x00},    {S::IntrusionDriveBay, 0x01, 0x01},
    {S::IntrusionIoCardArea, 0x02, 0x02}, {S::IntrusionProcessorArea, 0x03, 0x03},
    {S::LanLeashLost, 0x04, 0x04},        {S::UnauthorizedDock, 0x05, 0x05},
    {S::IntrusionFanArea, 0x06, 0x06},
};

// Sensor-specific offsets, sensor type 06h.
constexpr RangeText kSensor06[] = {
    {S::SecureModeViolation, 0x00, 0x00},           {S::PasswordViolationUser, 0x01, 0x01},
    {S::PasswordViolationSetup, 0x02, 0x02},        {S::PasswordViolationNetworkBoot, 0x03, 0x03},
    {S::PasswordViolationOtherPreBoot, 0x04, 0x04}, {S::PasswordViolationOutOfBand, 0x05, 0x05},
};

// Sensor-specific offsets, sensor type 07h.
constexpr RangeText kSensor07[] = {
    {S::ProcessorIerr, 0x00, 0x00},
    {S::ProcessorThermalTrip, 0x01, 0x01},
    {S::ProcessorFrb1Bist, 0x02, 0x02},
    {S::ProcessorFrb2Hang, 0x03, 0x03},
    {S::ProcessorFrb3Startup, 0x04, 0x04},
    {S::ProcessorConfigurationError, 0x05, 0x05},
    {S::ProcessorSmbiosUncorrectable, 0x06, 0x06},
    {S::ProcessorPresent, 0x07, 0x07},
    {S::ProcessorDisabled, 0x08, 0x08},
    {S::ProcessorTerminatorPresent, 0x09, 0x09},
    {S::ProcessorThrottled, 0x0A, 0x0A},
    {S::ProcessorMachineCheck, 0x0B, 0x0B},
    {S::ProcessorCorrectableMachineCheck, 0x0C, 0x0C},
};

// Sensor-specific offsets, sensor type 08h.
constexpr RangeText kSensor08[] = {
    {S::PowerSupplyPresent, 0x00, 0x00},
    {S::PowerSupplyFailure, 0x01, 0x01},
    {S::PowerSupplyPredictiveFailure, 0x02, 0x02},
    {S::PowerSupplyInputLost, 0x03, 0x03},
    {S::PowerSupplyInputLostOrOutOfRange, 0x04, 0x04},
    {S::PowerSupplyInputOutOfRange, 0x05, 0x05},
    {S::PowerSupplyConfigurationError, 0x06, 0x06},
    {S::PowerSupplyInactive, 0x07, 0x07},
};

// Sensor-specific offsets, sensor type 09h.
constexpr RangeText kSensor09[] = {
    {S::PowerUnitOff, 0x00, 0x00},       {S::PowerUnitCycle, 0x01, 0x01},
    {S::PowerUnit240VaDown, 0x02, 0x02}, {S::PowerUnitInterlockDown, 0x03, 0x03},
    {S::PowerUnitAcLost, 0x04, 0x04},    {S::PowerUnitSoftControlFailure, 0x05, 0x05},
    {S::PowerUnitFailure, 0x06, 0x06},   {S::PowerUnitPredictiveFailure, 0x07, 0x07},
};

// Sensor-specific offsets, sensor type 0Ch.
constexpr RangeText kSensor0C[] = {
    {S::MemoryCorrectableEcc, 0x00, 0x00}, {S::MemoryUncorrectableEcc, 0x01, 0x01},
    {S::MemoryParityError, 0x02, 0x02},    {S::MemoryScrubFailed, 0x03, 0x03},
    {S::MemoryDeviceDisabled, 0x04, 0x04}, {S::MemoryEccLoggingLimit, 0x05, 0x05},
    {S::MemoryPresent, 0x06, 0x06},        {S::MemoryConfigurationError, 0x07, 0x07},
    {S::MemorySpare, 0x08, 0x08},          {S::MemoryThrottled, 0x09, 0x09},
    {S::MemoryCriticalOvertemperature, 0x0A, 0x0A},
};

// Sensor-specific offsets, sensor type 0Fh.
constexpr RangeText kSensor0F[] = {
    {S::FirmwareErrorEvent, 0x00, 0x00},
    {S::FirmwareHangEvent, 0x01, 0x01},
    {S::FirmwareProgressEvent, 0x02, 0x02},
};

// Sensor-specific offsets, sensor type 10h.
constexpr RangeText kSensor10[] = {
    {S::LoggingMemoryErrorsDisabled, 0x00, 0x00},
    {S::LoggingEventTypeDisabled, 0x01, 0x01},
    {S::LogAreaCleared, 0x02, 0x02},
    {S::LoggingAllDisabled, 0x03, 0x03},
    {S::SelFull, 0x04, 0x04},
    {S::SelAlmostFull, 0x05, 0x05},
    {S::LoggingMachineCheckDisabled, 0x06, 0x06},
};

// Sensor-specific offsets, sensor type 11h.
constexpr RangeText kSensor11[] = {
    {S::Watchdog1BiosReset, 0x00, 0x00},    {S::Watchdog1OsReset, 0x01, 0x01},
    {S::Watchdog1OsShutDown, 0x02, 0x02},   {S::Watchdog1OsPowerDown, 0x03, 0x03},
    {S::Watchdog1OsPowerCycle, 0x04, 0x04}, {S::Watchdog1OsNmi, 0x05, 0x05},
    {S::Watchdog1OsExpired, 0x06, 0x06},    {S::Watchdog1OsPreTimeout, 0x07, 0x07},
};

// Sensor-specific offsets, sensor type 12h.
constexpr RangeText kSensor12[] = {
    {S::SystemReconfigured, 0x00, 0x00},
    {S::OemSystemBootEvent, 0x01, 0x01},
    {S::UndeterminedHardwareFailure, 0x02, 0x02},
    {S::AuxiliaryLogEntry, 0x03, 0x03},
    {S::PefAction, 0x04, 0x04},
    {S::TimestampClockSync, 0x05, 0x05},
};

// Sensor-specific offsets, sensor type 13h.
constexpr RangeText kSensor13[] = {
    {S::FrontPanelNmi, 0x00, 0x00},
    {S::BusTimeout, 0x01, 0x01},
    {S::IoChannelCheckNmi, 0x02, 0x02},
    {S::SoftwareNmi, 0x03, 0x03},
    {S::PciPerr, 0x04, 0x04},
    {S::PciSerr, 0x05, 0x05},
    {S::EisaFailSafeTimeout, 0x06, 0x06},
    {S::BusCorrectableError, 0x07, 0x07},
    {S::BusUncorrectableError, 0x08, 0x08},
    {S::FatalNmi, 0x09, 0x09},
    {S::BusFatalError, 0x0A, 0x0A},
    {S::BusDegraded, 0x0B, 0x0B},
};

// Sensor-specific offsets, sensor type 14h.
constexpr RangeText kSensor14[] = {
    {S::PowerButtonPressed, 0x00, 0x00},
    {S::SleepButtonPressed, 0x01, 0x01},
    {S::ResetButtonPressed, 0x02, 0x02},
    {S::FruLatchOpen, 0x03, 0x03},
    {S::FruServiceRequest, 0x04, 0x04},
};

// Sensor-specific offsets, sensor type 1Dh.
constexpr RangeText kSensor1D[] = {
    {S::BootOnPowerUp, 0x00, 0x00},    {S::BootOnHardReset, 0x01, 0x01},
    {S::BootOnWarmReset, 0x02, 0x02},  {S::BootPxeRequested, 0x03, 0x03},
    {S::BootToDiagnostic, 0x04, 0x04}, {S::BootOsHardReset, 0x05, 0x05},
    {S::BootOsWarmReset, 0x06, 0x06},  {S::SystemRestart, 0x07, 0x07},
};

// Sensor-specific offsets, sensor type 1Eh.
constexpr RangeText kSensor1E[] = {
    {S::BootErrorNoMedia, 0x00, 0x00},          {S::BootErrorDisketteLeft, 0x01, 0x01},
    {S::BootErrorNoPxeServer, 0x02, 0x02},      {S::BootErrorInvalidSector, 0x03, 0x03},
    {S::BootErrorSelectionTimeout, 0x04, 0x04},
};

// Sensor-specific offsets, sensor type 1Fh.
constexpr RangeText kSensor1F[] = {
    {S::OsBootDriveA, 0x00, 0x00},
    {S::OsBootDriveC, 0x01, 0x01},
    {S::OsBootPxe, 0x02, 0x02},
    {S::OsBootDiagnostic, 0x03, 0x03},
    {S::OsBootCdRom, 0x04, 0x04},
    {S::OsBootRom, 0x05, 0x05},
    {S::OsBootDeviceUnspecified, 0x06, 0x06},
    {S::OsInstallStarted, 0x07, 0x07},
    {S::OsInstallCompleted, 0x08, 0x08},
    {S::OsInstallAborted, 0x09, 0x09},
    {S::OsInstallFailed, 0x0A, 0x0A},
};

// Sensor-specific offsets, sensor type 20h.
constexpr RangeText kSensor20[] = {
    {S::OsStopDuringLoad, 0x00, 0x00},   {S::OsStopRunTime, 0x01, 0x01},
    {S::OsGracefulStop, 0x02, 0x02},     {S::OsGracefulShutdown, 0x03, 0x03},
    {S::PefSoftShutdown, 0x04, 0x04},    {S::AgentNotResponding, 0x05, 0x05},
};

// Sensor-specific offsets, sensor type 21h.
constexpr RangeText kSensor21[] = {
    {S::SlotFault, 0x00, 0x00},           {S::SlotIdentify, 0x01, 0x01},
    {S::SlotDeviceInstalled, 0x02, 0x02}, {S::SlotReadyForInstallation, 0x03, 0x03},
    {S::SlotReadyForRemoval, 0x04, 0x04}, {S::SlotPowerOff, 0x05, 0x05},
    {S::SlotRemovalRequest, 0x06, 0x06},  {S::SlotInterlock, 0x07, 0x07},
    {S::SlotDisabled, 0x08, 0x08},        {S::SlotSpareDevice, 0x09, 0x09},
};

// Sensor-specific offsets, sensor type 22h.
constexpr RangeText kSensor22[] = {
    {S::AcpiS0Working, 0x00, 0x00},        {S::AcpiS1Sleeping, 0x01, 0x01},
    {S::AcpiS2Sleeping, 0x02, 0x02},       {S::AcpiS3Sleeping, 0x03, 0x03},
    {S::AcpiS4Suspend, 0x04, 0x04},        {S::AcpiS5SoftOff, 0x05, 0x05},
    {S::AcpiS4S5Undetermined, 0x06, 0x06}, {S::AcpiG3MechanicalOff, 0x07, 0x07},
    {S::AcpiS1S2S3Sleeping, 0x08, 0x08},   {S::AcpiG1Sleeping, 0x09, 0x09},
    {S::AcpiS5Override, 0x0A, 0x0A},       {S::AcpiLegacyOn, 0x0B, 0x0B},
    {S::AcpiLegacyOff, 0x0C, 0x0C},        {S::AcpiUnknownState, 0x0E, 0x0E},
};

// Sensor-specific offsets, sensor type 23h.
constexpr RangeText kSensor23[] = {
    {S::Watchdog2Expired, 0x00, 0x00},   {S::Watchdog2HardReset, 0x01, 0x01},
    {S::Watchdog2PowerDown, 0x02, 0x02}, {S::Watchdog2PowerCycle, 0x03, 0x03},
    {S::Watchdog2Reserved, 0x04, 0x07},  {S::Watchdog2Interrupt, 0x08, 0x08},
};

// Sensor-specific offsets, sensor type 24h.
constexpr RangeText kSensor24[] = {
    {S::AlertPage, 0x00, 0x00},
    {S::AlertLan, 0x01, 0x01},
    {S::AlertPlatformEventTrap, 0x02, 0x02},
    {S::AlertSnmpTrap, 0x03, 0x03},
};

// Sensor-specific offsets, sensor type 25h.
constexpr RangeText kSensor25[] = {
    {S::EntityPresent, 0x00, 0x00}, {S::EntityAbsent, 0x01, 0x01}, {S::EntityDisabled, 0x02, 0x02},
};

// Sensor-specific offsets, sensor type 27h.
constexpr RangeText kSensor27[] = {
    {S::LanHeartbeatLost, 0x00, 0x00}, {S::LanHeartbeat, 0x01, 0x01},
};

// Sensor-specific offsets, sensor type 28h.
constexpr RangeText kSensor28[] = {
    {S::SensorAccessDegraded, 0x00, 0x00},
    {S::ControllerAccessDegraded, 0x01, 0x01},
    {S::ControllerOffLine, 0x02, 0x02},
    {S::ControllerUnavailable, 0x03, 0x03},
    {S::SensorFailure, 0x04, 0x04},
    {S::FruFailure, 0x05, 0x05},
};

// Sensor-specific offsets, sensor type 29h.
constexpr RangeText kSensor29[] = {
    {S::BatteryLow, 0x00, 0x00}, {S::BatteryFailed, 0x01, 0x01}, {S::BatteryPresent, 0x02, 0x02},
};

// Sensor-specific offsets, sensor type 0Dh.
constexpr RangeText kSensor0D[] = {
    {S::DriveSlotPresent, 0x00, 0x00},          {S::DriveSlotFault, 0x01, 0x01},
    {S::DriveSlotPredictiveFailure, 0x02, 0x02}, {S::DriveSlotHotSpare, 0x03, 0x03},
    {S::DriveSlotConsistencyCheck, 0x04, 0x04}, {S::DriveSlotInCriticalArray, 0x05, 0x05},
    {S::DriveSlotInFailedArray, 0x06, 0x06},    {S::DriveSlotRebuild, 0x07, 0x07},
    {S::DriveSlotRebuildAborted, 0x08, 0x08},
};

// Sensor-specific offsets, sensor type 19h.
constexpr RangeText kSensor19[] = {
    {S::ChipsetSoftPowerControlFailure, 0x00, 0x00},
    {S::ChipsetThermalTrip, 0x01, 0x01},
};

// Chipset soft power control failure: the power state at the time of the
// request (event data 3), 00h-0Ch the ACPI power states and 0Dh unknown. The
// requested state (event data 2) is one of the same states but for 0Dh,
// which is reserved there.
constexpr RangeText kChipsetStatesAtRequest[] = {
    {S::AcpiS0Working, 0x00, 0x00},        {S::AcpiS1Sleeping, 0x01, 0x01},
    {S::AcpiS2Sleeping, 0x02, 0x02},       {S::AcpiS3Sleeping, 0x03, 0x03},
    {S::AcpiS4Suspend, 0x04, 0x04},        {S::AcpiS5SoftOff, 0x05, 0x05},
    {S::AcpiS4S5Undetermined, 0x06, 0x06}, {S::AcpiG3MechanicalOff, 0x07, 0x07},
    {S::AcpiS1S2S3Sleeping, 0x08, 0x08},   {S::AcpiG1Sleeping, 0x09, 0x09},
    {S::AcpiS5Override, 0x0A, 0x0A},       {S::AcpiLegacyOn, 0x0B, 0x0B},
    {S::AcpiLegacyOff, 0x0C, 0x0C},        {S::ChipsetStateUnknown, 0x0D, 0x0D},
};

// Sensor-specific offsets, sensor type 1Bh.
constexpr RangeText kSensor1B[] = {
    {S::CableConnected, 0x00, 0x00},
    {S::CableConfigurationError, 0x01, 0x01},
};

// Sensor-specific offsets, sensor type 2Ah.
constexpr RangeText kSensor2A[] = {
    {S::SessionActivated, 0x00, 0x00},
    {S::SessionDeactivated, 0x01, 0x01},
    {S::SessionInvalidLogin, 0x02, 0x02},
    {S::SessionUserDisabled, 0x03, 0x03},
};

// Sensor-specific offsets, sensor type 2Bh.
constexpr RangeText kSensor2B[] = {
    {S::VersionHardwareChange, 0x00, 0x00},
    {S::VersionFirmwareChange, 0x01, 0x01},
    {S::VersionHardwareIncompatible, 0x02, 0x02},
    {S::VersionFirmwareIncompatible, 0x03, 0x03},
    {S::VersionHardwareUnsupported, 0x04, 0x04},
    {S::VersionFirmwareUnsupported, 0x05, 0x05},
    {S::VersionHardwareChangeSuccessful, 0x06, 0x06},
    {S::VersionFirmwareChangeSuccessful, 0x07, 0x07},
};

// Sensor-specific offsets, sensor type 2Ch; also the previous state of a
// FRU state change.
constexpr RangeText kSensor2C[] = {
    {S::FruNotInstalled, 0x00, 0x00},
    {S::FruInactive, 0x01, 0x01},
    {S::FruActivationRequested, 0x02, 0x02},
    {S::FruActivationInProgress, 0x03, 0x03},
    {S::FruActive, 0x04, 0x04},
    {S::FruDeactivationRequested, 0x05, 0x05},
    {S::FruDeactivationInProgress, 0x06, 0x06},
    {S::FruCommunicationLost, 0x07, 0x07},
};

// Session deactivation cause (session audit, event data 3 bits 5:4); 0 is
// unspecified and names nothing.
constexpr RangeText kSessionDeactivations[] = {
    {S::SessionClosedByCommand, 0x01, 0x01},
    {S::SessionTimedOut, 0x02, 0x02},
    {S::SessionClosedByConfiguration, 0x03, 0x03},
};

// Version change type (version change, event data 2).
constexpr RangeText kVersionChangeTypes[] = {
    {S::ChangeTypeUnspecified, 0x00, 0x00},
    {S::ChangeTypeDeviceId, 0x01, 0x01},
    {S::ChangeTypeFirmwareRevision, 0x02, 0x02},
    {S::ChangeTypeDeviceRevision, 0x03, 0x03},
    {S::ChangeTypeManufacturerId, 0x04, 0x04},
    {S::ChangeTypeIpmiVersion, 0x05, 0x05},
    {S::ChangeTypeAuxiliaryFirmware, 0x06, 0x06},
    {S::ChangeTypeBootBlock, 0x07, 0x07},
    {S::ChangeTypeOtherControllerFirmware, 0x08, 0x08},
    {S::ChangeTypeSystemFirmware, 0x09, 0x09},
    {S::ChangeTypeSmbios, 0x0A, 0x0A},
    {S::ChangeTypeOperatingSystem, 0x0B, 0x0B},
    {S::ChangeTypeOsLoader, 0x0C, 0x0C},
    {S::ChangeTypeServicePartition, 0x0D, 0x0D},
    {S::ChangeTypeManagementAgent, 0x0E, 0x0E},
    {S::ChangeTypeManagementApplication, 0x0F, 0x0F},
    {S::ChangeTypeManagementMiddleware, 0x10, 0x10},
    {S::ChangeTypeProgrammableHardware, 0x11, 0x11},
    {S::ChangeTypeFruModule, 0x12, 0x12},
    {S::ChangeTypeFruComponent, 0x13, 0x13},
    {S::ChangeTypeFruEquivalent, 0x14, 0x14},
    {S::ChangeTypeFruNewer, 0x15, 0x15},
    {S::ChangeTypeFruOlder, 0x16, 0x16},
    {S::ChangeTypeFruConfiguration, 0x17, 0x17},
};

// Cause of a FRU state change (FRU state, event data 2 bits 7:4).
constexpr RangeText kFruStateCauses[] = {
    {S::FruCauseNormal, 0x0, 0x0},
    {S::FruCauseExternalSoftware, 0x1, 0x1},
    {S::FruCauseHandle, 0x2, 0x2},
    {S::FruCausePushButton, 0x3, 0x3},
    {S::FruCauseProgrammatic, 0x4, 0x4},
    {S::FruCauseCommunicationLost, 0x5, 0x5},
    {S::FruCauseLocalFailure, 0x6, 0x6},
    {S::FruCauseExtraction, 0x7, 0x7},
    {S::FruCauseOperator, 0x8, 0x8},
    {S::FruCauseIpmbAddress, 0x9, 0x9},
    {S::FruCauseUnexpectedDeactivation, 0xA, 0xA},
    {S::FruCauseUnknown, 0xF, 0xF},
};

// Firmware error codes (event data 2).
constexpr RangeText kFirmwareErrors[] = {
    {S::FirmwareErrorUnspecified, 0x00, 0x00},    {S::FirmwareErrorNoMemory, 0x01, 0x01},
    {S::FirmwareErrorNoUsableMemory, 0x02, 0x02}, {S::FirmwareErrorHardDisk, 0x03, 0x03},
    {S::FirmwareErrorSystemBoard, 0x04, 0x04},    {S::FirmwareErrorDiskette, 0x05, 0x05},
    {S::FirmwareErrorDiskController, 0x06, 0x06}, {S::FirmwareErrorKeyboard, 0x07, 0x07},
    {S::FirmwareErrorNoBootMedia, 0x08, 0x08},    {S::FirmwareErrorVideoController, 0x09, 0x09},
    {S::FirmwareErrorNoVideo, 0x0A, 0x0A},        {S::FirmwareErrorRomCorruption, 0x0B, 0x0B},
    {S::FirmwareErrorCpuVoltage, 0x0C, 0x0C},     {S::FirmwareErrorCpuSpeed, 0x0D, 0x0D},
    {S::FirmwareErrorReserved, 0x0E, 0x0F},
};

// Firmware progress codes (event data 2).
constexpr RangeText kFirmwareProgress[] = {
    {S::FirmwareProgressUnspecified, 0x00, 0x00},
    {S::FirmwareProgressMemory, 0x01, 0x01},
    {S::FirmwareProgressHardDisk, 0x02, 0x02},
    {S::FirmwareProgressSecondaryProcessor, 0x03, 0x03},
    {S::FirmwareProgressAuthentication, 0x04, 0x04},
    {S::FirmwareProgressSetup, 0x05, 0x05},
    {S::FirmwareProgressUsb, 0x06, 0x06},
    {S::FirmwareProgressPci, 0x07, 0x07},
    {S::FirmwareProgressOptionRom, 0x08, 0x08},
    {S::FirmwareProgressVideo, 0x09, 0x09},
    {S::FirmwareProgressCache, 0x0A, 0x0A},
    {S::FirmwareProgressSmbus, 0x0B, 0x0B},
    {S::FirmwareProgressKeyboardController, 0x0C, 0x0C},
    {S::FirmwareProgressManagementController, 0x0D, 0x0D},
    {S::FirmwareProgressDockAttach, 0x0E, 0x0E},
    {S::FirmwareProgressDockEnable, 0x0F, 0x0F},
    {S::FirmwareProgressDockEject, 0x10, 0x10},
    {S::FirmwareProgressDockDisable, 0x11, 0x11},
    {S::FirmwareProgressWakeVector, 0x12, 0x12},
    {S::FirmwareProgressOsBoot, 0x13, 0x13},
    {S::FirmwareProgressBaseboard, 0x14, 0x14},
    {S::FirmwareProgressReserved, 0x15, 0x15},
    {S::FirmwareProgressFloppy, 0x16, 0x16},
    {S::FirmwareProgressKeyboardTest, 0x17, 0x17},
    {S::FirmwareProgressPointingDevice, 0x18, 0x18},
    {S::FirmwareProgressPrimaryProcessor, 0x19, 0x19},
    {S::FirmwareProgressReserved, 0x1A, 0xFF},
};

// Clock change, event data 2 high nibble.
constexpr RangeText kClockChangeHigh[] = {
    {S::AuxLogEntryAdded, 0x00, 0x00},   {S::AuxLogEntryNotMappable, 0x01, 0x01},
    {S::AuxLogEntryWithSel, 0x02, 0x02}, {S::AuxLogCleared, 0x03, 0x03},
    {S::AuxLogDisabled, 0x04, 0x04},
};

// Clock change, event data 2 low nibble.
constexpr RangeText kClockChangeLow[] = {
    {S::AuxLogMca, 0x00, 0x00}, {S::AuxLogOem1, 0x01, 0x01}, {S::AuxLogOem2, 0x02, 0x02},
};

// PEF actions (event data 2 & 3Fh).
constexpr RangeText kPefActions[] = {
    {S::PefAlert, 0x01, 0x01},     {S::PefPowerOff, 0x02, 0x02},
    {S::PefReset, 0x04, 0x04},     {S::PefPowerCycle, 0x08, 0x08},
    {S::PefOemAction, 0x10, 0x10}, {S::PefDiagnosticInterrupt, 0x20, 0x20},
};

// POST error codes.
constexpr RangeText kPostErrorCodes[] = {
    {S::PostTimerError, 0x0000, 0x0000},
    {S::PostCmosBatteryLow, 0x0003, 0x0003},
    {S::PostCmosSettingsWrong, 0x0004, 0x0004},
    {S::PostCmosChecksumBad, 0x0005, 0x0005},
    {S::PostUnlockKeyboard, 0x0008, 0x0008},
    {S::PostKeyboardNotFound, 0x0009, 0x0009},
    {S::PostKeyboardControllerBat, 0x000A, 0x000A},
    {S::PostCmosMemorySize, 0x000B, 0x000B},
    {S::PostRamTest, 0x000C, 0x000C},
    {S::PostDriveAError, 0x000E, 0x000E},
    {S::PostDriveBError, 0x000F, 0x000F},
    {S::PostFloppyController, 0x0010, 0x0010},
    {S::PostCmosDateTime, 0x0012, 0x0012},
    {S::PostMouseNotFound, 0x0014, 0x0014},
    {S::PostRefreshTimer, 0x0040, 0x0040},
    {S::PostDisplayMemory, 0x0041, 0x0041},
    {S::PostCmosDisplayType, 0x0042, 0x0042},
    {S::PostInsKeyPressed, 0x0043, 0x0043},
    {S::PostDmaController, 0x0044, 0x0044},
    {S::PostDma1, 0x0045, 0x0045},
    {S::PostDma2, 0x0046, 0x0046},
    {S::PostPmmAllocation, 0x0047, 0x0047},
    {S::PostPasswordCheck, 0x0048, 0x0048},
    {S::PostSegmentAllocation, 0x0049, 0x0049},
    {S::PostAdmModule, 0x004A, 0x004A},
    {S::PostLanguageModule, 0x004B, 0x004B},
    {S::PostKeyboardInterface, 0x004C, 0x004C},
    {S::PostPrimaryMasterDisk, 0x004D, 0x004D},
    {S::PostPrimarySlaveDisk, 0x004E, 0x004E},
    {S::PostSecondaryMasterDisk, 0x004F, 0x004F},
    {S::PostSecondarySlaveDisk, 0x0050, 0x0050},
    {S::PostPrimaryMasterAtapi, 0x0055, 0x0055},
    {S::PostPrimarySlaveAtapi, 0x0056, 0x0056},
    {S::PostSecondaryMasterAtapi, 0x0057, 0x0057},
    {S::PostSecondarySlaveAtapi, 0x0058, 0x0058},
    {S::PostThirdMasterDevice, 0x0059, 0x0059},
    {S::PostThirdMasterAtapi, 0x005B, 0x005B},
    {S::PostSmartStatusBad, 0x005D, 0x005D},
    {S::PostPasswordCheck5E, 0x005E, 0x005E},
    {S::PostThermalTrip, 0x0120, 0x0120},
    {S::PostShadowMemory, 0x0146, 0x0146},
    {S::PostProcessorBist, 0x0150, 0x0150},
    {S::PostMicrocodeMissing, 0x0160, 0x0160},
    {S::PostMicrocodeUpdate, 0x0161, 0x0161},
    {S::PostSteppingUnsupported, 0x0180, 0x0180},
    {S::PostProcessorChanged, 0x0181, 0x0181},
    {S::PostCacheSizeMismatch, 0x0192, 0x0192},
    {S::PostSteppingMismatch, 0x0193, 0x0193},
    {S::PostFamilyMismatch, 0x0194, 0x0194},
    {S::PostBusSpeedMismatch, 0x0195, 0x0195},
    {S::PostModelMismatch, 0x0196, 0x0196},
    {S::PostSpeedMismatch, 0x0197, 0x0197},
    {S::PostCmosClearedByJumper, 0x5120, 0x5120},
    {S::PostPasswordClearedByJumper, 0x5121, 0x5121},
    {S::PostCmosCleared, 0x5122, 0x5122},
    {S::PostPortEmulation, 0x8104, 0x8104},
    {S::PostEhciDisabled, 0x8105, 0x8105},
    {S::PostProcessor1Ierr, 0x8110, 0x8110},
    {S::PostProcessor2Ierr, 0x8111, 0x8111},
    {S::PostProcessor1ThermalTrip, 0x8120, 0x8120},
    {S::PostProcessor2ThermalTrip, 0x8121, 0x8121},
    {S::PostProcessor1Disabled, 0x8130, 0x8130},
    {S::PostProcessor2Disabled, 0x8131, 0x8131},
    {S::PostProcessor1Frb3, 0x8140, 0x8140},
    {S::PostProcessor2Frb3, 0x8141, 0x8141},
    {S::PostProcessor1Init, 0x8150, 0x8150},
    {S::PostProcessor2Init, 0x8151, 0x8151},
    {S::PostProcessor1Update, 0x8160, 0x8160},
    {S::PostProcessor2Update, 0x8161, 0x8161},
    {S::PostProcessor1Bist, 0x8170, 0x8170},
    {S::PostProcessor2Bist, 0x8171, 0x8171},
    {S::PostProcessor1Stepping, 0x8180, 0x8180},
    {S::PostProcessor2Stepping, 0x8181, 0x8181},
    {S::PostWatchdogFailed, 0x8190, 0x8190},
    {S::PostOsWatchdogExpired, 0x8198, 0x8198},
    {S::PostBmcSelfTest, 0x8300, 0x8300},
    {S::PostSmbiosNoSpace, 0x8301, 0x8301},
    {S::PostHotSwapController, 0x8305, 0x8305},
    {S::PostBmcNotResponding, 0x84F1, 0x84F1},
    {S::PostServerManagementInterface, 0x84F2, 0x84F2},
    {S::PostBmcUpdateMode, 0x84F3, 0x84F3},
    {S::PostSdrEmpty, 0x84F4, 0x84F4},
    {S::PostSelFull, 0x84FF, 0x84FF},
    {S::PostMemorySlot3A, 0x8500, 0x8500},
    {S::PostMemorySlot2A, 0x8501, 0x8501},
    {S::PostMemorySlot1A, 0x8502, 0x8502},
    {S::PostMemorySlot3B, 0x8504, 0x8504},
    {S::PostMemorySlot2B, 0x8505, 0x8505},
    {S::PostMemorySlot1B, 0x8506, 0x8506},
    {S::PostBiosIdMismatch, 0x8600, 0x8600},
    {S::PostOverrideJumper, 0x8601, 0x8601},
    {S::PostWatchdogSecondaryBios, 0x8602, 0x8602},
    {S::PostSecondaryBiosChecksum, 0x8603, 0x8603},
};

// A sensor type's offsets: the first `olderEntries` entries of the table hold
// for every event message revision, the rest (the IPMI 1.5 and 2.0 additions)
// for revision 4 only.
struct SensorSpecific {
  // The search key, which appears once in the list below; SensorSpecificTable stops at the first
  // match, so a second row for the same type would not be reached.
  uint8_t sensorType;
  // A number of rows, not the highest offset. The two differ when a row spans several offsets or
  // an offset is left out: the six rows of kSensor23 reach offset 08h, and the fourteen of
  // kSensor22 reach 0Eh without a row for 0Dh. Zero means that older revisions have no texts for
  // the type; a count equal to the table's size means that the revision makes no difference.
  uint8_t olderEntries;
  // The complete table as revision 4 sees it. Rows that only revision 4 knows have to stand at its
  // end, because older revisions get a prefix of it; a new row placed among the older ones would
  // push the last of those out of the prefix.
  RangeTable table;
};

// Sensor type 07h shows how a row is read: kSensor07 has 13 rows, and the count of 10 gives older
// revisions offsets 00h to 09h, leaving throttling and the two machine check texts at 0Ah to 0Ch
// to revision 4. The order of the types is free, as the search goes through the list from the
// start. When a sensor table grows by offsets meant for revision 4 only, the count here stays as
// it is; when they hold for older revisions too, it has to grow with them.
constexpr SensorSpecific kSensorSpecific[] = {
    {0x05, 7, kSensor05},  {0x06, 6, kSensor06},  {0x07, 10, kSensor07},
    {0x08, 6, kSensor08},  {0x09, 8, kSensor09},  {0x0C, 6, kSensor0C},
    {0x0F, 0, kSensor0F},  {0x10, 4, kSensor10},  {0x11, 8, kSensor11},
    {0x12, 6, kSensor12},  {0x13, 10, kSensor13}, {0x14, 3, kSensor14},
    {0x1D, 5, kSensor1D},  {0x1E, 5, kSensor1E},  {0x1F, 7, kSensor1F},
    {0x20, 2, kSensor20},  {0x21, 9, kSensor21},  {0x22, 14, kSensor22},
    {0x23, 6, kSensor23},  {0x24, 4, kSensor24},  {0x25, 3, kSensor25},
    {0x27, 2, kSensor27},  {0x28, 0, kSensor28},  {0x29, 0, kSensor29},
    {0x0D, 0, kSensor0D},  {0x19, 0, kSensor19},  {0x1B, 0, kSensor1B},
    {0x2A, 0, kSensor2A},  {0x2B, 0, kSensor2B},  {0x2C, 0, kSensor2C},
};

// Checks that each count can be taken from its table, which SensorSpecificTable does without
// testing it again. It finds only counts that are too large: one that is too small, or a revision
// 4 row standing too early in a table, still compiles and shows up only as missing or extra texts
// for older revisions.
constexpr bool OlderEntriesFit() {
  // An equal count passes, since taking the whole table is valid; kSensor05 with 7 of 7 rows is
  // such a case.
  for (const SensorSpecific& s : kSensorSpecific)
    if (s.olderEntries > s.table.size()) return false;
  return true;
}
// Turns the check into a build error, for instance when kSensor07 is cut below ten rows while its
// count stays at 10.
static_assert(OlderEntriesFit());

}  // namespace

// The key is the seven-bit id, so byte 1 has to be shifted right by one first, as GeneratorText
// does: 41h becomes 20h, system software. The ranges join without gaps from 00h up, so each id
// finds a row; a shifted byte cannot exceed 7Fh, although the last range runs on to FFh.
RangeTable SoftwareIdTable() { return kSoftwareIds; }
// The key is the whole of byte 1, not shifted: the BMC is found under 20h, not 10h. GeneratorText
// asks only when bit 0 is clear, which is why just even addresses are listed. The rows are not in
// ascending order (28h comes last), so a search must not depend on sorting. For an address that is
// not listed, GeneratorText leaves out the part made from byte 2.
RangeTable SlaveAddressTable() { return kSlaveAddresses; }
// Only the exact value 4 selects the newer table; any other revision, higher ones included, gets
// the older one. Type 0Fh, for example, reads as firmware progress with revision 4 and as POST
// error with revision 3. Both tables cover 00h to FFh without gaps, so a one-byte sensor type has
// a row in either.
RangeTable SensorTypeTable(uint8_t evmRevision) {
  // Both arms are converted explicitly because one table is a plain array and the other a
  // std::array, and the conditional operator finds no common type for the two.
  return evmRevision == 4 ? RangeTable(kSensorTypesIpmi15) : RangeTable(kSensorTypesIpmi10);
}
// Rows come in pairs, an even offset for the low and the following odd one for the high direction
// of the same threshold. Offset 07h is therefore the second row of the fourth pair,
// ThresholdUncHigh. Offsets from 0Ch on have no row, and the event message revision plays no part.
RangeTable ThresholdTable() { return kThresholds; }

// The tables returned here have rows for 0 and 1 only, so the caller has to reduce event data 1 to
// its lowest bit before searching. A byte of 81h must be looked up as 1; the unreduced value would
// find nothing.
RangeTable TwoStateTable(uint8_t eventType) {
  switch (eventType) {
    // The arrays convert to the common return type, so tables of different lengths can leave
    // through one function here and in MultiStateTable.
    case 0x03: return kTwoState03;
    case 0x04: return kTwoState04;
    case 0x05: return kTwoState05;
    case 0x06: return kTwoState06;
    // Type 07h is skipped between 06h and 08h because it has nine states and belongs to
    // MultiStateTable.
    case 0x08: return kTwoState08;
    case 0x09: return kTwoState09;
    // An empty table tells the caller that the type is not a two-state one. That includes 01h,
    // whose texts come from ThresholdTable, and the types MultiStateTable handles.
    default: return {};
  }
}

// Takes the event types with more than two states. Here the key is the state's offset, not a
// single bit: type 0Bh with offset 05h gives NonRedundantInsufficient, and cutting the offset to
// bit 0 would turn it into RedundancyLost. No type is handled both here and in TwoStateTable, so
// it does not matter which of the two is asked first.
RangeTable MultiStateTable(uint8_t eventType) {
  switch (eventType) {
    case 0x02: return kGeneric02;
    case 0x07: return kGeneric07;
    case 0x0A: return kGeneric0A;
    case 0x0B: return kGeneric0B;
    case 0x0C: return kGeneric0C;
    // Empty for the threshold type 01h, for the two-state types and for any value without a
    // generic table, so a search in the result finds no text.
    default: return {};
  }
}

// The same rows as MultiStateTable gives for type 07h, available without an event type. Changing
// kGeneric07 changes the texts in both places.
RangeTable SeverityTable() { return kGeneric07; }

// Finds the sensor type, then cuts its table to what the revision knows. Type 07h with offset 0Ah
// gives ProcessorThrottled for revision 4; for revision 3 only the first ten rows are returned,
// which end at 09h, and the same offset has no text.
RangeTable SensorSpecificTable(uint8_t sensorType, uint8_t evmRevision) {
  for (const SensorSpecific& s : kSensorSpecific) {
    if (s.sensorType != sensorType) continue;
    // As in SensorTypeTable, only the exact value 4 gets the additions. A count of zero yields an
    // empty table: type 28h with revision 3 looks to the caller just like a type that is not
    // listed. The static_assert above ensures that the count never exceeds the table.
    return evmRevision == 4 ? s.table : s.table.first(s.olderEntries);
  }
  // Reached for sensor types without offsets of their own, such as temperature (01h) or voltage
  // (02h).
  return {};
}

// Covers 00h to 0Fh, the last two as reserved; a code from 10h up has no row.
RangeTable FirmwareErrorTable() { return kFirmwareErrors; }
// Has a row for each byte value. Code 15h is reserved but lies between named codes, so it needs a
// row apart from the reserved range that starts at 1Ah.
RangeTable FirmwareProgressTable() { return kFirmwareProgress; }
// The key is the nibble moved down to bits 3:0. Event data 2 of 31h gives 3 here, AuxLogCleared,
// and 1 for ClockChangeLowTable, AuxLogOem1. Values from 5 up have no row.
RangeTable ClockChangeHighTable() { return kClockChangeHigh; }
// The upper four bits have to be masked off before the search; of the sixteen possible values only
// 0 to 2 have a row.
RangeTable ClockChangeLowTable() { return kClockChangeLow; }
// Each key is a single bit of a mask, not a running number, so a row matches only when its bit
// stands alone. A value of 03h, alert and power off together, matches no row as a whole; its bits
// have to be looked up one at a time as 01h and 02h.
RangeTable PefActionTable() { return kPefActions; }
// The codes are 16 bits wide, unlike the byte and nibble keys of the other tables, and must not be
// cut to a byte on the way: 8150h is PostProcessor1Init, but its low byte 50h alone would read as
// PostSecondarySlaveDisk. The list has many gaps, and a code that falls into one has no row.
RangeTable PostErrorCodeTable() { return kPostErrorCodes; }
// Drops the last of the 14 rows, the one for 0Dh, so that value finds no text as a requested
// state. The count of 13 works because the rows run from 00h to 0Ch without a gap; a state added
// ahead of the 0Dh row would need a higher count.
RangeTable ChipsetRequestedStateTable() { return RangeTable(kChipsetStatesAtRequest).first(13); }
// The full table, with 0Dh as the unknown state. It cannot be exchanged for kSensor22, which has
// the same states up to 0Ch but no row for 0Dh and its unknown state at 0Eh.
RangeTable ChipsetStateAtRequestTable() { return kChipsetStatesAtRequest; }
// The key is the two-bit field moved down to bits 1:0: event data 3 of 20h gives 2,
// SessionTimedOut. For 0 the search finds nothing, so the caller has to manage without a cause.
RangeTable SessionDeactivationTable() { return kSessionDeactivations; }
// Covers 00h to 17h without gaps; higher values have no row.
RangeTable VersionChangeTypeTable() { return kVersionChangeTypes; }
// Shares its rows with the sensor-specific offsets of type 2Ch but does not depend on the
// revision: SensorSpecificTable gives an empty table for that type when the revision is not 4,
// while this one has all eight states.
RangeTable FruStateTable() { return kSensor2C; }
// The key is the upper nibble moved down, so event data 2 of 71h is looked up as 7,
// FruCauseExtraction. Values 0Bh to 0Eh have no row and differ in that from 0Fh, which has a text
// for an unknown cause.
RangeTable FruStateCauseTable() { return kFruStateCauses; }
