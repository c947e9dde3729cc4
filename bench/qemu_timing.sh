#!/usr/bin/env bash
# Times the whole SEL's readers side by side in one QEMU guest (the project's
# rig, tests/qemu/rig.sh) whose BMC holds its full 128 entries, a mix with 26
# memory and processor events, and the demo machine's SDR (34 records): the
# minimal direct-KCS reader (tests/programs/kcs_min_reader.cpp), `kestrix
# /save` reading the SDR (first: no cache; cached: from its cache), with
# /nosdr, and `kestrix /save /hex`. Each runs RUNS times (default 12), in
# turns; the table gives the medians and their ratios to the minimal reader.
# Two rows show what comes before any exchange: starting a process (busybox
# true) and kestrix's start-up (/h); a reads-only row (ipmi_guest_helper read)
# times kestrix's transport and SEL commands without the decoding and the
# saving. Then the guest loads the kernel's IPMI driver (ipmi_si) and times the
# minimal /dev/ipmi0 reader (tests/programs/driver_min_reader.cpp) beside
# `kestrix /save` through the driver and `ipmitool sel elist` and `ipmi-sel`
# (first: its SDR cache flushed; cached) reading the same SDR. A last table
# sets the ratios beside the goals; the script fails only when the guest or a
# run fails, never on a ratio.
#
#   bash bench/qemu_timing.sh BUILD_DIR [SOURCE_DIR]
#
# BENCH_ACCEL=tcg|kvm (default tcg: software emulation, as the figures in the
# README). KESTRIX_COMPARE="LABEL=DIR ..." adds the kestrix of other static
# builds (each DIR holding kestrix, zavavad.* and sel.ini, and optionally
# ipmi_guest_helper for its reads-only rows) to the same guest.
set -u
build=$1
source_dir=${2:-$(cd "$(dirname "$0")/.." && pwd)}
source "$source_dir/tests/qemu/rig.sh" "$build" "$source_dir"
RIG_LOG=$RIG_BUILD/qemu-timing.log
RIG_EXTRA_TARGETS="kcs_min_reader guest_timer driver_min_reader"
runs=${RUNS:-12}
accel=${BENCH_ACCEL:-tcg}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# 128 records: every fifth a memory (ECC, DIMM 0) or processor (IERR, CPU 0)
# event, the others the sensor, POST, OEM and IPMI 1.0 kinds in turn.
# id(2, given by the BMC) type time(4) generator(2) rev sensor-type number dir/type data(3)
others=(
  "0000 02 00A2A065 2000 04 01 30 01 595A50"  # temperature upper critical
  "0000 02 3CA2A065 2000 04 04 40 01 520A14"  # fan lower critical
  "0000 02 78A2A065 2000 04 08 70 6F 01FFFF"  # power supply failure
  "0000 02 2CA3A065 0100 04 0F 02 6F A00186"  # POST error 8601h
  "0000 02 68A3A065 3300 04 13 B0 6F A5021A"  # PCI SERR
  "0000 02 A4A3A065 2000 04 12 84 6F C402FF"  # PEF action
  "0000 02 E0A3A065 2000 04 23 85 6F C104FF"  # watchdog 2 hard reset
  "0000 02 1CA4A065 2000 04 01 30 81 595050"  # temperature, deasserted
  "0000 C1 58A4A065 570100 112233445566"      # OEM with time stamp
  "0000 E5 0102030405060708090A0B0C0D"        # OEM without time stamp
  "0000 02 94A4A065 2000 03 0F 01 6F 0203FF"  # IPMI 1.0 event
)
memory="0000 02 B4A2A065 3300 04 0C 60 6F A040FF"     # correctable ECC, memory device 0, module 2
processor="0000 02 F0A2A065 2000 04 07 50 6F A00000"  # processor IERR, instance 0
records=()
k=0
for i in $(seq 0 127); do
  if ((i % 5 == 0)); then
    if ((i % 10 == 0)); then records+=("$memory"); else records+=("$processor"); fi
  else
    records+=("${others[k % ${#others[@]}]}")
    k=$((k + 1))
  fi
done
hex32=()
for r in "${records[@]}"; do hex32+=("$(echo "$r" | tr -d ' ')"); done

# The demo machine's SDR as QEMU's sdrfile; the peers in the guest.
grep '^sdr ' "$source_dir/resources/machines/demo.machine" | sed 's/#.*//; s/^sdr //' >"$work/sdr.hex"
python3 -c "import sys; open(sys.argv[2], 'wb').write(bytes.fromhex(open(sys.argv[1]).read()))" "$work/sdr.hex" "$work/sdr.bin"
RIG_BMC_OPTIONS=",sdrfile=$work/sdr.bin"
RIG_EXTRA_DIR=$work/extra
mkdir -p "$RIG_EXTRA_DIR"
rig_peers "$RIG_EXTRA_DIR/peers"

labels=""
if [ -n "${KESTRIX_COMPARE:-}" ]; then
  for pair in $KESTRIX_COMPARE; do
    label=${pair%%=*}
    dir=${pair#*=}
    mkdir -p "$RIG_EXTRA_DIR/$label"
    cp "$dir/kestrix" "$RIG_EXTRA_DIR/$label/" || { echo "FAIL: no kestrix in $dir"; exit 1; }
    cp "$dir"/zavavad.* "$dir"/sel.ini "$dir"/ipmi_guest_helper "$RIG_EXTRA_DIR/$label/" 2>/dev/null
    labels+=" $label"
  done
fi

guest=$work/guest.sh
cat >"$guest" <<GUEST
export XDG_CACHE_HOME=/tmp/cache HOME=/tmp
./ipmi_guest_helper add ${hex32[*]} >/dev/null
result add-exit \$?
./ipmi_guest_helper info
# Where a clock read goes: without a stable TSC it leaves the vDSO for a device read.
result clocksource \$(cat /sys/devices/system/clocksource/clocksource0/current_clocksource)
t=/kestrix/guest_timer
for i in \$(seq 0 $runs); do
  # Round 0 warms up and is not counted.
  n=\$([ \$i -eq 0 ] && echo warmup || echo run)
  rm -f /tmp/min.txt /tmp/sel.txt /tmp/sel.hex
  \$t \$n:minimal ./kcs_min_reader /tmp/min.txt
  rm -rf /tmp/cache /tmp/first.txt /tmp/cached.txt /tmp/nosdr.txt
  \$t \$n:kestrix-save-first ./kestrix /save /tmp/first.txt
  \$t \$n:kestrix-save-cached ./kestrix /save /tmp/cached.txt
  \$t \$n:kestrix-save-nosdr ./kestrix /nosdr /save /tmp/nosdr.txt
  \$t \$n:kestrix-save-hex ./kestrix /save /hex /tmp/sel.hex
  # What every run pays before its first exchange: a process, kestrix's start-up.
  \$t \$n:process-only /bin/true
  \$t \$n:kestrix-usage-only ./kestrix /h
  # kestrix's own transport and SEL commands alone (select, Get SEL Info, every Get SEL Entry).
  \$t \$n:kestrix-reads-only ./ipmi_guest_helper read
  for label in$labels; do
    rm -f /tmp/\$label.txt /tmp/\$label.hex
    (cd /extra/\$label && \$t \$n:\$label-save ./kestrix /save /tmp/\$label.txt
     \$t \$n:\$label-save-hex ./kestrix /save /hex /tmp/\$label.hex
     [ ! -x ./ipmi_guest_helper ] || \$t \$n:\$label-reads-only ./ipmi_guest_helper read)
  done
done
result lines-minimal \$(wc -l </tmp/min.txt)
result named-lines \$(cat /tmp/first.txt /tmp/cached.txt | grep -c 'CPU1 Temp')
result same-cached \$(cmp -s /tmp/first.txt /tmp/cached.txt && echo yes || echo no)
# Through the kernel's driver (it owns the KCS registers from here on).
rig_load_driver
result driver-loaded \$?
p=/extra/peers/run
mkdir -m 700 /tmp/freeipmi
for i in \$(seq 0 $runs); do
  n=\$([ \$i -eq 0 ] && echo warmup || echo run)
  rm -rf /tmp/dmin.txt /tmp/cache /tmp/d.txt
  \$t \$n:driver-minimal ./driver_min_reader /tmp/dmin.txt
  \$t \$n:driver-kestrix-save-first ./kestrix /save /tmp/d.txt
  rm -f /tmp/d.txt
  \$t \$n:driver-kestrix-save-cached ./kestrix /save /tmp/d.txt
  \$t \$n:driver-ipmitool-sel-elist \$p ipmitool -I open sel elist
  \$p ipmi-sel -D OPENIPMI --sdr-cache-directory=/tmp/freeipmi --flush-cache >/dev/null 2>&1
  \$t \$n:driver-ipmi-sel-first \$p ipmi-sel -D OPENIPMI --quiet-cache --sdr-cache-directory=/tmp/freeipmi
  \$t \$n:driver-ipmi-sel-cached \$p ipmi-sel -D OPENIPMI --quiet-cache --sdr-cache-directory=/tmp/freeipmi
  \$t \$n:driver-kestrix-reads-only ./ipmi_guest_helper read
  for label in$labels; do
    rm -f /tmp/d\$label.txt
    (cd /extra/\$label && \$t \$n:driver-\$label-save ./kestrix /save /tmp/d\$label.txt
     [ ! -x ./ipmi_guest_helper ] || \$t \$n:driver-\$label-reads-only ./ipmi_guest_helper read)
  done
done
result lines-driver-minimal \$(wc -l </tmp/dmin.txt)
GUEST

rig_need_tools
rig_kernel
rig_static_build
initrd=$RIG_BUILD/qemu-timing.initrd.gz
rig_initramfs "$guest" "$initrd"
echo "booting the guest ($accel), $runs rounds..."
rig_qemu "$accel" "${RIG_TIMEOUT:-600}" "$initrd" || rig_fail "the guest did not power off (see $RIG_LOG)"
grep -q "RIG-DONE" "$RIG_LOG" || rig_fail "the guest script did not finish"
rig_expect "RESULT add-exit 0" "128 records added"
rig_expect "info rc=0 entries=128 version=51" "the BMC holds 128 entries"
rig_expect "RESULT lines-minimal 128" "the minimal reader read 128 records"
grep -qx "RESULT named-lines [1-9][0-9]*" "$RIG_LOG" || rig_fail "kestrix named no sensor"
rig_expect "RESULT same-cached yes" "the cached run saves what the first saved"
rig_expect "RESULT driver-loaded 0" "ipmi_si loaded, /dev/ipmi0 there"
rig_expect "RESULT lines-driver-minimal 128" "the minimal /dev/ipmi0 reader read 128 records"
grep -q '^RESULT time run:' "$RIG_LOG" || rig_fail "no timings in $RIG_LOG"
if grep '^RESULT time run:' "$RIG_LOG" | awk '$5 != 0' | grep -q .; then
  rig_fail "a timed run failed:"
  grep '^RESULT time run:' "$RIG_LOG" | awk '$5 != 0'
fi

sed -n 's/^RESULT clocksource /guest clock source: /p' "$RIG_LOG"
# Medians (of an even count: the mean of the middle two) and ratios.
grep '^RESULT time run:' "$RIG_LOG" | awk -v accel="$accel" '
  { name = substr($3, 5); n[name]++; t[name, n[name]] = $4 / 1000.0; if (!(name in seen)) { seen[name] = 1; order[++k] = name } }
  END {
    for (i = 1; i <= k; i++) {
      name = order[i]; m = n[name]
      for (a = 1; a <= m; a++) v[a] = t[name, a]
      for (a = 2; a <= m; a++) { x = v[a]; b = a - 1; while (b >= 1 && v[b] > x) { v[b + 1] = v[b]; b-- } v[b + 1] = x }
      med[name] = (m % 2) ? v[(m + 1) / 2] : (v[m / 2] + v[m / 2 + 1]) / 2
      lo[name] = v[1]; hi[name] = v[m]; runs[name] = m
    }
    printf "\n| reader of the whole SEL (128 entries, QEMU %s) | median ms | min-max ms | x minimal reader |\n", accel
    printf "|---|---:|---:|---:|\n"
    for (i = 1; i <= k; i++) {
      name = order[i]
      base = (name ~ /^driver-/) ? "driver-minimal" : "minimal"
      printf "| %s | %.1f | %.1f-%.1f | %.2f |\n", name, med[name], lo[name], hi[name], med[name] / med[base]
    }
    printf "\n%d runs each, in turns, after one warm-up round; driver-* rows: x the minimal /dev/ipmi0 reader.\n", runs["minimal"]
    goal("`kestrix /save` (text) / minimal direct-KCS reader", "kestrix-save-cached", "minimal", 1.5)
    goal("`kestrix /save /hex` / minimal direct-KCS reader", "kestrix-save-hex", "minimal", 1.3)
    goal("`kestrix /save` through `/dev/ipmi0` / minimal `/dev/ipmi0` reader", "driver-kestrix-save-cached", "driver-minimal", 1.2)
    goal("`kestrix /h` / an empty static process", "kestrix-usage-only", "process-only", 1.2)
    goal("`kestrix /save` with a cached SDR / without SDR", "kestrix-save-cached", "kestrix-save-nosdr", 1.1)
  }
  function goal(what, a, b, limit,   r) {
    if (!header) { printf "\n| goal | median ms | over median ms | ratio | ratio of the minima | goal | met (median) |\n|---|---:|---:|---:|---:|---:|---|\n"; header = 1 }
    if (!(a in med) || !(b in med) || med[b] == 0 || lo[b] == 0) { printf "| %s | - | - | not measured | - | <= %.1f | - |\n", what, limit; return }
    r = med[a] / med[b]
    printf "| %s | %.1f | %.1f | %.2f | %.2f | <= %.1f | %s |\n", what, med[a], med[b], r, lo[a] / lo[b], limit, r <= limit ? "yes" : "no"
  }'
rig_finish
