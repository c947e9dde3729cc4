#!/usr/bin/env bash
# Times SEL readers over IPMI LAN (RMCP+) against OpenIPMI's ipmi_sim on
# 127.0.0.1, side by side in one run:
#
#   1. one BMC with 65 534 records: the bare libfreeipmi reader
#      (tests/programs/lan_min_reader.cpp), `kestrix /save /hex`,
#      `ipmitool -I lanplus sel list` and `ipmi-sel`;
#   2. a fleet of FLEET (default 50) BMCs of 1 000 records each: the bare
#      reader's thread mode, `kestrix /hosts ... /save /json DIR/`, ipmi-sel's
#      own fan-out, and FLEET ipmitools started at once.
#
# Each reader runs RUNS times (default 3), in turns; the tables give the
# median seconds, the ratio to the bare reader, the records each read and
# the peak resident memory (of the whole run, children included).
#
#   bash bench/lan_timing.sh BUILD_DIR [SOURCE_DIR]
set -u
build=$(cd "$1" && pwd)
source_dir=${2:-$(cd "$(dirname "$0")/.." && pwd)}
runs=${RUNS:-3}
fleet=${FLEET:-50}
big=${BIG:-65534}
SIM_DIR=$(mktemp -d)
source "$source_dir/tests/support/ipmi_sim.bash"
work=$(mktemp -d)
trap 'sim_stop_all; rm -rf "$work" "$SIM_DIR"' EXIT
export IPMI_PASSWORD=secret
printf 'secret\n' >"$work/pw"; chmod 600 "$work/pw"
cd "$work"
cp "$build/sel.ini" . 2>/dev/null || true

# measure LABEL COMMAND...: one run; appends "LABEL seconds peak-kB" to times,
# the command's output to LABEL.out.
measure() {
  local label=$1
  shift
  /usr/bin/time -f "%e %M" -o "$work/.time" "$@" >"$work/$label.out" 2>"$work/$label.err"
  echo "$label $(cat "$work/.time")" >>"$work/times"
}

# table LABEL:COUNT-COMMAND...: medians and ratios to the first label.
table() {
  python3 - "$work/times" "$@" <<'PY'
import sys, statistics, subprocess
times = {}
for line in open(sys.argv[1]):
    label, secs, kb = line.split()
    times.setdefault(label, []).append((float(secs), int(kb)))
rows = [a.split(":", 1) for a in sys.argv[2:]]
base = statistics.median(s for s, _ in times[rows[0][0]])
print("| reader | median s | ratio to the bare reader | records | peak RSS MB |")
print("|---|---|---|---|---|")
for label, count in rows:
    secs = statistics.median(s for s, _ in times[label])
    kb = max(k for _, k in times[label])
    records = subprocess.run(count, shell=True, capture_output=True, text=True).stdout.strip()
    print(f"| {label} | {secs:.2f} | {secs / base:.2f} | {records} | {kb / 1024:.1f} |")
PY
}

# --- 1. One BMC with a full SEL ---
SIM_START_STEPS=400 sim_start big "$big" || exit 1
host="127.0.0.1:$SIM_PORT"
: >"$work/times"
for ((r = 0; r < runs; r++)); do
  measure bare "$build/lan_min_reader" "$host" admin 3 "$work/bare.hex"
  rm -f "$work/kestrix.hex"
  measure kestrix "$build/kestrix" /host "$host" /user admin /password-file "$work/pw" /cipher 3 \
    /workaround opensesspriv /save /hex "$work/kestrix.hex"
  measure ipmitool ipmitool -I lanplus -C 3 -H 127.0.0.1 -p "$SIM_PORT" -U admin -E sel list
  measure ipmi-sel ipmi-sel -D LAN_2_0 -I 3 -W opensesspriv -h "$host" -u admin -p secret --ignore-sdr-cache
done
echo "One BMC, $big records:"
table "bare:wc -l <'$work/bare.hex'" "kestrix:grep -c '^ID' '$work/kestrix.hex'" \
  "ipmitool:wc -l <'$work/ipmitool.out'" "ipmi-sel:grep -c '^ *[0-9]' '$work/ipmi-sel.out'"
sim_stop big

# --- 2. A fleet ---
: >"$work/hosts"
for ((i = 0; i < fleet; i++)); do
  sim_start "f$i" 1000 || exit 1
  echo "127.0.0.1:$SIM_PORT" >>"$work/hosts"
done
hostlist=$(paste -sd, "$work/hosts")
ipmitools() {
  local h pids=()
  while read -r h; do
    ipmitool -I lanplus -C 3 -H "${h%:*}" -p "${h#*:}" -U admin -E sel list >"$work/it-${h#*:}.out" 2>&1 &
    pids+=($!)
  done <"$work/hosts"
  wait "${pids[@]}"
}
export -f ipmitools
export work
: >"$work/times"
for ((r = 0; r < runs; r++)); do
  rm -rf "$work/bare-fleet" "$work/kestrix-fleet"; mkdir -p "$work/bare-fleet" "$work/kestrix-fleet"
  measure bare-threads "$build/lan_min_reader" --threads "$work/hosts" admin 3 "$work/bare-fleet"
  measure kestrix-fleet "$build/kestrix" /hosts "$work/hosts" /user admin /password-file "$work/pw" /cipher 3 \
    /workaround opensesspriv /parallel "$fleet" /save /json "$work/kestrix-fleet/"
  measure ipmi-sel-fanout ipmi-sel -D LAN_2_0 -I 3 -W opensesspriv -h "$hostlist" -u admin -p secret \
    --ignore-sdr-cache -F "$fleet"
  measure ipmitool-x$fleet bash -c ipmitools
done
echo
echo "$fleet BMCs of 1 000 records each:"
table "bare-threads:cat '$work/bare-fleet'/* | wc -l" "kestrix-fleet:cat '$work/kestrix-fleet'/* | grep -c record_id" \
  "ipmi-sel-fanout:grep -c ': *[0-9]* |' '$work/ipmi-sel-fanout.out'" "ipmitool-x$fleet:cat '$work'/it-*.out | wc -l"
