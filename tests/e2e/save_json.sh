#!/usr/bin/env bash
# /save /json and FILE "-": one JSON object a line (the SEL information, then
# every record with its raw bytes and texts), the saved forms on standard
# output with the messages on standard error, and the texts of the IPMI 2.0
# sensor types through the real string file.
source "$(dirname "$0")/lib/common.sh" "$@"
demo="$SOURCE/resources/machines/demo.machine"
events="$SOURCE/tests/machines/ipmi20_events.machine"

# check_json JSONL MACHINE: every line an object; the first the SEL
# information; then one object per `sel` line of MACHINE, in order, with its
# id, type and raw bytes. Prints what is wrong.
check_json() {
  python3 - "$1" "$2" <<'PY'
import json, sys
lines = open(sys.argv[1], encoding="utf-8").read().split("\n")
if lines[-1] != "":
    print("the last line does not end in LF")
lines = lines[:-1]
records = []
for line in open(sys.argv[2]):
    line = line.split("#")[0].split()
    if line[:1] == ["sel"]:
        records.append(bytes.fromhex("".join(line[1:])))
objects = []
for n, line in enumerate(lines, 1):
    try:
        objects.append(json.loads(line))
    except ValueError as e:
        print(f"line {n} is not JSON: {e}")
        sys.exit()
    if not isinstance(objects[-1], dict):
        print(f"line {n} is not an object")
info, rows = objects[0], objects[1:]
if info.get("records") != len(records) or info.get("entries") != len(records):
    print(f"SEL information: {info}, {len(records)} records in the machine")
if len(rows) != len(records):
    print(f"{len(rows)} record lines for {len(records)} records")
keys = ["record_id", "record_type", "raw", "timestamp", "number", "time_stamp", "sensor",
        "description", "generator", "sensor_name", "reading", "threshold", "unit"]
for row, record in zip(rows, records):
    if list(row) != keys:
        print(f"keys {list(row)}")
    if bytes.fromhex(row["raw"]) != record:
        print(f"raw {row['raw']} is not {record.hex()}")
    if row["record_id"] != record[0] | record[1] << 8 or row["record_type"] != record[2]:
        print(f"id/type of {row}")
PY
}

# --- The demo log: JSON to standard output, the messages to standard error ---
run KESTRIX_SIMULATE="$demo" -- /save /json -
expect_rc 0 "/save /json -"
printf '%s\n' "$OUT" >demo.jsonl
problems=$(check_json demo.jsonl "$demo")
[ -z "$problems" ] || fail "demo JSON: $problems"
for n in 0 171 145 146; do
  grep -qF -- "$(str $n)" <<<"$ERR" || fail "/save /json -: string $n not on standard error"
  ! grep -qF -- "$(str $n)" <<<"$OUT" || fail "/save /json -: string $n on standard output"
done
# The texts are the text save's cells; the skipped records have none.
python3 - demo.jsonl "$SOURCE/tests/golden/demo.txt" <<'PY' || fail "demo JSON texts differ from demo.txt"
import json, sys
rows = [json.loads(l) for l in open(sys.argv[1], encoding="utf-8")][1:]
decoded = [r for r in rows if r["description"] is not None]
lines = open(sys.argv[2], "rb").read().decode("latin-1").split("\r\r\n")[7:-1]
assert len(decoded) == len(lines) == 408, (len(decoded), len(lines))
assert rows[0]["timestamp"] == "2024-01-05T03:26:54Z", rows[0]
for row, line in zip(decoded, lines):
    cells = [c.rstrip(" ") for c in line.split("\t")]
    texts = [row[k] for k in ("number", "time_stamp", "sensor", "description", "generator")]
    # The file cuts a text at its column; JSON holds it whole.
    widths = [4, 19, 50, 146, 27]
    assert all(t == c or (len(c) == w and t.startswith(c)) for c, t, w in zip(cells, texts, widths)), \
        (cells, texts)
for row in rows:
    if row["description"] is None:
        assert all(row[k] is None for k in ("number", "time_stamp", "sensor", "generator")), row
# The SDR's names and readings: each named sensor ends its sensor text.
for row in decoded:
    if row["sensor_name"] is not None:
        assert row["sensor"].endswith(" " + row["sensor_name"]), row
cpu1 = [r for r in decoded if r["sensor"].startswith("Temperature #0x30 ")]
assert cpu1 and all(r["sensor_name"] == "CPU1 Temp" and r["unit"] == "degrees C" for r in cpu1), cpu1[:1]
assert any(r["reading"] == "92 degrees C" and r["threshold"] == "85 degrees C" for r in cpu1), cpu1[:3]
assert all(r["sensor_name"] is None for r in decoded if r["sensor"].startswith("System Event #0x83")), "0x83 has no record"
PY
head -1 demo.jsonl | grep -qF '"undecoded":2}' || fail "demo JSON: $(head -1 demo.jsonl)"

# The same bytes into a file; the text and hex forms to standard output are
# the golden saves byte for byte.
run KESTRIX_SIMULATE="$demo" -- /save /json demo.jsn
expect_rc 0 "/save /json demo.jsn"
cmp -s demo.jsn demo.jsonl || fail "the JSON file differs from the JSON on standard output"
expect_out "$(str 146)"
for form in txt hex; do
  args=(/save)
  [ "$form" = hex ] && args+=(/hex)
  set +e
  env KESTRIX_SIMULATE="$demo" "$KESTRIX" "${args[@]}" - >"stdout.$form" 2>/dev/null </dev/null
  RC=$?
  set -e
  expect_rc 0 "/save ${args[*]} -"
  cmp -s "stdout.$form" "$SOURCE/tests/golden/demo.$form" || fail "/save ${args[*]} - differs from demo.$form"
done
[ ! -e ./- ] || fail "a file named - was written"

# --- The IPMI 2.0 sensor types, undecoded records and times ------------------
run KESTRIX_SIMULATE="$events" -- /save /json -
expect_rc 0 "events"
printf '%s\n' "$OUT" >events.jsonl
problems=$(check_json events.jsonl "$events")
[ -z "$problems" ] || fail "events JSON: $problems"
python3 - events.jsonl <<'PY' || fail "events JSON texts"
import json, sys
info, *rows = [json.loads(l) for l in open(sys.argv[1], encoding="utf-8")]
assert info["last_add_time"] is None and info["last_erase_time"] is None, info
assert info["undecoded"] == 1, info
want = [
    "Drive Fault - Asserted",
    "Rebuild / Remap in Progress - Deasserted",
    "Soft Power Control Failure, requested state: S0 / G0: Working, state at request: S5 / G2: Soft-off - Asserted",
    "Configuration Error - Incorrect Cable Connected / Incorrect Interconnection - Asserted",
    "Session Deactivated, user ID 2, channel 6, closed by time-out - Asserted",
    "Firmware or Software Change Detected with Associated Entity, change type: system firmware (EFI / BIOS) - Asserted",
    "FRU Communication Lost, previous state: FRU Active, cause: communication lost due to local failure - Asserted",
    None,
    "Drive Presence - Asserted",
    "Hot Spare - Asserted",
]
got = [r["description"] for r in rows[:len(want)]]
assert got == want, got
assert [r["timestamp"] for r in rows] == ["2001-09-09T01:46:40Z"] * 7 + [None] * 4, rows
assert rows[10]["description"].startswith("OEM record type E0h"), rows[10]
PY

# --- Bad command lines; "-" sends even the usage text to standard error -----
for args in "/save /json /hex sel.txt" "/json sel.txt" "/clear /json" "/save /json - other"; do
  run KESTRIX_SIMULATE="$demo" -- $args
  expect_rc 5 "$args"
done
[ -z "$OUT" ] || fail "/save /json - other: standard output is not empty"
grep -qF "$(str 90)" <<<"$ERR" || fail "/save /json - other: no string 90 on standard error"

# --- A reader that goes away: a write error (exit code 4), not a signal ------
set +e
env KESTRIX_SIMULATE="$demo" "$KESTRIX" /save /json - 2>pipe.err </dev/null | true
RC=${PIPESTATUS[0]}
set -e
ERR=$(cat pipe.err)
expect_rc 4 "/save /json - into a closed pipe"
grep -qF "$(str 83 | sed 's/%s.*//')" pipe.err || fail "closed pipe: no string 83"
finish
