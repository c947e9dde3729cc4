#!/usr/bin/env bash
# `kestrix /save` and `/save /hex` against QEMU's BMC emulator. The guest adds
# records of several kinds (Set SEL Time before each keeps their time stamps),
# saves the SEL in both forms and sends the files back. On the host the text
# file must hold what the same records give on the simulated server (time
# column aside), the hex file what the records the BMC holds give, and both
# must read back. The processor and memory events name the socket and DIMM
# from the SMBIOS tables QEMU builds for its -smbios options.
source "$(dirname "$0")/rig.sh" "$@"
RIG_SMBIOS="-smbios type=4,sock_pfx=CPU -smbios type=17,loc_pfx=DIMM,bank=BANK0"
# What those options put into the tables: socket "CPU 0", device "DIMM 0", bank "BANK0".
sim_smbios='cpu "CPU 0"
dimm "DIMM 0" "BANK0"'

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# id(2, given by the BMC) type time(4) generator(2) rev sensor-type number dir/type data(3)
records=(
  "0000 02 00A2A065 2000 04 01 30 01 595A50"  # temperature upper critical, trigger reading
  "0000 02 3CA2A065 2000 04 04 40 01 520A14"  # fan lower critical
  "0000 02 78A2A065 2000 04 08 70 6F 01FFFF"  # power supply failure
  "0000 02 B4A2A065 3300 04 0C 60 6F A040FF"  # correctable ECC, memory device 0, module 2
  "0000 02 F0A2A065 2000 04 07 50 6F A00000"  # processor IERR, instance 0
  "0000 02 2CA3A065 0100 04 0F 02 6F A00186"  # POST error 8601h
  "0000 02 68A3A065 3300 04 13 B0 6F A5021A"  # PCI SERR at bus 2, device 3, function 2
  "0000 02 A4A3A065 2000 04 12 84 6F C402FF"  # PEF action
  "0000 02 E0A3A065 2000 04 23 85 6F C104FF"  # watchdog 2 hard reset
  "0000 02 1CA4A065 2000 04 01 30 81 595050"  # temperature, deasserted
  "0000 C1 58A4A065 570100 112233445566"      # OEM with time stamp
  "0000 E5 0102030405060708090A0B0C0D"        # OEM without time stamp
  "0000 02 94A4A065 2000 03 0F 01 6F 0203FF"  # IPMI 1.0 event
)
hex32=()
for r in "${records[@]}"; do hex32+=("$(echo "$r" | tr -d ' ')"); done

guest=$work/guest.sh
cat >"$guest" <<GUEST
./ipmi_guest_helper add ${hex32[*]} >/dev/null
result add-exit \$?
./kestrix /save sel.txt </dev/null >/dev/null
result save-exit \$?
./kestrix /save /hex sel.hex </dev/null >/dev/null
result hex-exit \$?
./ipmi_guest_helper dump
result f-segment-anchors \$(dd if=/dev/mem bs=65536 skip=15 count=1 2>/dev/null | grep -c _SM_)
# Without /dev/mem the names come from /sys/firmware/dmi/tables.
rm -f /dev/mem
./kestrix /save nomem.txt </dev/null >/dev/null
result nomem-exit \$?
for f in sel.txt sel.hex nomem.txt; do echo "FILE-BEGIN \$f"; base64 \$f; echo "FILE-END"; done
GUEST
rig_run "$guest" >"$work/console"
rig_expect "RESULT add-exit 0" "records added"
rig_expect "RESULT save-exit 0" "kestrix /save sel.txt"
rig_expect "RESULT hex-exit 0" "kestrix /save /hex sel.hex"
rig_expect "RESULT nomem-exit 0" "kestrix /save without /dev/mem"
grep -qx "RESULT f-segment-anchors [1-9][0-9]*" "$RIG_LOG" || rig_fail "no _SM_ anchor read from /dev/mem"

for f in sel.txt sel.hex nomem.txt; do
  sed -n "/^FILE-BEGIN $f\$/,/^FILE-END\$/p" "$RIG_LOG" | sed '1d;$d' | base64 -d >"$work/guest-$f" 2>/dev/null ||
    rig_fail "$f did not come back from the guest"
done

source "$RIG_SOURCE/tests/e2e/save_strings.bash" "$RIG_SOURCE"

# save_on_sim MACHINE_TEXT ARGS... -> the file on stdout
save_on_sim() {
  local text=$1
  shift
  mkdir -p "$work/sim"
  printf '%s\n' "$text" >"$work/sim/m.machine"
  (cd "$work/sim" && rm -f out.* && KESTRIX_SIMULATE="$work/sim/m.machine" "$RIG_BUILD/kestrix" "$@" \
    </dev/null >/dev/null && cat out.*)
}

# Lines 2 (entry count), 6 and 7, and the data lines with the time field cut.
text_view() { awk -F'\t' -v OFS='\t' 'NR == 2 || NR >= 6 { if (NR > 7) $2 = "-"; print }' "$1"; }

# The simulated server keeps ids 0000 and FFFF reserved: its ids start at 1.
machine_text="$sim_smbios"
i=1
for h in "${hex32[@]}"; do
  machine_text+=$'\n'"sel $(printf '%02X %02X' $((i & 255)) $((i >> 8))) $(echo "${h:4}" | sed 's/../& /g')"
  i=$((i + 1))
done
save_on_sim "$machine_text" /save out.txt >"$work/sim.txt"
if ! diff <(text_view "$work/sim.txt") <(text_view "$work/guest-sel.txt") >"$work/diff"; then
  rig_fail "the guest's text file differs from the records' texts"
  cat "$work/diff"
fi

# The hex file: what the records the BMC holds give, record ids aside.
dumped="$sim_smbios"
i=1
while read -r _ h; do
  dumped+=$'\n'"sel $(printf '%02X %02X' $((i & 255)) $((i >> 8))) $(echo "${h:4}" | sed 's/../& /g')"
  i=$((i + 1))
done < <(grep '^record ' "$RIG_LOG")
[ "$(grep -c '^record ' "$RIG_LOG")" -eq "${#records[@]}" ] || rig_fail "the BMC does not hold ${#records[@]} records"
save_on_sim "$dumped" /save /hex out.hex >"$work/sim.hex"
hex_view() { sed -e '1d;3,5d' -e "s/^$(str 154)[0-9A-F]* [0-9A-F]*//" "$1"; }
if ! diff <(hex_view "$work/sim.hex") <(hex_view "$work/guest-sel.hex") >"$work/diff"; then
  rig_fail "the guest's hex file differs from the BMC's records"
  cat "$work/diff"
fi

# Names from QEMU's SMBIOS tables: the socket's first word, both locators.
ierr=$(printf "$(str 612)" "CPU")
ecc=$(printf "$(str 599)" "DIMM 0 BANK0 $(printf "$(str 604)" 2)")
grep -qF -- "$ierr" "$work/guest-sel.txt" || rig_fail "no '$ierr' in the text file"
grep -qF -- "$ecc" "$work/guest-sel.txt" || rig_fail "no '$ecc' in the text file"

cmp -s "$work/guest-sel.txt" "$work/guest-nomem.txt" ||
  rig_fail "without /dev/mem the text file differs"

# An SMBIOS 3 entry point only: the F segment holds no "_SM_", and the names
# come from the exported tables turned into the equivalent view.
cat >"$guest" <<GUEST
./ipmi_guest_helper add ${hex32[*]} >/dev/null
./kestrix /save sel3.txt </dev/null >/dev/null
result save3-exit \$?
result anchor \$(head -c 5 /sys/firmware/dmi/tables/smbios_entry_point)
result f-segment-anchors \$(dd if=/dev/mem bs=65536 skip=15 count=1 2>/dev/null | grep -c _SM_)
echo "FILE-BEGIN sel3.txt"; base64 sel3.txt; echo "FILE-END"
GUEST
RIG_SMBIOS="$RIG_SMBIOS -machine smbios-entry-point-type=64"
rig_run "$guest" >"$work/console3"
rig_expect "RESULT save3-exit 0" "kestrix /save with an SMBIOS 3 entry point"
rig_expect "RESULT anchor _SM3_" "the guest has an SMBIOS 3 entry point"
rig_expect "RESULT f-segment-anchors 0" "no _SM_ anchor in the guest's F segment"
sed -n "/^FILE-BEGIN sel3.txt\$/,/^FILE-END\$/p" "$RIG_LOG" | sed '1d;$d' | base64 -d >"$work/guest-sel3.txt" 2>/dev/null
if ! diff <(text_view "$work/guest-sel.txt") <(text_view "$work/guest-sel3.txt") >"$work/diff"; then
  rig_fail "with an SMBIOS 3 entry point the text file differs"
  cat "$work/diff"
fi

# Both files read back.
for f in sel.txt sel.hex; do
  head=$(cd "$work" && "$RIG_BUILD/sel_guest_helper" readback "guest-$f" | head -n 1)
  [ "$head" = "rc=0 lines=${#records[@]}" ] || rig_fail "guest-$f reads back as '$head'"
done
rig_finish
