#!/usr/bin/env bash
# SSIF on an emulated controller: QEMU's q35 machine with its BMC on the
# ICH9 SMBus (smbus-ipmi at 42h). The guest reads the SEL through Kestrix's
# own SSIF path (the SMBus host registers), then beside it through the
# kernel's ipmi_ssif on i2c-i801 (the same bytes), and with the driver
# unloaded clears it over SSIF.
source "$(dirname "$0")/rig.sh" "$@"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

guest=$work/guest.sh
cat >"$guest" <<'GUEST'
./ipmi_guest_helper select
./ipmi_guest_helper roundtrip 4
KESTRIX_INTERFACE=ssif ./kestrix /save /hex ssif.hex </dev/null >/dev/null 2>ssif.err
result ssif-exit $?
result ssif-records $(grep -c '^ID: ' ssif.hex)
result ssif-md5 $(grep '^ID: ' ssif.hex | md5sum | cut -d' ' -f1)
sed 's/^/SSIF-ERR /' ssif.err

for m in i2c-smbus i2c-i801 ipmi_msghandler ipmi_devintf; do insmod /modules/$m.ko; done
insmod /modules/ipmi_ssif.ko addr=0x42
i=0
while [ ! -e /dev/ipmi0 ] && [ $i -lt 100 ]; do sleep 0.1; i=$((i + 1)); done
result driver-device $(ls /dev/ipmi0 2>/dev/null | wc -l)
./kestrix /save /hex driver.hex </dev/null >/dev/null 2>driver.err
result driver-exit $?
result driver-md5 $(grep '^ID: ' driver.hex | md5sum | cut -d' ' -f1)
KESTRIX_INTERFACE=ssif ./kestrix /clear </dev/null >/dev/null 2>refused.err
result refused-exit $?
rmmod ipmi_ssif

KESTRIX_INTERFACE=ssif ./kestrix /clear </dev/null >/dev/null 2>clear.err
result clear-exit $?
KESTRIX_INTERFACE=ssif ./kestrix /save /hex after.hex </dev/null >/dev/null 2>&1
result after-exit $?
GUEST

RIG_MACHINE=q35
RIG_BMC="-device ipmi-bmc-sim,id=bmc0 -device smbus-ipmi,bmc=bmc0,address=0x42"
RIG_MODULES="ipmi_msghandler ipmi_devintf ipmi_si i2c-smbus i2c-i801 ipmi_ssif"
rig_run "$guest"
rig_expect "select rc=0 kind=2 version=2" "SSIF chosen on the ICH9 SMBus, IPMI 2.0"
rig_expect "roundtrip ok 4" "records added and read back over SSIF"
rig_expect "RESULT ssif-exit 0" "kestrix /save over SSIF"
rig_expect "RESULT ssif-records 4" "every record over SSIF"
rig_expect "RESULT driver-device 1" "ipmi_ssif gives /dev/ipmi0"
rig_expect "RESULT driver-exit 0" "kestrix /save through ipmi_ssif"
ssif_md5=$(sed -n 's/^RESULT ssif-md5 //p' "$RIG_LOG")
rig_expect "RESULT driver-md5 $ssif_md5" "the driver's read has the bytes of the SSIF read"
rig_expect "RESULT refused-exit 1" "KESTRIX_INTERFACE=ssif beside ipmi_ssif touches nothing"
rig_expect "RESULT clear-exit 0" "kestrix /clear over SSIF"
rig_expect "RESULT after-exit 2" "the SEL is empty after the clear"
rig_finish
