#!/usr/bin/env bash
# The program's own KCS transport against QEMU's BMC emulator: interface
# selection, Add SEL Entry / Get SEL Entry round trip, and `kestrix /clear`.
source "$(dirname "$0")/rig.sh" "$@"
guest=$(mktemp)
trap 'rm -f "$guest"' EXIT
cat >"$guest" <<'GUEST'
./ipmi_guest_helper select
./ipmi_guest_helper info
./ipmi_guest_helper roundtrip 12
./kestrix /clear
result clear-exit $?
./ipmi_guest_helper info
GUEST
rig_run "$guest"
rig_expect "select rc=0 kind=1 version=2" "KCS selected, IPMI 2.0"
rig_expect "info rc=0 entries=0 version=51" "the emulated SEL starts empty"
rig_expect "roundtrip ok 12" "added entries read back unchanged"
rig_expect "roundtrip time-stamps-kept 12" "time stamps set through Set SEL Time"
rig_expect "RESULT clear-exit 0" "kestrix /clear succeeds"
rig_expect "info rc=0 entries=0 version=51" "the SEL is empty after the clear"
if [ "$(grep -cxF "info rc=0 entries=0 version=51" "$RIG_LOG")" -ne 2 ]; then
  rig_fail "SEL not empty after the clear"
fi
rig_finish
