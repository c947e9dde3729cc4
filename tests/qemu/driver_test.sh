#!/usr/bin/env bash
# The kernel's IPMI driver against QEMU's BMC emulator. The guest adds
# records over KCS and saves the SEL with the ports; then it loads ipmi_si
# and ipmi_devintf, and kestrix must go through /dev/ipmi0: the same files
# as the direct read, `/clear` through the driver, KESTRIX_INTERFACE=kcs
# refused with one line while ipmi_si owns the registers, and the driver
# never troubled by anyone else on them.
source "$(dirname "$0")/rig.sh" "$@"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# id(2, given by the BMC) type time(4) generator(2) rev sensor-type number dir/type data(3)
records=(
  "0000 02 00A2A065 2000 04 01 30 01 595A50"  # temperature upper critical
  "0000 02 3CA2A065 2000 04 04 40 01 520A14"  # fan lower critical
  "0000 02 78A2A065 2000 04 08 70 6F 01FFFF"  # power supply failure
  "0000 02 B4A2A065 3300 04 0C 60 6F A040FF"  # correctable ECC
  "0000 02 F0A2A065 2000 04 07 50 6F A00000"  # processor IERR
  "0000 C1 58A4A065 570100 112233445566"      # OEM with time stamp
  "0000 E5 0102030405060708090A0B0C0D"        # OEM without time stamp
)
hex32=()
for r in "${records[@]}"; do hex32+=("$(echo "$r" | tr -d ' ')"); done

guest=$work/guest.sh
cat >"$guest" <<GUEST
./ipmi_guest_helper add ${hex32[*]} >/dev/null
result add-exit \$?
./kestrix /save direct.txt </dev/null >/dev/null 2>direct.err
result direct-exit \$?
./kestrix /save /hex direct.hex </dev/null >/dev/null 2>>direct.err

rig_load_driver
result driver-loaded \$?
./ipmi_guest_helper select
sleep 1
dmesg >dmesg.before
./kestrix /save driver.txt </dev/null >/dev/null 2>driver.err
result driver-exit \$?
./kestrix /save /hex driver.hex </dev/null >/dev/null 2>>driver.err
result driver-hex-exit \$?
KESTRIX_INTERFACE=driver ./kestrix /save forced.txt </dev/null >/dev/null 2>>driver.err
result forced-exit \$?

KESTRIX_INTERFACE=kcs ./kestrix /save kcs.txt </dev/null >kcs.out 2>kcs.err
result kcs-exit \$?
result kcs-file \$(ls kcs.txt 2>/dev/null | wc -l)
sed 's/^/KCS-ERR /' kcs.err
result kcs-err-lines \$(wc -l <kcs.err)

./kestrix /clear </dev/null >/dev/null 2>clear.err
result clear-exit \$?
./kestrix /save after.txt </dev/null >/dev/null 2>>clear.err
result after-exit \$?
dmesg | grep -iE 'ipmi|kcs' | sed 's/^/DMESG /'
result driver-lines \$(dmesg | grep -vxFf dmesg.before | grep -ciE 'ipmi|kcs')

rmmod ipmi_si
./ipmi_guest_helper info
for f in direct.txt direct.hex driver.txt driver.hex forced.txt direct.err driver.err clear.err; do
  echo "FILE-BEGIN \$f"; base64 \$f; echo "FILE-END"
done
GUEST
rig_run "$guest" >"$work/console"

rig_expect "RESULT add-exit 0" "records added over KCS"
rig_expect "RESULT direct-exit 0" "kestrix /save over the ports"
rig_expect "RESULT driver-loaded 0" "ipmi_si and ipmi_devintf loaded, /dev/ipmi0 there"
rig_expect "select rc=0 kind=3 version=2" "the driver selected first, IPMI 2.0 from Get Device ID"
rig_expect "RESULT driver-exit 0" "kestrix /save through the driver"
rig_expect "RESULT driver-hex-exit 0" "kestrix /save /hex through the driver"
rig_expect "RESULT forced-exit 0" "KESTRIX_INTERFACE=driver"
rig_expect "RESULT kcs-exit 3" "KESTRIX_INTERFACE=kcs beside ipmi_si: the SEL is not read"
rig_expect "RESULT kcs-file 0" "KESTRIX_INTERFACE=kcs beside ipmi_si: no file"
rig_expect "RESULT kcs-err-lines 1" "KESTRIX_INTERFACE=kcs beside ipmi_si: one line on standard error"
grep -q "^KCS-ERR kestrix: KESTRIX_INTERFACE=kcs refused: the kernel's ipmi_si driver drives the KCS registers" \
  "$RIG_LOG" || rig_fail "KESTRIX_INTERFACE=kcs beside ipmi_si is not refused with its line"
rig_expect "RESULT clear-exit 0" "kestrix /clear through the driver"
rig_expect "RESULT after-exit 2" "the SEL is empty after the clear through the driver (exit code 2)"
rig_expect "RESULT driver-lines 0" "the kernel driver logs nothing while kestrix runs beside it"
rig_expect "info rc=0 entries=0 version=51" "the BMC's SEL is empty, seen over KCS after rmmod"

for f in direct.txt direct.hex driver.txt driver.hex forced.txt direct.err driver.err clear.err; do
  sed -n "/^FILE-BEGIN $f\$/,/^FILE-END\$/p" "$RIG_LOG" | sed '1d;$d' | base64 -d >"$work/$f" 2>/dev/null ||
    rig_fail "$f did not come back from the guest"
done
[ "$(grep -c . "$work/direct.txt")" -ge $((${#records[@]} + 7)) ] || rig_fail "direct.txt lacks the records"
for form in txt hex; do
  if ! diff "$work/direct.$form" "$work/driver.$form" >"$work/diff"; then
    rig_fail "the $form file through the driver differs from the direct read"
    cat "$work/diff"
  fi
done
cmp -s "$work/driver.txt" "$work/forced.txt" || rig_fail "KESTRIX_INTERFACE=driver gives another file"
for f in direct.err driver.err clear.err; do
  [ ! -s "$work/$f" ] || { rig_fail "standard error of the $f runs not empty"; cat "$work/$f"; }
done
rig_finish
