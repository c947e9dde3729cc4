#!/usr/bin/env bash
# A fleet: ten BMCs on the network, one of them dead, read in parallel with
# /hosts. JSON lines each with its host, one error line for the dead host,
# exit code 3; one file per host in a directory; the hosts file's comments,
# blank lines, duplicates and bad lines.
source "$(dirname "$0")/lib/common.sh" "$@"
source "$SOURCE/tests/support/ipmi_sim.bash"
trap 'sim_stop_all; rm -rf "$WORK" "$SIM_DIR"' EXIT
sim_available || { echo "ipmi_sim is missing (apt-get install openipmi)"; exit 1; }
"$KESTRIX" --version | grep -q '^Interfaces: .*lan' || { echo "built without IPMI LAN (-DKESTRIX_LAN=OFF): nothing to test"; exit 0; }

printf 'monpw\n' >mon.pw; chmod 600 mon.pw
{
  echo "# the test fleet"
  echo ""
  for i in 1 2 3 4 5 6 7 8 9; do
    sim_start "b$i" "$i"
    if [ "$i" -eq 4 ]; then
      echo "127.0.0.1:$SIM_PORT mon mon.pw   # its own user"
    else
      echo "127.0.0.1:$SIM_PORT"
    fi
  done
  echo "127.0.0.1:$SIM_PORT_b2"   # a duplicate, read once
  echo "127.0.0.1:$(sim_dead_port)"
  echo "bmc-with-bad-port:70000"
} >hosts
dead=$(sed -n 13p hosts)

run IPMI_PASSWORD=secret -- /hosts hosts /user admin /workaround opensesspriv /timeout 1000 /parallel 4 /save /json -
expect_rc 3 "a fleet with a dead host"
printf '%s\n' "$OUT" >fleet.jsonl
problems=$(python3 - fleet.jsonl "$dead" <<'PY'
import json, sys, collections
lines = [json.loads(l) for l in open(sys.argv[1]) if l.strip()]
per_host = collections.defaultdict(list)
for o in lines:
    if "host" not in o or list(o)[0] != "host":
        print("a line without host first:", o)
    per_host[o.get("host")].append(o)
dead = sys.argv[2]
if [list(o) for o in per_host.pop(dead, [])] != [["host", "error", "code"]]:
    print("the dead host has no single error line")
if len(per_host) != 9:
    print(len(per_host), "hosts read")
for host, objs in per_host.items():
    records = [o for o in objs if "record_id" in o]
    info = [o for o in objs if "entries" in o]
    if len(info) != 1 or info[0]["entries"] != len(records) or not records:
        print(host, "info", info, len(records), "records")
counts = sorted(len([o for o in objs if "record_id" in o]) for objs in per_host.values())
if counts != list(range(1, 10)):
    print("record counts", counts)
PY
)
[ -z "$problems" ] || fail "fleet JSON: $problems"
grep -qF "hosts line 14:" <<<"$ERR" || fail "the bad port line is not reported with its number"
grep -qF "9 hosts read, 1 failed" <<<"$ERR" || fail "the summary"

# --- One file per host in a directory ---
mkdir out
run IPMI_PASSWORD=secret -- /hosts hosts /user admin /workaround opensesspriv /timeout 1000 /save /json out/
expect_rc 3 "a fleet into a directory"
[ "$(ls out | wc -l)" -eq 9 ] || fail "out/: $(ls out)"
[ "$(grep -c record_id "out/127.0.0.1_$SIM_PORT_b7.jsonl")" -eq 7 ] || fail "out/ b7: not 7 records"
grep -qF "$dead: connection timed out" <<<"$OUT$ERR" || fail "out/: the dead host is not said"

# --- Without the dead host and the bad line: exit code 0 ---
grep -v -e "$dead" -e bad-port hosts >good
run IPMI_PASSWORD=secret -- /hosts good /user admin /workaround opensesspriv /save /json -
expect_rc 0 "a fleet that is read whole"

# --- A fleet's lines are those of /save /json, the host first: over several
# parts of 512 records, with records of other types and revisions among them ---
SIM_ODD_RECORDS=1 sim_start odd 1300
echo "127.0.0.1:$SIM_PORT_odd" >odd.hosts
run IPMI_PASSWORD=secret -- /host "127.0.0.1:$SIM_PORT_odd" /user admin /workaround opensesspriv /save /json -
printf '%s\n' "$OUT" >single.jsonl
run IPMI_PASSWORD=secret -- /hosts odd.hosts /user admin /workaround opensesspriv /save /json -
expect_rc 0 "one host with odd records"
printf '%s\n' "$OUT" | sed 's/^{"host":"127.0.0.1:[0-9]*",/{/' >fleet-one.jsonl
cmp -s single.jsonl fleet-one.jsonl || fail "the fleet's lines differ from /save /json: $(diff single.jsonl fleet-one.jsonl | head -5)"
grep -q '"undecoded":[1-9]' single.jsonl || fail "the odd records are all decoded"

# --- Combinations refused ---
run -- /hosts good /save sel.txt
expect_rc 5 "/hosts into one file"
run -- /hosts good /clear
expect_rc 5 "/hosts /clear"
run -- /hosts missing /save /json -
expect_rc 4 "a missing hosts file"

finish
