#!/usr/bin/env bash
# KESTRIX_INTERFACE on the simulated server: the interface it names is the
# only one tried, a name it does not know is said and passed over, and the
# simulated server never has a kernel driver.
set -euo pipefail
source "$(dirname "$0")/lib/common.sh" "$@"

# One sensor in the SDR (its whole record is more than one SSIF answer holds).
sdr='sdr 01 00 51 01 34 20 00 30 03 01 7F 68 01 01 95 7A 95 7A 3F 3F 00 01 00 00 01 00 00 00 00 00 07 00 00 00 FF 00 5F 55 50 00 00 00 02 02 00 00 00 C9 43 50 55 31 20 54 65 6D 70'
printf 'interface kcs\nsel 01 00 02 00 00 00 65 20 00 04 01 30 01 59 5A 50\n%s\n' "$sdr" >kcs.machine
printf 'interface ssif\nsel 01 00 02 00 00 00 65 20 00 04 01 30 01 59 5A 50\n%s\n' "$sdr" >ssif.machine

run KESTRIX_SIMULATE=kcs.machine -- /save plain.txt
expect_rc 0 "no choice"
expect_err_empty "no choice"
grep -qF 'Temperature #0x30 CPU1 Temp' plain.txt || fail "no choice: no sensor name"

# value|machine|exit code|part of the line on standard error (none: empty)
cases=(
  "kcs|kcs|0|"
  "KCS|kcs|0|"
  "ssif|ssif|0|"
  "ssif|kcs|3|KESTRIX_INTERFACE=ssif, but no known SMBus host controller was found"
  "kcs|ssif|3|KESTRIX_INTERFACE=kcs, but no KCS interface answers"
  "driver|kcs|3|KESTRIX_INTERFACE=driver, but the kernel's IPMI device is missing"
  "bogus|kcs|0|KESTRIX_INTERFACE=bogus is not driver, kcs or ssif"
)
for c in "${cases[@]}"; do
  IFS='|' read -r value machine rc said <<<"$c"
  rm -f out.txt
  run KESTRIX_SIMULATE=$machine.machine KESTRIX_INTERFACE=$value -- /save out.txt
  expect_rc "$rc" "$value on $machine"
  if [ -n "$said" ]; then
    grep -qF -- "kestrix: $said" <<<"$ERR" || fail "$value on $machine: no line '$said'"
    [ "$(grep -c . <<<"$ERR")" -eq 1 ] || fail "$value on $machine: not one line"
  else
    expect_err_empty "$value on $machine"
  fi
  if [ "$rc" -eq 0 ]; then
    cmp -s plain.txt out.txt || fail "$value on $machine: another file than without a choice"
  fi
done
finish
