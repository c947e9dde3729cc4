#!/usr/bin/env bash
# A BMC on the network (OpenIPMI's ipmi_sim over RMCP+): /save in the text,
# hex and JSON forms, /clear with the operator privilege, the cipher-suite
# fall-back, and the failures: wrong password, unknown user, dead host, and
# the password rules.
source "$(dirname "$0")/lib/common.sh" "$@"
source "$SOURCE/tests/support/ipmi_sim.bash"
trap 'sim_stop_all; rm -rf "$WORK" "$SIM_DIR"' EXIT
sim_available || { echo "ipmi_sim is missing (apt-get install openipmi)"; exit 1; }
"$KESTRIX" --version | grep -q '^Interfaces: .*lan' || { echo "built without IPMI LAN (-DKESTRIX_LAN=OFF): nothing to test"; exit 0; }

sim_start bmc 5
HOST="127.0.0.1:$SIM_PORT"
printf 'secret\n' >admin.pw; chmod 600 admin.pw
printf 'oppw\n' >op.pw; chmod 600 op.pw
LAN=(/host "$HOST" /workaround opensesspriv)

# --- The three saved forms ---
run -- "${LAN[@]}" /user admin /password-file admin.pw /save sel.txt
expect_rc 0 "/save text"
[ "$(grep -c $'\r\r$' sel.txt)" -ge 5 ] || fail "/save text: $(wc -l <sel.txt) lines"
grep -q "IERR" sel.txt || fail "/save text: the processor event is not decoded"
grep -qF "cipher suite 17" <<<"$ERR" || fail "the fall-back to suite 3 is not said on standard error"
expect_no_out "cipher suite 17" "the fall-back notice"

run -- "${LAN[@]}" /user admin /password-file admin.pw /save /hex sel.hex
expect_rc 0 "/save /hex"
[ "$(grep -c '^ID: ' sel.hex)" -eq 5 ] || fail "/save /hex: not 5 records"
grep -q "^ID: 03 00  Type: 02 .*Sensor Type: 07  Sensor #: 01  Dir/Type: 6F  Data: 00 FF FF" sel.hex ||
  fail "/save /hex: record 3"

run IPMI_PASSWORD=secret -- "${LAN[@]}" /user admin /save /json -
expect_rc 0 "/save /json - with IPMI_PASSWORD"
[ "$(grep -c '"record_id"' <<<"$OUT")" -eq 5 ] || fail "/save /json -: not 5 records"
grep -q '"description":"IERR' <<<"$OUT" || fail "/save /json -: the IERR record"

# --- A given suite is not replaced ---
run IPMI_PASSWORD=secret -- "${LAN[@]}" /user admin /cipher 17 /save /json -
expect_rc 3 "/cipher 17 on a BMC without it"
grep -qF "does not offer cipher suite 17" <<<"$ERR" || fail "/cipher 17: the message"

# --- Session failures: said on standard error, exit code 3, no time-out wait ---
start=$(date +%s%N)
run IPMI_PASSWORD=wrong -- "${LAN[@]}" /user admin /save /json -
expect_rc 3 "wrong password"
grep -qF "$HOST: the BMC refused the password" <<<"$ERR" || fail "wrong password: the message"
[ $(( ($(date +%s%N) - start) / 1000000 )) -lt 3000 ] || fail "wrong password: not answered at once"
run IPMI_PASSWORD=secret -- "${LAN[@]}" /user nobody /save /json -
expect_rc 3 "unknown user"
grep -qF "the BMC does not know this user name" <<<"$ERR" || fail "unknown user: the message"

dead="127.0.0.1:$(sim_dead_port)"
start=$(date +%s%N)
run IPMI_PASSWORD=secret -- /host "$dead" /user admin /timeout 1000 /save /json -
elapsed=$(( ($(date +%s%N) - start) / 1000000 ))
expect_rc 3 "dead host"
grep -qF "$dead: connection timed out" <<<"$ERR" || fail "dead host: the message"
[ "$elapsed" -lt 6000 ] || fail "dead host: $elapsed ms for a 1000 ms time-out"

# --- The password rules ---
printf 'secret\n' >open.pw; chmod 644 open.pw
run -- "${LAN[@]}" /user admin /password-file open.pw /save /json -
expect_rc 5 "a password file others may read"
grep -qF "open.pw refused" <<<"$OUT$ERR" || fail "password file 644: the message"
run -- "${LAN[@]}" /user admin /password-file missing.pw /save /json -
expect_rc 5 "a missing password file"
run -- "${LAN[@]}" /user admin /password secret /save /json -
expect_rc 5 "/password on the command line"
grep -qF "never taken from the command line" <<<"$OUT$ERR" || fail "/password: the message"
for bad in "/cipher x" "/priv root" "/timeout 5" "/workaround nosuch" "/host bmc:0" "/host bmc:99999"; do
  run IPMI_PASSWORD=secret -- /host "$HOST" $bad /save /json -
  expect_rc 5 "$bad"
done

# --- A BMC that drops the session in the middle of a read: one new session ---
SIM_START_STEPS=400 sim_start drops 20000
export IPMI_PASSWORD=secret
"$KESTRIX" /host "127.0.0.1:$SIM_PORT_drops" /user admin /workaround opensesspriv /cipher 3 /timeout 2000 \
  /save /json - >drop.jsonl 2>drop.err </dev/null &
reader=$!
# Restart the BMC once the read is under way (bounded wait).
for i in $(seq 1 100); do
  [ -s drop.err ] && grep -qF "$(str 171)" drop.err && break
  sleep 0.05
done
sleep 0.3
SIM_START_STEPS=400 sim_restart drops
wait "$reader"
RC=$?
unset IPMI_PASSWORD
OUT=$(cat drop.err)
expect_rc 0 "a read across a dropped session"
grep -qF "the session stopped answering; a new one was opened" drop.err || fail "the new session is not said"
[ "$(grep -c '"record_id"' drop.jsonl)" -eq 20000 ] || fail "across the drop: $(grep -c record_id drop.jsonl) records"
[ "$(grep -o '"record_id":[0-9]*' drop.jsonl | sort -u | wc -l)" -eq 20000 ] || fail "across the drop: a record twice"

# --- Ctrl-C during a read: the load ends at its next exchange, nothing is written ---
IPMI_PASSWORD=secret "$KESTRIX" /host "127.0.0.1:$SIM_PORT_drops" /user admin /workaround opensesspriv /cipher 3 \
  /save int.txt >int.out 2>int.err </dev/null &
reader=$!
for i in $(seq 1 100); do
  grep -qF "$(str 171)" int.out 2>/dev/null && break
  sleep 0.05
done
sleep 0.3
kill -INT "$reader"
set +e
wait "$reader"
RC=$?
set -e
OUT=$(cat int.out) ERR=$(cat int.err)
expect_rc 3 "SIGINT during a read"
[ ! -e int.txt ] || fail "SIGINT during a read: a file was written"
ls | grep -q "^int.txt." && fail "SIGINT during a read: a new file was left behind"
sim_stop drops

# --- /watch over the network: /all sends every entry once, a restart nothing again ---
watch_lan() {
  set +e
  timeout --preserve-status -s TERM 3 env IPMI_PASSWORD=secret STATE_DIRECTORY="$WORK/state" \
    KESTRIX_WATCH_SECOND_MS=100 "$KESTRIX" "${LAN[@]}" /user admin /watch /interval 5 "$@" /json - \
    >watch.jsonl 2>watch.err </dev/null
  RC=$?
  set -e
  OUT=$(cat watch.jsonl) ERR=$(cat watch.err)
}
watch_lan /all
expect_rc 0 "/watch /all over LAN"
[ "$(grep -c '"record_id"' watch.jsonl)" -eq 5 ] || fail "/watch /all over LAN: not 5 records"
ls "$WORK/state" | grep -qx "watch-${HOST//[.:]/_}.state" || fail "/watch over LAN: no state of its own"
watch_lan
expect_rc 0 "/watch over LAN, restarted"
[ ! -s watch.jsonl ] || fail "/watch over LAN sent old entries again after a restart"

run -- "${LAN[@]}" /user op /password-file op.pw /clear
expect_rc 0 "/clear as operator"
expect_out "$(str 141)" "/clear"
run IPMI_PASSWORD=secret -- "${LAN[@]}" /user admin /save /json -
expect_rc 2 "an empty SEL after /clear"
grep -qF '"entries":0' <<<"$OUT" || [ -z "$OUT" ] || fail "after /clear: $OUT"

finish
