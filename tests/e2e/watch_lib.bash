# Shared by the watch_*.sh scripts (sourced after lib/common.sh): runs
# `kestrix /watch` in the background on a simulated machine, with the
# interval's second shortened, and waits for what it writes.
export KESTRIX_WATCH_SECOND_MS=20   # /interval 5: a poll every 100 ms
export STATE_DIRECTORY="$WORK/state"

# Records that the simulated BMC's sel-add-after lines add: a temperature past
# its upper critical threshold (asserted, deasserted), a power button press,
# an upper non-recoverable going high.
REC_CRIT="00 00 02 00 00 00 00 20 00 04 01 30 01 09 5A 50"
REC_CRIT_OFF="00 00 02 00 00 00 00 20 00 04 01 30 81 09 5A 50"
REC_BUTTON="00 00 02 00 00 00 00 20 00 04 14 90 6F 00 FF FF"
REC_NONREC="00 00 02 00 00 00 00 20 00 04 01 31 01 0B 5C 5A"

# machine NAME LINES...: a KCS machine with two records and the lines given.
machine() {
  local name=$1
  shift
  {
    echo "interface kcs"
    echo "sel 01 00 02 E1 E7 97 65 20 00 04 14 90 6F 00 FF FF"
    echo "sel 02 00 02 E4 E7 97 65 20 00 04 09 91 EF 00 FF FF"
    printf '%s\n' "$@"
  } >"$WORK/$name.machine"
  echo "$WORK/$name.machine"
}

# start_watch MACHINE OUT ERR ARGS...: starts the watch; sets WATCH_PID.
start_watch() {
  local m=$1 out=$2 err=$3
  shift 3
  KESTRIX_SIMULATE="$m" "$KESTRIX" /watch /interval 5 "$@" >"$out" 2>"$err" </dev/null &
  WATCH_PID=$!
}

# stop_watch [SIGNAL]: ends the watch; sets RC.
stop_watch() {
  kill -"${1:-TERM}" "$WATCH_PID" 2>/dev/null || true
  set +e
  wait "$WATCH_PID"
  RC=$?
  set -e
}

# wait_lines FILE N: waits (at most 10 s) until FILE has at least N lines.
wait_lines() {
  local i
  for ((i = 0; i < 200; i++)); do
    [ -f "$1" ] && [ "$(wc -l <"$1")" -ge "$2" ] && return 0
    sleep 0.05
  done
  return 1
}

# wait_text FILE TEXT: waits (at most 10 s) until FILE holds TEXT.
wait_text() {
  local i
  for ((i = 0; i < 200; i++)); do
    [ -f "$1" ] && grep -qF -- "$2" "$1" && return 0
    sleep 0.05
  done
  return 1
}

# raws FILE: the raw bytes of every JSON line, one a line.
raws() { python3 -c 'import json,sys; [print(json.loads(l)["raw"]) for l in open(sys.argv[1])]' "$1"; }

# hex RECORD-WITH-BLANKS ID: the raw form of a record the BMC stored as ID.
hex() { printf '%04x' "$2" | sed 's/\(..\)\(..\)/\2\1/' | tr -d '\n'; echo "$1" | tr -d ' ' | tr 'A-F' 'a-f' | cut -c5-; }
