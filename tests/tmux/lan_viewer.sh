#!/usr/bin/env bash
# The viewer on a BMC on the network (ipmi_sim over RMCP+): the host in the
# title row, the remote SEL in the table, and a refused password in the
# first box.
set -euo pipefail
build=$1
src=$2
source "$(dirname "$0")/lib/session.sh" "$build/kestrix" lanviewer
source "$(dirname "$0")/lib/viewer.sh"
SIM_DIR="$out/sim"
source "$src/tests/support/ipmi_sim.bash"
trap 'sim_stop_all; cleanup' EXIT
failures=0
fail() { echo "FAIL: $*"; screen_text; failures=$((failures + 1)); }

"$build/kestrix" --version | grep -q '^Interfaces: .*lan' || { echo "built without IPMI LAN: nothing to test"; exit 0; }
sim_start bmc 5
host="127.0.0.1:$SIM_PORT"

# start_remote NAME PASSWORD: the viewer on the BMC, the password from a file.
start_remote() {
  tm kill-server 2>/dev/null || true
  work="$out/$1"
  mkdir -p "$work"
  cp "$build/sel.ini" "$work/sel.ini"
  printf '%s\n' "$2" >"$work/pw"
  chmod 600 "$work/pw"
  bar_at=0
  tm new-session -d -s v -x 80 -y 25 \
    "cd '$work' && stty -g >.before.stty && XDG_CONFIG_HOME='$work/config' '$build/kestrix' /host $host /user admin /password-file pw /workaround opensesspriv 2>err; echo \$? >rc; stty -g >.after.stty; sleep 60"
}

# past_splash: a key for the splash screen while it waits for one (bounded).
past_splash() {
  local deadline=$((SECONDS + 15))
  while ((SECONDS <= deadline)); do
    row 0 | grep -qF "Kestrix Ver 1.1.1 - $host" && return 0
    screen_text | grep -qF "Press any key" && tm send-keys -t v Space
    sleep 0.2
  done
}

start_remote view secret
past_splash
expect_row 0 "Kestrix Ver 1.1.1 - $host"
# The SDR is read over the session too: ipmi_sim's repository is empty.
wait_for "sensor data repository is empty"
keys Enter
expect_row 5 "│1   │"
expect_row 7 "Processor #0x01"
keys Tab Down Down
expect_row 17 "NUM               :3 "
keys Tab Tab
quit
grep -qF "cipher suite 17" "$work/err" || fail "the suite fall-back is not on standard error"

start_remote refused wrong
past_splash
expect_row 0 "Kestrix Ver 1.1.1 - $host"
wait_for "refused the password"
keys Enter
expect_row 5 "│"
quit

[ "$failures" -eq 0 ] || { echo "$failures check(s) failed"; exit 1; }
echo "all checks passed"
