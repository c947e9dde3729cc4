#!/usr/bin/env bash
# /watch /archive: a SEL 90 % full is saved whole as JSON lines, the file is
# read back, then the SEL is cleared; a save that fails never clears. And
# /metrics: the Prometheus text after every poll.
source "$(dirname "$0")/lib/common.sh" "$@"
source "$(dirname "$0")/watch_lib.bash"

# check_metrics FILE: Prometheus text; promtool where it is installed.
check_metrics() {
  if command -v promtool >/dev/null; then
    promtool check metrics <"$1" 2>&1 || echo "promtool refuses $1"
  fi
  python3 - "$1" <<'PY'
import re, sys
text = open(sys.argv[1]).read()
assert text.endswith("\n"), "no LF at the end"
types, samples = {}, {}
for line in text.splitlines():
    if line.startswith("# TYPE "):
        _, _, name, kind = line.split(" ")
        types[name] = kind
    elif line.startswith("# HELP "):
        continue
    else:
        m = re.fullmatch(r'([a-z_]+)(\{severity="[a-z]+"\})? (-?[0-9.e+]+)', line)
        assert m, f"not a sample: {line!r}"
        assert m.group(1) in types, f"sample before its TYPE: {line}"
        samples[m.group(1) + (m.group(2) or "")] = float(m.group(3))
for name in ["kestrix_sel_entries", "kestrix_sel_free_bytes", "kestrix_sel_capacity_bytes",
             "kestrix_bmc_up", "kestrix_poll_duration_seconds"]:
    assert name in samples, f"{name} missing"
assert types["kestrix_sel_events_total"] == "counter"
print(" ".join(f"{k}={v:g}" for k, v in sorted(samples.items())))
PY
}

# --- 90 % full: saved, verified, cleared; the events are sent before -------
# Capacity 10 records: 2 there, 7 more make 9 of 10 (90 %).
adds=()
for i in 1 2 3 4 5 6 7; do adds+=("sel-add-after 300 $REC_BUTTON"); done
m=$(machine archive "sel-free 128" "${adds[@]}" "sel-add-after 1200 $REC_CRIT")
mkdir arch
start_watch "$m" a.jsonl a.err /json - /archive "$WORK/arch" /metrics "$WORK/m.prom"
wait_lines a.jsonl 8 || fail "archive: not every record was sent"
wait_text a.err "$(str 1512 | sed 's/%s.*//')" || fail "archive: the clear was not logged"
sleep 0.3
stop_watch TERM
OUT=$(cat a.jsonl) ERR=$(cat a.err)
expect_rc 0 "archive"
files=(arch/sel-000157-0001-20-*.jsonl)
[ ${#files[@]} -eq 1 ] && [ -f "${files[0]}" ] || fail "archive: files ${files[*]}"
[[ "${files[0]}" =~ sel-000157-0001-20-[0-9]{8}T[0-9]{6}Z\.jsonl$ ]] || fail "archive name ${files[0]}"
python3 - "${files[0]}" <<'PY' || fail "archive: not the whole SEL in the /json form"
import json, sys
info, *rows = [json.loads(l) for l in open(sys.argv[1])]
assert info["entries"] == 9 and info["records"] == 9 and info["free_space"] == 16, info
assert [r["record_id"] for r in rows] == list(range(1, 10)), rows
PY
grep -qF "$(str 1510 | sed 's/%d.*//')" a.err || fail "archive: the save was not logged"
# Every record once: the 7 additions, and the one after the clear (id 1 again).
[ "$(raws a.jsonl | sort | uniq -d)" == "" ] || fail "archive: a record was sent twice"
[ "$(raws a.jsonl | tail -1)" == "$(hex "$REC_CRIT" 1)" ] || fail "archive: the record after the clear: $(raws a.jsonl | tail -1)"
metrics=$(check_metrics m.prom)
grep -q "kestrix_sel_entries=1 " <<<"$metrics " || fail "metrics after the clear: $metrics"
grep -q 'kestrix_sel_events_total{severity="info"}=7' <<<"$metrics" || fail "metrics: $metrics"
grep -q 'kestrix_sel_events_total{severity="err"}=1' <<<"$metrics" || fail "metrics: $metrics"
grep -q "kestrix_bmc_up=1" <<<"$metrics" || fail "metrics: $metrics"
grep -q "kestrix_sel_capacity_bytes=160" <<<"$metrics" || fail "metrics: $metrics"

# --- A save that fails never clears -----------------------------------------
rm -rf "$STATE_DIRECTORY"
for target in "$WORK/not-a-dir" "$WORK/missing/dir"; do
  : >"$WORK/not-a-dir"
  start_watch "$m" f.jsonl f.err /json - /archive "$target"
  wait_lines f.jsonl 8 || fail "failing archive ($target): the records were not sent"
  wait_text f.err "$(str 1511 | sed 's/%s.*//')" || fail "failing archive ($target): the failure was not logged"
  sleep 0.5
  stop_watch TERM
  OUT=$(cat f.jsonl) ERR=$(cat f.err)
  ! grep -qF "$(str 1512 | sed 's/%s.*//')" f.err || fail "failing archive ($target): the SEL was cleared"
  [ "$(grep -cF "$(str 1511 | sed 's/%s.*//')" f.err)" -eq 1 ] || fail "failing archive ($target): logged more than once"
  # Nothing was cleared: the later record is simply the tenth.
  [ "$(raws f.jsonl | tail -1)" == "$(hex "$REC_CRIT" 10)" ] || fail "failing archive ($target): $(raws f.jsonl | tail -1)"
  rm -rf "$STATE_DIRECTORY"
done

# --- An unreachable BMC: logged once per outage; metrics say it is down ----
# Request 1 is the interface's Get Device ID, 2 and 3 name the BMC, 4 is the
# first poll's Get SEL Info.
m=$(machine down "fault silent 4 120000")
start_watch "$m" d.jsonl d.err /json - /metrics "$WORK/d.prom"
wait_text d.err "$(str 1503)" || fail "outage: the BMC's return was not logged"
stop_watch TERM
OUT=$(cat d.jsonl) ERR=$(cat d.err)
[ "$(grep -cF "$(str 1502)" d.err)" -eq 1 ] || fail "outage: not logged exactly once"
check_metrics d.prom | grep -q "kestrix_bmc_up=1" || fail "outage: the metrics did not follow the BMC back"
finish
