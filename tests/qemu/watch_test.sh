#!/usr/bin/env bash
# kestrix /watch on QEMU's BMC emulator: over KCS it sees the records that
# another program adds over the same registers, and through the kernel's
# driver those that ipmitool adds with `sel add`; the entries already there
# at the first start are not sent, each new one is sent once.
source "$(dirname "$0")/rig.sh" "$@"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# ipmitool and its libraries, run through the host's loader.
extra=$work/extra
mkdir -p "$extra"
if ! command -v ipmitool >/dev/null; then
  echo "FAIL: ipmitool is not installed"
  exit 1
fi
cp "$(command -v ipmitool)" "$extra/"
ldd "$(command -v ipmitool)" | awk '/=>/ {print $3} /ld-linux/ {print $1}' | while read -r lib; do
  [ -f "$lib" ] && cp -L "$lib" "$extra/"
done
# ipmitool's event file: EvM revision, sensor type, number, direction/type,
# event data 1-3.
cat >"$extra/events.txt" <<'EVENTS'
0x04 0x01 0x30 0x01 0x09 0x5a 0x50
0x04 0x14 0x90 0x6f 0x00 0xff 0xff
EVENTS
RIG_EXTRA_DIR=$extra

guest=$work/guest.sh
cat >"$guest" <<'GUEST'
# wait_for FILE LINES: at most 30 s.
wait_for() {
  i=0
  while [ "$(cat "$1" 2>/dev/null | wc -l)" -lt "$2" ] && [ $i -lt 300 ]; do sleep 0.1; i=$((i + 1)); done
}
started() {
  i=0
  while [ ! -f /tmp/st/watch.state ] && [ $i -lt 300 ]; do sleep 0.1; i=$((i + 1)); done
}
export KESTRIX_WATCH_SECOND_MS=100

# --- KCS: another program adds over the same registers ---
./ipmi_guest_helper add 00000200000000200004100f6f02ffff >/dev/null
result old-add $?
KESTRIX_INTERFACE=kcs STATE_DIRECTORY=/tmp/st ./kestrix /watch /interval 5 /json kcs.jsonl </dev/null >kcs.out 2>kcs.err &
w=$!
started
./ipmi_guest_helper add 00000200000000200004013001095a50 0000020000000020000414906f00ffff >/dev/null
result kcs-add $?
wait_for kcs.jsonl 2
sleep 1
kill -TERM $w
wait $w
result kcs-watch-exit $?
result kcs-lines $(wc -l <kcs.jsonl)
sed 's/^/KCS-JSON /' kcs.jsonl
sed 's/^/KCS-ERR /' kcs.err

# --- The static program has no libsystemd: the journal is syslog ---
syslogd -n -O /tmp/messages &
s=$!
rm -rf /tmp/st
STATE_DIRECTORY=/tmp/st KESTRIX_INTERFACE=kcs ./kestrix /watch /interval 5 </dev/null >sys.out 2>&1 &
w=$!
started
./ipmi_guest_helper add 000002000000002000040131010b5c5a >/dev/null
i=0
while ! grep -q "Temperature #0x31" /tmp/messages 2>/dev/null && [ $i -lt 300 ]; do sleep 0.1; i=$((i + 1)); done
kill -TERM $w
wait $w
result syslog-watch-exit $?
result syslog-said $(grep -c "without libsystemd" sys.out)
grep kestrix /tmp/messages | sed 's/^/SYSLOG /'
kill $s

# --- The driver: ipmitool adds through /dev/ipmi0 ---
rig_load_driver
result driver-loaded $?
rm -rf /tmp/st
STATE_DIRECTORY=/tmp/st ./kestrix /watch /interval 5 /json drv.jsonl </dev/null >drv.out 2>drv.err &
w=$!
started
/extra/ld-linux-x86-64.so.2 --library-path /extra /extra/ipmitool -I open sel add /extra/events.txt >ipmitool.out 2>&1
result ipmitool-add $?
sed 's/^/IPMITOOL /' ipmitool.out
wait_for drv.jsonl 2
sleep 1
kill -TERM $w
wait $w
result driver-watch-exit $?
result driver-lines $(wc -l <drv.jsonl)
sed 's/^/DRV-JSON /' drv.jsonl
sed 's/^/DRV-ERR /' drv.err
GUEST
rig_run "$guest"

rig_expect "RESULT old-add 0" "a record was there before the watch"
rig_expect "RESULT kcs-add 0" "the records were added over KCS"
rig_expect "RESULT kcs-watch-exit 0" "the KCS watch ended with 0 on SIGTERM"
rig_expect "RESULT kcs-lines 2" "the KCS watch sent the two new records, and nothing old"
rig_expect "RESULT syslog-watch-exit 0" "the syslog watch ended with 0"
rig_expect "RESULT syslog-said 1" "the program said once that the events go to syslog"
grep -q "^SYSLOG .*kestrix.*without libsystemd" "$RIG_LOG" || rig_fail "syslog did not get the note"
grep -q "^SYSLOG .*crit.*kestrix.*Temperature #0x31: .*Upper Non-recoverable going high" "$RIG_LOG" ||
  rig_fail "syslog did not get the event with its priority"
rig_expect "RESULT driver-loaded 0" "the driver loaded"
rig_expect "RESULT ipmitool-add 0" "ipmitool sel add worked"
rig_expect "RESULT driver-watch-exit 0" "the driver watch ended with 0 on SIGTERM"
rig_expect "RESULT driver-lines 2" "the driver watch sent the two records ipmitool added, and nothing old"
python3 - "$RIG_LOG" <<'PY' || rig_fail "the JSON lines are not the records added"
import json, sys
log = open(sys.argv[1]).read().splitlines()
def rows(tag):
    return [json.loads(l[len(tag) + 1:]) for l in log if l.startswith(tag + " ")]
want = ["04013001095a50", "0414906f00ffff"]  # EvM revision to event data 3
for tag in ("KCS-JSON", "DRV-JSON"):
    got = rows(tag)
    assert [r["raw"][18:32] for r in got] == want, (tag, got)
    assert all(r["record_type"] == 2 and r["sensor"] and r["description"] for r in got), (tag, got)
    assert len({r["record_id"] for r in got}) == 2, (tag, got)
PY
rig_finish
