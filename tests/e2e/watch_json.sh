#!/usr/bin/env bash
# kestrix /watch with /json: new entries as JSON lines, each once: additions,
# a clear by another tool, a wrap of a full SEL, restarts with and without
# the state file, log rotation, a reader that goes away, bad command lines.
source "$(dirname "$0")/lib/common.sh" "$@"
source "$(dirname "$0")/watch_lib.bash"
set -e
old1=010002e1e7976520000414906f00ffff
old2=020002e4e797652000040991ef00ffff

# --- First start: nothing old; then additions, a clear, records after it ----
m=$(machine adds "sel-add-after 400 $REC_CRIT" "sel-add-after 400 $REC_CRIT_OFF" \
  "sel-clear-after 900" "sel-add-after 1200 $REC_BUTTON")
start_watch "$m" adds.jsonl adds.err /json -
wait_lines adds.jsonl 3 || fail "additions and the record after the clear did not all arrive"
sleep 0.3  # a few more polls: nothing further may come
stop_watch TERM
OUT=$(cat adds.jsonl) ERR=$(cat adds.err)
expect_rc 0 "SIGTERM"
want=$(printf '%s\n' "$(hex "$REC_CRIT" 3)" "$(hex "$REC_CRIT_OFF" 4)" "$(hex "$REC_BUTTON" 1)")
[ "$(raws adds.jsonl)" == "$want" ] || fail "sent: $(raws adds.jsonl), want: $want"
grep -qF "$(str 1518)" adds.err || fail "the clear was not noted"
grep -qF "$(str 1517 | sed 's/%d.*//')" adds.err || fail "no closing line"
# The lines are the /save /json record form.
python3 - adds.jsonl <<'PY' || fail "the record lines are not the /json form"
import json, sys
rows = [json.loads(l) for l in open(sys.argv[1])]
keys = ["record_id", "record_type", "raw", "timestamp", "number", "time_stamp", "sensor", "description", "generator",
        "sensor_name", "reading", "threshold", "unit"]
assert all(list(r) == keys for r in rows), rows
assert rows[0]["sensor"] == "Temperature #0x30" and rows[0]["description"].endswith("- Asserted"), rows[0]
assert rows[1]["description"].endswith("- Deasserted"), rows[1]
PY

# --- /all at the first start; a restart sends only what is new --------------
rm -rf "$STATE_DIRECTORY"
m=$(machine again "sel-add-after 300 $REC_NONREC")
start_watch "$m" all.jsonl all.err /json - /all
wait_lines all.jsonl 3 || fail "/all: the old records and the addition did not arrive"
stop_watch INT
OUT=$(cat all.jsonl) ERR=$(cat all.err)
expect_rc 0 "SIGINT"
want=$(printf '%s\n' $old1 $old2 "$(hex "$REC_NONREC" 3)")
[ "$(raws all.jsonl)" == "$want" ] || fail "/all sent: $(raws all.jsonl)"
grep -q "^last $(hex "$REC_NONREC" 3)$" "$STATE_DIRECTORY/watch.state" || fail "state: $(cat "$STATE_DIRECTORY/watch.state")"
# The machine starts over with the same records; the next one is new.
m=$(machine restart "sel-add-after 300 $REC_NONREC" "sel-add-after 600 $REC_BUTTON")
start_watch "$m" restart.jsonl restart.err /json - /all
wait_lines restart.jsonl 1 || fail "restart: nothing arrived"
sleep 0.6
stop_watch TERM
OUT=$(cat restart.jsonl) ERR=$(cat restart.err)
[ "$(raws restart.jsonl)" == "$(hex "$REC_BUTTON" 4)" ] || fail "restart sent: $(raws restart.jsonl)"

# --- A damaged state file: one line, nothing old, replaced ------------------
for damage in "garbage" "kestrix-watch-state 1" "$(head -c 40 "$STATE_DIRECTORY/watch.state")"; do
  printf '%s' "$damage" >"$STATE_DIRECTORY/watch.state"
  m=$(machine damaged "sel-add-after 300 $REC_CRIT")
  start_watch "$m" damaged.jsonl damaged.err /json -
  wait_lines damaged.jsonl 1 || fail "damaged state ($damage): the addition did not arrive"
  stop_watch TERM
  OUT=$(cat damaged.jsonl) ERR=$(cat damaged.err)
  [ "$(raws damaged.jsonl)" == "$(hex "$REC_CRIT" 3)" ] || fail "damaged state ($damage): sent $(raws damaged.jsonl)"
  [ "$(grep -cF "$(str 1504 | sed 's/%s.*//')" damaged.err)" -eq 1 ] || fail "damaged state ($damage): not one note"
  tail -1 "$STATE_DIRECTORY/watch.state" | grep -qx end || fail "damaged state ($damage): not replaced"
done
# Another BMC's state.
sed -i 's/^bmc .*/bmc another-one/' "$STATE_DIRECTORY/watch.state"
start_watch "$m" other.jsonl other.err /json - /all
wait_lines other.jsonl 3 || fail "other BMC's state: /all did not send the SEL"
stop_watch TERM
grep -qF "$(str 1505 | sed 's/%s.*//')" other.err || fail "other BMC's state: no note"

# --- A full SEL that wraps: the last record seen is overwritten -------------
rm -rf "$STATE_DIRECTORY"
m=$(machine wrap "sel-free 32" "sel-wrap" "sel-add-after 300 $REC_CRIT" "sel-add-after 300 $REC_CRIT_OFF" \
  "sel-add-after 300 $REC_BUTTON" "sel-add-after 300 $REC_NONREC" "sel-add-after 300 $REC_CRIT")
start_watch "$m" wrap.jsonl wrap.err /json -
wait_lines wrap.jsonl 4 || fail "wrap: the records left did not arrive"
sleep 0.3
stop_watch TERM
OUT=$(cat wrap.jsonl) ERR=$(cat wrap.err)
# Capacity 4 records: 1-3 are gone, 4-7 are new.
want=$(printf '%s\n' "$(hex "$REC_CRIT_OFF" 4)" "$(hex "$REC_BUTTON" 5)" "$(hex "$REC_NONREC" 6)" "$(hex "$REC_CRIT" 7)")
[ "$(raws wrap.jsonl)" == "$want" ] || fail "wrap sent: $(raws wrap.jsonl), want $want"
grep -qF "$(str 1508 | sed 's/%d.*//')" wrap.err || fail "wrap: no warning of an almost full SEL"
grep -qF "$(str 1509)" wrap.err || fail "wrap: no warning of a full SEL"

# --- /json FILE: appended; moved away and SIGHUP: a new file ----------------
rm -rf "$STATE_DIRECTORY"
echo '{"kept":1}' >rot.jsonl
m=$(machine rotate "sel-add-after 300 $REC_CRIT" "sel-add-after 1500 $REC_BUTTON" "sel-add-after 2500 $REC_NONREC")
start_watch "$m" rot.out rot.err /json rot.jsonl
wait_lines rot.jsonl 2 || fail "rotation: the first record did not arrive"
mv rot.jsonl rot.jsonl.1
wait_lines rot.jsonl 1 || fail "rotation: no new file after the move"
mv rot.jsonl rot.jsonl.2
kill -HUP "$WATCH_PID"
wait_lines rot.jsonl 1 || fail "rotation: no new file after SIGHUP"
stop_watch TERM
OUT=$(cat rot.out) ERR=$(cat rot.err)
expect_rc 0 "rotation"
[ "$(head -1 rot.jsonl.1)" == '{"kept":1}' ] || fail "rotation: the old lines were not kept"
[ "$(sed 1d rot.jsonl.1 | raws /dev/stdin)" == "$(hex "$REC_CRIT" 3)" ] || fail "rotation: first file"
[ "$(raws rot.jsonl.2)" == "$(hex "$REC_BUTTON" 4)" ] || fail "rotation: second file"
[ "$(raws rot.jsonl)" == "$(hex "$REC_NONREC" 5)" ] || fail "rotation: third file"

# --- A reader that goes away: exit code 4 -----------------------------------
rm -rf "$STATE_DIRECTORY"
m=$(machine pipe "sel-add-after 300 $REC_CRIT" "sel-add-after 600 $REC_CRIT")
set +e
KESTRIX_SIMULATE="$m" timeout 10 "$KESTRIX" /watch /interval 5 /json - /all 2>pipe.err </dev/null | true
RC=${PIPESTATUS[0]}
set -e
OUT="" ERR=$(cat pipe.err)
expect_rc 4 "/watch /json - into a closed pipe"

# --- /json FILE that cannot be opened: exit code 4, the file named ---------
run KESTRIX_SIMULATE="$m" -- /watch /json "$WORK/no/such/dir/sel.jsonl"
expect_rc 4 "/watch /json into a missing directory"
expect_out "$(str 82 | sed 's/%s.*//')$WORK/no/such/dir/sel.jsonl"

# --- Bad command lines ------------------------------------------------------
for args in "/watch /interval 4" "/watch /interval 86401" "/watch /interval" "/watch /interval 1e3" \
  "/watch /save x" "/watch /clear" "/watch x.jsonl" "/watch /json" "/interval 10" "/all" \
  "/watch /metrics" "/watch /archive" "/save /all x.txt" "/watch /hex"; do
  run KESTRIX_SIMULATE="$m" -- $args
  expect_rc 5 "$args"
done
finish
