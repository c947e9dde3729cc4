#!/usr/bin/env bash
# Sensor names and readings from the SDR of QEMU's BMC emulator (sdrfile=):
# the guest adds events of sensors the SDR describes (full records with
# units, a shared compact record, event-only records of system software) and
# one of no sensor, and kestrix saves the SEL over KCS
# and through the kernel driver, a second time from its cache, and once with
# /nosdr. On the host: KCS and driver give the same file; every sensor the SDR
# names shows its name; and `ipmitool sel elist` and `ipmi-sel` in the same
# guest give the same names (where they decode them) and, for the threshold
# events, the same readings and thresholds to their rounding.
source "$(dirname "$0")/rig.sh" "$@"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The demo machine's records of these sensors, as QEMU's sdrfile: the whole
# records one after the other. DIMM AB Temp's (60 bytes) is longer than one
# KCS answer holds: it and the records after it are read in pieces.
demo=$RIG_SOURCE/resources/machines/demo.machine
names=("full: CPU1 Temp" "full: DIMM AB Temp" "full: P12V" "full: FAN1" "compact: PSU (shared by 2)"
       "compact: System Event" "event-only: POST Error" "event-only: DIMM (shared by 8)")
: >"$work/sdr.hex"
for n in "${names[@]}"; do
  line=$(grep -F "# $n" "$demo" | head -n 1)
  [ -n "$line" ] || { echo "FAIL: no sdr line '$n' in $demo"; exit 1; }
  echo "${line%%#*}" | sed 's/^sdr //' >>"$work/sdr.hex"
done
python3 -c "import sys; open(sys.argv[2],'wb').write(bytes.fromhex(open(sys.argv[1]).read()))" "$work/sdr.hex" "$work/sdr.bin"
RIG_BMC_OPTIONS=",sdrfile=$work/sdr.bin"
RIG_EXTRA_DIR=$work/peers
rig_peers "$RIG_EXTRA_DIR"

# id(2, given by the BMC) type time(4) generator(2) rev sensor-type number dir/type data(3)
records=(
  "0000 02 00A2A065 2000 04 01 30 01 595C55"  # CPU1 Temp upper critical: 92 over 85 degrees C
  "0000 02 3CA2A065 2000 04 04 40 01 520A14"  # FAN1 lower critical going low: 1000 under 2000 RPM
  "0000 02 78A2A065 2000 04 02 20 01 52AEB0"  # P12V lower critical going low: 10.96 under 11.09 V
  "0000 02 B4A2A065 2000 04 08 71 6F 01FFFF"  # PSU2 failure (shared record, second sensor)
  "0000 02 F0A2A065 3300 04 0C 63 6F A040FF"  # DIMM3 correctable ECC (the SMI handler's)
  "0000 02 2CA3A065 0100 04 0F 02 6F A00186"  # POST Error 8601h (the BIOS's)
  "0000 02 68A3A065 2000 04 04 40 81 521814"  # FAN1, deasserted: 2400 over 2000 RPM
  "0000 02 A4A3A065 2000 04 12 84 6F C402FF"  # System Event: PEF action
  "0000 02 E0A3A065 2000 04 01 99 01 595A50"  # a sensor the SDR does not have
  "0000 02 1CA4A065 2000 04 01 30 81 595055"  # CPU1 Temp, deasserted: 80 under 85
  "0000 02 58A4A065 2000 04 01 34 01 595A55"  # DIMM AB Temp upper critical: 90 over 85
)
hex32=()
for r in "${records[@]}"; do hex32+=("$(echo "$r" | tr -d ' ')"); done

guest=$work/guest.sh
cat >"$guest" <<GUEST
export XDG_CACHE_HOME=/tmp/cache HOME=/tmp
./ipmi_guest_helper add ${hex32[*]} >/dev/null
result add-exit \$?
./kestrix /save kcs.txt </dev/null >/dev/null 2>kcs.err
result kcs-exit \$?
result cache-files \$(ls /tmp/cache/kestrix | wc -l)
./kestrix /save /json kcs.jsonl </dev/null >/dev/null 2>>kcs.err
result cached-exit \$?
./kestrix /nosdr /save nosdr.txt </dev/null >/dev/null 2>>kcs.err
result nosdr-exit \$?
rm -rf /tmp/cache
rig_load_driver
result driver-loaded \$?
./kestrix /save driver.txt </dev/null >/dev/null 2>driver.err
result driver-exit \$?
./kestrix /save /json driver.jsonl </dev/null >/dev/null 2>>driver.err
/extra/run ipmitool -I open sel elist >ipmitool.txt 2>ipmitool.err
result ipmitool-exit \$?
mkdir -m 700 /tmp/freeipmi
/extra/run ipmi-sel -D OPENIPMI --quiet-cache --sdr-cache-directory=/tmp/freeipmi >ipmi-sel.txt 2>ipmi-sel.err
result ipmi-sel-exit \$?
for f in kcs.txt kcs.jsonl nosdr.txt driver.txt driver.jsonl kcs.err driver.err ipmitool.txt ipmi-sel.txt ipmitool.err ipmi-sel.err; do
  echo "FILE-BEGIN \$f"; base64 \$f; echo "FILE-END"
done
GUEST
rig_run "$guest" >"$work/console"

rig_expect "RESULT add-exit 0" "records added over KCS"
rig_expect "RESULT kcs-exit 0" "kestrix /save over KCS"
rig_expect "RESULT cache-files 1" "the SDR cached under XDG_CACHE_HOME/kestrix"
rig_expect "RESULT cached-exit 0" "kestrix /save /json from the cache"
rig_expect "RESULT nosdr-exit 0" "kestrix /nosdr /save"
rig_expect "RESULT driver-loaded 0" "ipmi_si and ipmi_devintf loaded"
rig_expect "RESULT driver-exit 0" "kestrix /save through the driver"
rig_expect "RESULT ipmitool-exit 0" "ipmitool sel elist"
rig_expect "RESULT ipmi-sel-exit 0" "ipmi-sel"

files=(kcs.txt kcs.jsonl nosdr.txt driver.txt driver.jsonl kcs.err driver.err ipmitool.txt ipmi-sel.txt ipmitool.err ipmi-sel.err)
for f in "${files[@]}"; do
  sed -n "/^FILE-BEGIN $f\$/,/^FILE-END\$/p" "$RIG_LOG" | sed '1d;$d' | base64 -d >"$work/$f" 2>/dev/null ||
    rig_fail "$f did not come back from the guest"
done
for f in kcs.err driver.err; do
  [ ! -s "$work/$f" ] || { rig_fail "standard error of the $f runs not empty"; cat "$work/$f"; }
done
diff "$work/kcs.txt" "$work/driver.txt" >"$work/diff" || { rig_fail "KCS and driver give other files"; cat "$work/diff"; }
grep -qF "Temperature #0x30 CPU1 Temp" "$work/kcs.txt" || rig_fail "no sensor name in the saved file"
! grep -qF "CPU1 Temp" "$work/nosdr.txt" || rig_fail "/nosdr still names the sensors"
echo "--- ipmitool sel elist"; cat "$work/ipmitool.txt"
echo "--- ipmi-sel"; cat "$work/ipmi-sel.txt"

python3 - "$work" <<'PY' || rig_fail "names or readings differ from the peers'"
import json, re, sys
work = sys.argv[1]
rows = [json.loads(l) for l in open(work + "/kcs.jsonl", encoding="utf-8")][1:]
driver = [json.loads(l) for l in open(work + "/driver.jsonl", encoding="utf-8")][1:]
ipmitool = [l for l in open(work + "/ipmitool.txt", errors="replace").read().splitlines() if re.match(r"^\s*[0-9a-f]+ \|", l)]
ipmisel = [l for l in open(work + "/ipmi-sel.txt", errors="replace").read().splitlines() if re.match(r"^\s*\d+\s*\|", l)]
bad = []
def numbers(text):
    return [float(x) for x in re.findall(r"-?\d+(?:\.\d+)?", text)]
def near(ours, theirs):
    # Each side rounds to at most two decimals.
    return ours is not None and any(abs(ours - t) <= 0.011 for t in theirs)
want = {0x30: "CPU1 Temp", 0x34: "DIMM AB Temp", 0x40: "FAN1", 0x20: "P12V", 0x71: "PSU 2", 0x63: "DIMM 3", 0x02: "POST Error",
        0x84: "System Event"}
# ipmitool does not name the sensors of a shared record. (Neither peer
# decodes 6-bit packed ID strings: both print their bytes, so none is here.)
shared = {0x71, 0x63}
if len(rows) != 11 or len(ipmitool) != 11 or len(ipmisel) != 11:
    bad.append(f"{len(rows)} records, {len(ipmitool)} ipmitool lines, {len(ipmisel)} ipmi-sel lines")
for row, d in zip(rows, driver):
    for k in ("sensor_name", "reading", "threshold", "unit"):
        if row[k] != d[k]:
            bad.append(f"record {row['record_id']}: {k} {row[k]!r} over KCS, {d[k]!r} through the driver")
for row, tool, sel in zip(rows, ipmitool, ipmisel):
    number = bytes.fromhex(row["raw"])[11]
    name = row["sensor_name"]
    if name != want.get(number):
        bad.append(f"sensor {number:02X}h: name {name!r}, expected {want.get(number)!r}")
    if name and name not in tool and number not in shared:
        bad.append(f"ipmitool does not name {name!r}: {tool}")
    if name and name not in sel:
        bad.append(f"ipmi-sel does not name {name!r}: {sel}")
    for key in ("reading", "threshold"):
        if row[key] is None:
            continue
        ours = numbers(row[key])[0]
        m = re.search(r"Reading ([-\d.]+) . Threshold ([-\d.]+)", tool)
        theirs = [float(m.group(1 if key == "reading" else 2))] if m else []
        if not near(ours, theirs):
            bad.append(f"{name} {key} {row[key]!r}, ipmitool: {tool}")
        label = "Sensor Reading" if key == "reading" else "Threshold"
        m = re.search(label + r" = ([-\d.]+)", sel)
        theirs = [float(m.group(1))] if m else []
        if not near(ours, theirs):
            bad.append(f"{name} {key} {row[key]!r}, ipmi-sel: {sel}")
for b in bad:
    print("  " + b)
sys.exit(1 if bad else 0)
PY
rig_finish
