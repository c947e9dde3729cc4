#!/usr/bin/env bash
# kestrix /watch into the journal, as its own socket protocol carries the
# entries: every field of every record; the journal's socket gone for a while
# (the records wait and follow once it is back). Where systemd-journald runs
# the entries are read back with journalctl; elsewhere the test binds the
# journal's socket path itself, in a mount namespace of its own.
source "$(dirname "$0")/lib/common.sh" "$@"
source "$(dirname "$0")/watch_lib.bash"
LIB="$(cd "$(dirname "$0")" && pwd)/lib"

m=$(machine journal "sel-add-after 300 $REC_CRIT" "sel-add-after 300 $REC_CRIT_OFF" \
  "sel-add-after 300 $REC_BUTTON" "sel-add-after 2000 $REC_NONREC")

# check ENTRIES: every record entry with all its fields (one JSON object a
# line, each field a list of its values).
check() {
  python3 - "$1" <<'PY'
import json, sys
entries = [json.loads(l) for l in open(sys.argv[1])]
records = [e for e in entries if "KESTRIX_RECORD_ID" in e]
def one(e, k):
    v = e.get(k)
    return v[0] if isinstance(v, list) and len(v) == 1 else v
want = [
    ("3", "3", "0x01", "0x30", "Temperature #0x30", "- Asserted", "02000000000000200004013001095a50"),
    ("4", "4", "0x01", "0x30", "Temperature #0x30", "- Deasserted", "02000000000000200004013081095a50"),
    ("5", "6", "0x14", "0x90", "Button / Switch #0x90", "Power Button Pressed - Asserted", "020000000000200004149", ),
    ("6", "2", "0x01", "0x31", "Temperature #0x31", "- Asserted", "0200000000002000040131010b5c5a"),
]
problems = []
if len(records) != 4:
    problems.append(f"{len(records)} record entries: {records}")
for e, (rid, prio, stype, snum, sname, event_end, _) in zip(records, want):
    for k in ("MESSAGE", "PRIORITY", "SYSLOG_IDENTIFIER", "KESTRIX_RECORD_ID", "KESTRIX_SENSOR_TYPE",
              "KESTRIX_SENSOR_NUMBER", "KESTRIX_SENSOR_NAME", "KESTRIX_EVENT", "KESTRIX_GENERATOR",
              "KESTRIX_RAW", "KESTRIX_BMC"):
        if not isinstance(one(e, k), str):
            problems.append(f"record {rid}: field {k} missing or repeated: {e}")
    got = lambda k: one(e, k)
    checks = [
        (got("KESTRIX_RECORD_ID") == rid, "id"),
        (got("PRIORITY") == prio, "priority"),
        (got("SYSLOG_IDENTIFIER") == "kestrix", "identifier"),
        (got("KESTRIX_SENSOR_TYPE") == stype, "sensor type"),
        (got("KESTRIX_SENSOR_NUMBER") == snum, "sensor number"),
        (got("KESTRIX_SENSOR_NAME") == sname, "sensor name"),
        (str(got("KESTRIX_EVENT")).endswith(event_end), "event"),
        (got("MESSAGE") == f"{sname}: {got('KESTRIX_EVENT')}", "message"),
        (got("KESTRIX_GENERATOR") == "BMC (00h), Ch 0", "generator"),
        (len(str(got("KESTRIX_RAW"))) == 32 and str(got("KESTRIX_RAW")).startswith("%02x00" % int(rid)), "raw"),
        (got("KESTRIX_BMC") == "000157-0001-20", "bmc"),
        ("KESTRIX_TIMESTAMP" not in e, "time stamp of a pre-init record"),
    ]
    problems += [f"record {rid}: {what}: {e}" for ok, what in checks if not ok]
for p in problems:
    print(p)
PY
}

if [ -S /run/systemd/journal/socket ] && journalctl -n0 >/dev/null 2>&1 &&
  systemctl is-active -q systemd-journald 2>/dev/null; then
  since=$(date '+%Y-%m-%d %H:%M:%S')
  start_watch "$m" out err
  for ((i = 0; i < 100; i++)); do
    [ "$(journalctl -q -o json --since "$since" SYSLOG_IDENTIFIER=kestrix KESTRIX_BMC=000157-0001-20 | wc -l)" -ge 4 ] && break
    sleep 0.1
  done
  stop_watch TERM
  journalctl -q -o json --since "$since" SYSLOG_IDENTIFIER=kestrix KESTRIX_BMC=000157-0001-20 |
    python3 -c 'import json,sys
for l in sys.stdin:
    e = json.loads(l); print(json.dumps({k: [v] for k, v in e.items()}))' >entries.jsonl
  problems=$(check entries.jsonl)
  [ -z "$problems" ] || fail "journal: $problems"
  finish
fi

if ! unshare -m true 2>/dev/null; then
  echo "no journald and no mount namespace here: skipped"
  finish
fi

# In a mount namespace of its own: a tmpfs on /run with the journal's socket.
cat >inner.sh <<INNER
set -u
mount -t tmpfs tmpfs /run || exit 90
mkdir -p /run/systemd/journal
socket=/run/systemd/journal/socket
python3 "$LIB/journal_socket.py" \$socket "$WORK/entries.jsonl" & rx=\$!
for ((i = 0; i < 100; i++)); do [ -S \$socket ] && break; sleep 0.05; done
KESTRIX_SIMULATE="$m" "$KESTRIX" /watch /interval 5 >"$WORK/out" 2>"$WORK/err" </dev/null & w=\$!
for ((i = 0; i < 200; i++)); do [ "\$(grep -c KESTRIX_RECORD_ID "$WORK/entries.jsonl" 2>/dev/null)" -ge 3 ] && break; sleep 0.05; done
# The journal goes away; the fourth record arrives meanwhile and waits.
kill \$rx; wait \$rx 2>/dev/null; rm -f \$socket
sleep 2.5
grep -c KESTRIX_RECORD_ID "$WORK/entries.jsonl" >"$WORK/while_away"
python3 "$LIB/journal_socket.py" \$socket "$WORK/entries.jsonl" & rx=\$!
for ((i = 0; i < 200; i++)); do [ "\$(grep -c KESTRIX_RECORD_ID "$WORK/entries.jsonl")" -ge 4 ] && break; sleep 0.05; done
kill -TERM \$w; wait \$w; echo \$? >"$WORK/rc"
kill \$rx
INNER
set +e
unshare -m --propagation private bash inner.sh
inner=$?
set -e
[ "$inner" -ne 90 ] || { echo "no tmpfs mount in the namespace: skipped"; finish; }
OUT=$(cat out) ERR=$(cat err)
RC=$(cat rc)
expect_rc 0 "SIGTERM"
[ "$(cat while_away)" -eq 3 ] || fail "while the journal was away $(cat while_away) records were sent"
problems=$(check entries.jsonl)
[ -z "$problems" ] || fail "journal: $problems"
finish
