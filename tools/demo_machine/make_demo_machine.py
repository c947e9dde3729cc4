#!/usr/bin/env python3
"""Writes resources/machines/demo.machine: a two-socket server whose event log
runs through every decoding path (thresholds, fans, voltages, power supplies,
memory ECC, processor errors, POST codes, firmware progress, PCI errors,
system events, watchdog, OEM records, and records the viewer skips).

Deterministic: run it again and the file comes out the same.
    python3 tools/demo_machine/make_demo_machine.py > resources/machines/demo.machine
"""
import random

rng = random.Random(20240108)

BMC, BIOS, SMI, SMS, OEMSW, RCS = 0x0020, 0x0001, 0x0033, 0x0041, 0x0061, 0x0081
HSC, ME, BP, SATELLITE = 0x00C0, 0x002C, 0x00C2, 0x0028

records = []      # (bytes, comment)
clock = [0x6596F200]  # 2024-01-04 18:00:00


def advance(lo=60, hi=40000):
    clock[0] += rng.randint(lo, hi)
    return clock[0]


def le16(v):
    return [v & 0xFF, (v >> 8) & 0xFF]


def le32(v):
    return [(v >> (8 * i)) & 0xFF for i in range(4)]


def event(comment, sensor_type, number, event_type, ed1, ed2=0xFF, ed3=0xFF, gen=BMC,
          rev=0x04, deassert=False, stamp=None, gap=(60, 40000)):
    t = advance(*gap) if stamp is None else stamp
    dir_type = event_type | (0x80 if deassert else 0)
    body = [0x02] + le32(t) + le16(gen) + [rev, sensor_type, number, dir_type, ed1, ed2, ed3]
    records.append((body, comment))


def oem_stamped(comment, rtype, manufacturer, data):
    body = [rtype] + le32(advance()) + [manufacturer & 0xFF, (manufacturer >> 8) & 0xFF,
                                        (manufacturer >> 16) & 0xFF] + data
    records.append((body, comment))


def oem_plain(comment, rtype, data):
    records.append(([rtype] + data, comment))


def boot(stamp_early=False):
    """A power-on: button, boot, firmware progress through to the OS."""
    event("power button pressed", 0x14, 0x90, 0x6F, 0x00)
    event("power unit on", 0x09, 0x91, 0x6F, 0x00, deassert=True, gap=(1, 3))
    event("ACPI S0 working", 0x22, 0x92, 0x6F, 0x00, gap=(1, 3))
    stamp = rng.randint(0x100, 0x2000) if stamp_early else None
    for code in (0x01, 0x02, 0x03, 0x07, 0x0D, 0x13, 0x19):
        event("firmware progress %02Xh" % code, 0x0F, 0x01, 0x6F, 0xC2, code, 0xFF, gen=BIOS,
              stamp=stamp, gap=(2, 20))
        if stamp is not None:
            stamp += rng.randint(1, 5)
    event("system boot initiated by power up", 0x1D, 0x93, 0x6F, 0x00, gen=BIOS, gap=(5, 30))
    event("OS boot completed", 0x1F, 0x94, 0x6F, 0x01, gen=SMS, gap=(30, 120))
    event("LAN heartbeat", 0x27, 0x95, 0x6F, 0x01, gen=BMC, gap=(5, 60))


def clock_pair():
    event("clock sync, first", 0x12, 0x83, 0x6F, 0x85, 0x00, 0xFF, gen=BIOS)
    event("clock sync, second", 0x12, 0x83, 0x6F, 0x85, 0x80, 0xFF, gen=BIOS, gap=(1, 1))


def temperature(sensor, reading, threshold, deassert=False):
    # ED1 59h: upper critical going high, trigger reading and threshold in ED2/ED3.
    event("CPU temperature upper critical", 0x01, sensor, 0x01, 0x59, reading, threshold,
          deassert=deassert)


def fan(sensor, reading, threshold, deassert=False):
    event("fan lower critical going low", 0x04, sensor, 0x01, 0x52, reading, threshold,
          deassert=deassert)


def voltage(sensor, offset, reading, threshold, deassert=False):
    event("voltage threshold", 0x02, sensor, 0x01, 0x50 | offset, reading, threshold,
          deassert=deassert)


def ecc(dimm, module, correctable=True, ed3=0xFF):
    # ED1 A0h/A1h: OEM codes; ED2 bits 5:0 memory device, bits 7:6 module.
    offset = 0 if correctable else 1
    event("%s ECC DIMM %d" % ("correctable" if correctable else "uncorrectable", dimm), 0x0C,
          0x60 + dimm, 0x6F, 0xA0 | offset, (module << 6) | dimm, ed3, gen=SMI, gap=(1, 3600))


# The log starts just after a clear.
event("log area cleared", 0x10, 0x80, 0x6F, 0x02, gen=BMC)
boot(stamp_early=True)
clock_pair()

for day in range(24):
    kind = rng.random()
    temperature(0x30 + rng.randint(0, 1), rng.choice([0x5A, 0x5C, 0x2E, 0x63]),
                rng.choice([0x55, 0x1E, 0x2A]))
    if rng.random() < 0.6:
        temperature(0x30, 0x50, 0x55, deassert=True)
    if kind < 0.35:
        for _ in range(rng.randint(2, 5)):
            ecc(rng.randint(0, 4), rng.randint(0, 3), ed3=rng.choice([0xFF, 0x01, 0x12]))
    elif kind < 0.5:
        fan(0x40 + rng.randint(0, 5), rng.choice([0x08, 0x0A, 0x12]), rng.choice([0x14, 0x24]))
        fan(0x40, 0x3C, 0x14, deassert=True)
        event("fan redundancy lost", 0x04, 0x4F, 0x0B, 0x01)
        event("fan redundancy regained", 0x04, 0x4F, 0x0B, 0x00)
    elif kind < 0.65:
        voltage(0x20 + rng.randint(0, 3), rng.choice([0x00, 0x02, 0x09]),
                rng.choice([0xB0, 0x2F, 0x7C]), rng.choice([0xB4, 0x12, 0x28]))
        voltage(0x20, 0x00, 0xBA, 0xB4, deassert=True)
    elif kind < 0.8:
        ps = rng.randint(0, 1)
        event("power supply failure", 0x08, 0x70 + ps, 0x6F, 0x01)
        event("power supply AC lost", 0x08, 0x70 + ps, 0x6F, 0x03)
        event("power supply redundancy lost", 0x08, 0x7F, 0x0B, 0x01)
        event("power supply AC back", 0x08, 0x70 + ps, 0x6F, 0x03, deassert=True)
        event("power supply failure cleared", 0x08, 0x70 + ps, 0x6F, 0x01, deassert=True)
        event("power supply redundancy regained", 0x08, 0x7F, 0x0B, 0x00)
    else:
        event("chassis intrusion", 0x05, 0xA0, 0x6F, 0x00)
        event("chassis intrusion cleared", 0x05, 0xA0, 0x6F, 0x00, deassert=True)
    if day % 6 == 5:
        event("PEF action: reset", 0x12, 0x84, 0x6F, 0xC4, 0x04, 0xFF)
        boot()
        clock_pair()
    if day % 8 == 3:
        event("watchdog 2 hard reset", 0x23, 0x85, 0x6F, 0xC1, 0x04, 0xFF)
        event("watchdog 1 reset", 0x11, 0x86, 0x6F, 0x01)
        boot()

# A bad week: memory, processors, PCI and POST.
ecc(2, 1, correctable=False, ed3=0x03)
ecc(0, 0, correctable=False)
event("memory, ED2 and ED3 unspecified", 0x0C, 0x60, 0x6F, 0xA0, 0xFF, 0xFF, gen=SMI)
event("memory, uncorrectable, module unspecified", 0x0C, 0x61, 0x6F, 0xA1, 0xFF, 0x05, gen=SMI)
event("memory ECC, no device data", 0x0C, 0x60, 0x6F, 0x00, gen=SMI)
event("memory, uncorrectable, no device data", 0x0C, 0x60, 0x6F, 0x01, gen=SMI)
event("memory correctable ECC logging limit", 0x0C, 0x62, 0x6F, 0x05, gen=SMI)
event("memory, severity type, offset 4", 0x0C, 0x63, 0x07, 0x04, gen=SMI)
ecc(5, 2)  # equal device and bank locators
ecc(7, 0)  # no such memory device
event("processor IERR, CPU0", 0x07, 0x50, 0x6F, 0xA0, 0x00, 0x00)
event("processor IERR, CPU1", 0x07, 0x51, 0x6F, 0xA0, 0x01, 0x00)
event("processor thermal trip, CPU1", 0x07, 0x51, 0x6F, 0xA0, 0x01, 0x01)
event("processor FRB1, CPU0", 0x07, 0x50, 0x6F, 0xA0, 0x00, 0x02)
event("processor, socket and other ED3", 0x07, 0x50, 0x6F, 0xA0, 0x00, 0x07)
event("processor thermal trip", 0x07, 0x51, 0x6F, 0x01)
event("processor FRB2 / POST hang without POST code", 0x07, 0x50, 0x6F, 0x03, 0xFF, 0xFF, gen=BIOS)
event("processor FRB2 / POST hang with POST code", 0x07, 0x50, 0x6F, 0x03, 0x34, 0x12, gen=BIOS)
event("processor FRB2 / POST hang, one-byte POST code", 0x07, 0x50, 0x6F, 0x03, 0x34, 0xFF, gen=BIOS)
event("processor FRB2 / POST hang from another BIOS id", 0x07, 0x50, 0x6F, 0x03, 0x34, 0x12, gen=0x0003)
event("processor presence", 0x07, 0x51, 0x6F, 0x07, deassert=True)
event("processor throttled", 0x07, 0x50, 0x6F, 0x0A)
event("PCI PERR, bus/device/function", 0x13, 0xB0, 0x6F, 0xA4, 0x03, (0x1C << 3) | 2, gen=SMI)
event("PCI SERR, bus/device/function", 0x13, 0xB0, 0x6F, 0xA5, 0x00, (0x02 << 3) | 0, gen=SMI)
event("PCI PERR, device/function", 0x13, 0xB0, 0x6F, 0x24, 0xFF, (0x05 << 3) | 1, gen=SMI)
event("PCI SERR, bus", 0x13, 0xB0, 0x6F, 0x85, 0x81, 0xFF, gen=SMI)
event("PCI PERR, no location", 0x13, 0xB0, 0x6F, 0x04, gen=SMI)
event("PCI SERR, no location", 0x13, 0xB0, 0x6F, 0x05, gen=SMI)
event("front panel NMI", 0x13, 0xB1, 0x6F, 0x00)
event("bus uncorrectable error", 0x13, 0xB1, 0x6F, 0x08, gen=SMI)
for code in (0x0012, 0x8150, 0x8601, 0x0192, 0x0112, 0x9ABC):  # the last two are not in the table
    event("POST error %04Xh" % code, 0x0F, 0x02, 0x6F, 0xA0, code & 0xFF, code >> 8, gen=BIOS)
event("firmware error: no memory", 0x0F, 0x02, 0x6F, 0x80, 0x01, 0xFF, gen=BIOS)
event("firmware error: reserved code", 0x0F, 0x02, 0x6F, 0x80, 0x0E, 0xFF, gen=BIOS)
event("firmware error: unknown code", 0x0F, 0x02, 0x6F, 0x80, 0x33, 0xFF, gen=BIOS)
event("firmware hang: cache init", 0x0F, 0x01, 0x6F, 0xC1, 0x0A, 0xFF, gen=BIOS)
event("firmware progress: reserved code", 0x0F, 0x01, 0x6F, 0xC2, 0x1C, 0xFF, gen=BIOS)
event("firmware progress under IPMI 1.0", 0x0F, 0x01, 0x6F, 0x02, 0x03, 0xFF, gen=BIOS,
      rev=0x03)
event("PEF action: alert", 0x12, 0x84, 0x6F, 0xC4, 0x01, 0xFF)
event("PEF action: unknown bits", 0x12, 0x84, 0x6F, 0xC4, 0x40, 0xFF)
event("system reconfigured", 0x12, 0x84, 0x6F, 0x80, 0x01, 0xFF)
event("auxiliary log entry added", 0x12, 0x84, 0x6F, 0x83, 0x21, 0x04, gen=BIOS)
event("OEM system boot event", 0x12, 0x84, 0x6F, 0x01, gen=BIOS)
event("SEL almost full", 0x10, 0x80, 0x6F, 0x05)
event("event logging disabled", 0x10, 0x80, 0x6F, 0x03, deassert=True)
event("OS critical stop", 0x20, 0x96, 0x6F, 0x01, gen=SMS)
event("slot fault", 0x21, 0x97, 0x6F, 0x00, gen=BMC)
event("ACPI S5 soft off", 0x22, 0x92, 0x6F, 0x05)
event("platform alert: page", 0x24, 0x98, 0x6F, 0x00)
event("entity present", 0x25, 0x99, 0x6F, 0x00, gen=HSC)
event("drive slot fault", 0x0D, 0xC0, 0x6F, 0x01, gen=BP)
event("drive present", 0x0D, 0xC1, 0x08, 0x01, gen=BP)
event("management subsystem health", 0x28, 0x9A, 0x6F, 0x01, gen=ME)
event("battery low", 0x29, 0x9B, 0x6F, 0x00, gen=SATELLITE)
event("battery low under IPMI 1.0", 0x29, 0x9B, 0x6F, 0x00, rev=0x03)
event("session audit", 0x2A, 0x9C, 0x6F, 0x00, gen=RCS)
event("OEM sensor type", 0xC5, 0x9D, 0x6F, 0x01, gen=0x10C0)
event("state asserted, generic", 0x01, 0x31, 0x03, 0x01, 0x3F, 0xFF, gen=SMS)
event("predictive failure, generic", 0x0D, 0xC2, 0x04, 0x01, gen=BP)
event("limit exceeded, generic", 0x01, 0x32, 0x05, 0x21, 0xFF, 0x4A, gen=OEMSW)
event("performance lags, generic", 0x07, 0x52, 0x06, 0x01)
event("device enabled, generic", 0x2B, 0x9E, 0x09, 0x01)
event("severity: critical from less severe", 0x01, 0x33, 0x07, 0x42, 0x30, 0x22)
event("transition to busy", 0x0B, 0xD0, 0x02, 0x02)
event("transition to running", 0x0B, 0xD1, 0x0A, 0x00, 0xFF, 0xFF, gen=0x70C0)
event("D3 power state", 0x0B, 0xD1, 0x0C, 0x03)
event("OEM event type", 0xD0, 0xE0, 0x70, 0x01, 0x02, 0x03, gen=OEMSW)
event("unspecified event type", 0x01, 0x34, 0x00, 0x00)
event("reserved event type", 0x01, 0x35, 0x20, 0x00)
event("threshold without table entry", 0x02, 0x22, 0x01, 0x0E)
event("unspecified time stamp", 0x01, 0x30, 0x01, 0x07, 0xFF, 0xFF, stamp=0xFFFFFFFF)
oem_stamped("OEM record, time stamped", 0xC1, 0x000157, [0x11, 0x22, 0x33, 0x44, 0x55, 0x66])
oem_stamped("OEM record, time stamped", 0xDF, 0x002A7C, [0x01, 0x00, 0x00, 0x00, 0x00, 0x09])
oem_plain("OEM record, no time stamp", 0xE0, list(range(1, 14)))
oem_plain("OEM record, no time stamp", 0xFF, [0xDE, 0xAD, 0xBE, 0xEF] + [0] * 9)
records.append(([0x05] + le32(advance()) + [0x20, 0x00, 0x04, 0x01, 0x30, 0x01, 0x07, 0xFF, 0xFF],
                "unknown record type 05h (skipped)"))
event("unknown event message revision 05h (skipped)", 0x01, 0x30, 0x01, 0x07, rev=0x05)

for day in range(10):
    temperature(0x31, 0x5B, 0x55)
    temperature(0x31, 0x4F, 0x55, deassert=True)
    ecc(rng.randint(0, 4), rng.randint(0, 3))
    if day % 3 == 0:
        fan(0x43, 0x0A, 0x14)
        fan(0x43, 0x30, 0x14, deassert=True)
    if day % 4 == 1:
        voltage(0x21, 0x02, 0x2F, 0x12)
    if day % 5 == 4:
        event("PEF action: power off", 0x12, 0x84, 0x6F, 0xC4, 0x02, 0xFF)
        boot()
        clock_pair()

# ---------------------------------------------------------------- the SDR
# Sensor data records for the sensors the log names, as a two-socket server's
# BMC holds them: full records (with units and conversion factors) for the
# temperatures, voltages and fans, compact and event-only records for the
# discrete sensors. Sensor numbers and owners match the events above.
sdr = []  # (bytes, comment)


def id_string(name, encoding="latin1"):
    if encoding == "ascii6":
        chars = [ord(c) - 0x20 for c in name]
        while len(chars) % 4:
            chars.append(0)
        data = []
        for i in range(0, len(chars), 4):
            v = chars[i] | chars[i + 1] << 6 | chars[i + 2] << 12 | chars[i + 3] << 18
            data += [v & 0xFF, (v >> 8) & 0xFF, (v >> 16) & 0xFF]
        return [0x80 | len(data)] + data
    data = list(name.encode("latin-1"))
    return [0xC0 | len(data)] + data


def sdr_record(rtype, body, comment):
    rid = len(sdr) + 1
    sdr.append((le16(rid) + [0x51, rtype, len(body)] + body, comment))


def tens(v, bits):
    return v & ((1 << bits) - 1)


def full(owner, number, entity, instance, stype, name, base_unit, m, b=0, k1=0, k2=0,
         thresholds=(0, 0, 0, 0, 0, 0), fmt=0x00, lin=0x00, encoding="latin1"):
    """Full sensor record 01h: threshold sensor with units and y = (M x + B 10^K1) 10^K2."""
    unr, uc, unc, lnr, lc, lnc = thresholds
    body = [owner, 0x00, number, entity, instance, 0x7F, 0x68, stype, 0x01,
            0x95, 0x7A, 0x95, 0x7A, 0x3F, 0x3F,            # masks
            fmt, base_unit, 0x00, lin,
            m & 0xFF, (tens(m, 10) >> 2) & 0xC0, b & 0xFF, (tens(b, 10) >> 2) & 0xC0, 0x00,
            (tens(k2, 4) << 4) | tens(k1, 4),
            0x07, 0x00, 0x00, 0x00, 0xFF, 0x00,            # flags, nominal, normal max/min, sensor max/min
            unr, uc, unc, lnr, lc, lnc, 0x02, 0x02, 0x00, 0x00, 0x00] + id_string(name, encoding)
    sdr_record(0x01, body, "full: " + name)


def compact(owner, number, entity, instance, stype, rtype, name, share=1, offset=0, alpha=False):
    """Compact sensor record 02h: a discrete sensor, shared by `share` sensors."""
    body = [owner, 0x00, number, entity, instance, 0x63, 0x40, stype, rtype,
            0xFF, 0x7F, 0xFF, 0x7F, 0xFF, 0x7F, 0xC0, 0x00, 0x00,
            ((0x10 if alpha else 0x00) | (share & 0x0F)), (0x80 if share > 1 else 0) | offset,
            0x00, 0x00, 0x00, 0x00, 0x00, 0x00] + id_string(name)
    sdr_record(0x02, body, "compact: " + name + (" (shared by %d)" % share if share > 1 else ""))


def event_only(owner, number, entity, instance, stype, rtype, name, share=1, offset=0):
    """Event-only record 03h: a sensor that only sends events."""
    body = [owner, 0x00, number, entity, instance, stype, rtype,
            share & 0x0F, (0x80 if share > 1 else 0) | offset, 0x00, 0x00] + id_string(name)
    sdr_record(0x03, body, "event-only: " + name + (" (shared by %d)" % share if share > 1 else ""))


# Temperatures: 1 degree C a count; upper critical 85 (55h), non-critical 80.
full(BMC, 0x30, 0x03, 0x01, 0x01, "CPU1 Temp", 0x01, 1, thresholds=(0x5F, 0x55, 0x50, 0, 0, 0))
full(BMC, 0x31, 0x03, 0x02, 0x01, "CPU2 Temp", 0x01, 1, thresholds=(0x5F, 0x55, 0x50, 0, 0, 0))
full(BMC, 0x33, 0x37, 0x01, 0x01, "INLET TEMP", 0x01, 1, thresholds=(0x32, 0x2D, 0x28, 0, 0, 0),
     encoding="ascii6")
full(BMC, 0x34, 0x20, 0x01, 0x01, "DIMM AB Temp", 0x01, 1, thresholds=(0x5A, 0x55, 0x50, 0, 0, 0))
full(BMC, 0x35, 0x20, 0x02, 0x01, "DIMM CD Temp", 0x01, 1, thresholds=(0x5A, 0x55, 0x50, 0, 0, 0))
# Voltages: 12 V at 63 mV a count, 5 V at 26 mV, 3.3 V at 17 mV, the core at 8 mV.
full(BMC, 0x20, 0x07, 0x01, 0x02, "P12V", 0x04, 63, k2=-3, thresholds=(0xD6, 0xD0, 0xCC, 0xAA, 0xB0, 0xB4))
full(BMC, 0x21, 0x07, 0x02, 0x02, "P5V", 0x04, 26, k2=-3, thresholds=(0xD6, 0xD0, 0xCC, 0xAA, 0xAF, 0xB4))
full(BMC, 0x22, 0x07, 0x03, 0x02, "P3V3", 0x04, 17, k2=-3, thresholds=(0xD6, 0xD0, 0xCC, 0xAA, 0xAF, 0xB4))
full(BMC, 0x23, 0x03, 0x01, 0x02, "PVCCIN CPU1", 0x04, 8, k2=-3, thresholds=(0xF0, 0xE6, 0xDC, 0x64, 0x6E, 0x78))
# Fans: 100 RPM a count; lower critical 2000 RPM (14h).
for i in range(6):
    full(BMC, 0x40 + i, 0x1D, i + 1, 0x04, "FAN%d" % (i + 1), 0x12, 100,
         thresholds=(0xFF, 0xFF, 0xFF, 0x0A, 0x14, 0x18))
compact(BMC, 0x4F, 0x1D, 0x40, 0x04, 0x0B, "Fan Redundancy")
compact(BMC, 0x50, 0x03, 0x01, 0x07, 0x6F, "CPU", share=2, offset=1)
compact(BMC, 0x52, 0x03, 0x03, 0x07, 0x06, "CPU Perf")
compact(BMC, 0x70, 0x0A, 0x01, 0x08, 0x6F, "PSU", share=2, offset=1)
compact(BMC, 0x7F, 0x0A, 0x40, 0x08, 0x0B, "PSU Redundancy")
compact(BMC, 0x80, 0x22, 0x01, 0x10, 0x6F, "Event Log")
compact(BMC, 0x84, 0x23, 0x01, 0x12, 0x6F, "System Event")
compact(BMC, 0x85, 0x23, 0x01, 0x23, 0x6F, "Watchdog2")
compact(BMC, 0x86, 0x23, 0x01, 0x11, 0x6F, "Watchdog1")
compact(BMC, 0x90, 0x17, 0x01, 0x14, 0x6F, "Power Button")
compact(BMC, 0x91, 0x13, 0x01, 0x09, 0x6F, "Power Unit")
compact(BMC, 0x92, 0x17, 0x01, 0x22, 0x6F, "ACPI State")
compact(BMC, 0x95, 0x1E, 0x01, 0x27, 0x6F, "LAN Heartbeat")
compact(BMC, 0xA0, 0x17, 0x01, 0x05, 0x6F, "Chassis Intru")
compact(BMC, 0xB1, 0x07, 0x01, 0x13, 0x6F, "Critical Int")
# Events that system software logs: the BIOS's and the SMI handler's.
event_only(BIOS, 0x01, 0x22, 0x01, 0x0F, 0x6F, "POST Progress")
event_only(BIOS, 0x02, 0x22, 0x01, 0x0F, 0x6F, "POST Error")
event_only(SMI, 0x60, 0x20, 0x01, 0x0C, 0x6F, "DIMM", share=8, offset=0)
event_only(SMI, 0xB0, 0x07, 0x01, 0x13, 0x6F, "PCIe Error")

print("# A two-socket server with a KCS BMC and a SEL that runs through every")
print("# decoding path. Written by tools/demo_machine/make_demo_machine.py.")
print("interface kcs")
print("ipmi-version 02")
print("sel-version 51")
print("sel-free %d" % (0xFFFF - 16 * len(records) if 16 * len(records) < 0xFFFF else 0))
print("sel-add-time %08X" % clock[0])
print("sel-erase-time 6596F1F0")
print()
print('cpu "CPU0"')
print('cpu "CPU1"')
print('dimm "DIMM_A1" "NODE 0 CHANNEL 0"')
print('dimm "DIMM_A2" "NODE 0 CHANNEL 0"')
print('dimm "DIMM_B1" "NODE 0 CHANNEL 1"')
print('dimm "DIMM_C1" "NODE 1 CHANNEL 0"')
print('dimm "DIMM_D1" "NODE 1 CHANNEL 1"')
print('dimm "P1-DIMMF1" "P1-DIMMF1"')
print()
print("sdr-add-time 6596F100")
print("sdr-erase-time 6596F000")
print()
print("#   SDR records, header included")
for body, comment in sdr:
    assert len(body) == 5 + body[4], comment
    print("sdr " + " ".join("%02X" % b for b in body) + "   # " + comment)
print()
print("#   id    record bytes 2-15")
for i, (body, comment) in enumerate(records, start=1):
    data = le16(i) + body
    assert len(data) == 16, comment
    print("sel " + " ".join("%02X" % b for b in data) + "   # " + comment)
