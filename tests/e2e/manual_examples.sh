#!/usr/bin/env bash
# The manual page's save-and-clear, fleet and cron examples, run as printed
# (taken from docs/kestrix.1) against simulated servers: a log is cleared
# only after it was saved, and no earlier copy is lost.
source "$(dirname "$0")/lib/common.sh" "$@"
set +e  # the examples run as a reader's shell runs them

# example TEXT: the example block of the manual page that holds TEXT, as a
# reader sees it.
example() {
  awk '/^\.EX/ { block = ""; inside = 1; next }
       /^\.EE/ { if (index(block, want)) { printf "%s", block; exit } inside = 0; next }
       inside { block = block $0 "\n" }' want="$1" "$SOURCE/docs/kestrix.1" |
    sed -e 's/\\-/-/g' -e 's/\\e/\\/g' -e "s/\\\\(aq/'/g" -e "s|/var/log/sel|$WORK/log/sel|g"
}

# kestrix and a fixed day on the PATH; the servers are machine files.
mkdir -p "$WORK/bin" "$WORK/log"
printf '#!/bin/sh\nexec "%s" "$@"\n' "$KESTRIX" >"$WORK/bin/kestrix"
printf '#!/bin/sh\necho 2026-12-24\n' >"$WORK/bin/date"
chmod +x "$WORK/bin/kestrix" "$WORK/bin/date"
export PATH="$WORK/bin:$PATH"
cp "$SOURCE/resources/machines/demo.machine" "$WORK/good.machine"
echo "sel-version 51" >"$WORK/empty.machine"
printf '%s\n' "sel 01 00 02 00 CA 9A 3B 20 00 04 05 31 6F 02 FF FF" "fault cc 40 C1" >"$WORK/broken.machine"
cleared=$(str 141)

# --- Save a copy, then clear ---------------------------------------------
block=$(example mktemp)
[ -n "$block" ] || fail "no mktemp example in the manual page"
for round in 1 2; do
  (KESTRIX_SIMULATE="$WORK/good.machine" eval "$block") >"$WORK/clear.out" 2>&1 </dev/null
  RC=$?
  [ "$RC" -eq 0 ] || fail "save and clear, round $round: exit code $RC"
  grep -qF "$cleared" "$WORK/clear.out" || fail "save and clear, round $round: no clear"
done
copies=$(ls "$WORK/log/sel" | grep -c '^sel-2026-12-24-.*\.hex$' || true)
[ "$copies" -eq 2 ] || fail "save and clear: $copies copies, expected one per round"
for copy in "$WORK"/log/sel/sel-*.hex; do
  [ "$(grep -c $'\r\r$' "$copy")" -gt 400 ] || fail "save and clear: $(basename "$copy") is not the whole log"
done
(KESTRIX_SIMULATE="$WORK/broken.machine" eval "$block") >"$WORK/clear.out" 2>&1 </dev/null
RC=$?
[ "$RC" -ne 0 ] || fail "save and clear on a broken BMC: exit code 0"
! grep -qF "$cleared" "$WORK/clear.out" || fail "save and clear on a broken BMC: cleared an unsaved log"

# The check of the exit code: an empty SEL is said, and nothing is cleared.
block=$(example 'case $? in')
f=$WORK/log/sel/checked.hex
(KESTRIX_SIMULATE="$WORK/empty.machine" eval "$block") >"$WORK/case.out" 2>&1 </dev/null
grep -qx "the SEL is empty" "$WORK/case.out" || fail "exit code check: an empty SEL not said"
! grep -qF "$cleared" "$WORK/case.out" || fail "exit code check: cleared an empty SEL"

# --- A fleet ---------------------------------------------------------------
# ssh runs the command on the "host" of the same name; a host that fails
# keeps its last good file.
block=$(example 'for host in')
[ -n "$block" ] || fail "no fleet example in the manual page"
ssh() {
  [ "$1" = -n ] && shift
  local host=$1
  shift
  KESTRIX_SIMULATE="$WORK/$host.machine" "$@" </dev/null
}
sudo() { "$@"; }
mkdir -p "$WORK/fleet/sel"
printf '%s\n' good empty broken >"$WORK/fleet/hosts"
echo "the last good log" >"$WORK/fleet/sel/broken.jsonl"
(cd "$WORK/fleet" && eval "$block") >"$WORK/fleet.out" 2>"$WORK/fleet.err"
[ "$(grep -c '"record_id"' "$WORK/fleet/sel/good.jsonl" 2>/dev/null)" = 410 ] ||
  fail "fleet: good.jsonl does not hold the 410 records"
[ ! -e "$WORK/fleet/sel/empty.jsonl" ] || fail "fleet: a file for the empty SEL"
grep -qx "empty: the SEL is empty" "$WORK/fleet.out" || fail "fleet: the empty SEL not said"
[ "$(cat "$WORK/fleet/sel/broken.jsonl")" = "the last good log" ] || fail "fleet: a failed host lost its last file"
grep -qx "broken: exit code 3" "$WORK/fleet.err" || fail "fleet: the failed host not said"
[ -z "$(ls "$WORK/fleet/sel" | grep '\.new$')" ] || fail "fleet: .new files left: $(ls "$WORK/fleet/sel")"

# --- The cron job ----------------------------------------------------------
# Run as cron runs it (sh, \% becomes %, nobody on standard input), twice on
# the same day: the second run keeps the day's file and does not clear.
line=$(example '0 3 * * *')
[ -n "$line" ] || fail "no cron example in the manual page"
job=$(sed -e 's/^\([^ ]* \)\{5\}root //' -e 's/\\%/%/g' <<<"$line")
mkdir -p "$WORK/log/sel"
day="$WORK/log/sel/2026-12-24.jsonl"
for round in 1 2; do
  KESTRIX_SIMULATE="$WORK/good.machine" sh -c "$job" </dev/null 2>"$WORK/cron.err"
  RC=$?
  [ "$round" = 1 ] && cp "$day" "$WORK/first.jsonl"
  [ "$(grep -c "^$cleared" "$WORK/log/sel/kestrix.log")" -eq 1 ] ||
    fail "cron, round $round: $(grep -c "^$cleared" "$WORK/log/sel/kestrix.log") clears logged, expected 1"
done
[ "$RC" -eq 4 ] || fail "cron, second run: exit code $RC, expected 4"
grep -qF "2026-12-24.jsonl exists; not overwritten" "$WORK/cron.err" || fail "cron: the kept file not said"
cmp -s "$day" "$WORK/first.jsonl" || fail "cron: the day's file changed on the second run"
finish
