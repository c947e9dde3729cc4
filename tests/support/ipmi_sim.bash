# OpenIPMI's ipmi_sim as a BMC on the network for the tests (sourced):
# 127.0.0.1, a free UDP port, a configuration written here, a bounded
# start-up wait, stopped by its pid.
#
#   sim_start NAME [RECORDS]   starts BMC NAME with RECORDS SEL records
#                              (default 5); sets SIM_PORT and SIM_PID
#                              (and SIM_PORT_NAME, SIM_PID_NAME)
#   sim_stop NAME              stops it
#   sim_restart NAME           stops it and starts it again on its port (its
#                              sessions are gone, its SEL stays)
#   sim_free_port [tcp]        prints a UDP (TCP) port nobody listens on
#   sim_dead_port              a port with nothing behind it
# Users: admin/secret (admin), op/oppw (operator), mon/monpw (user).
# SIM_ODD_RECORDS=1 mixes records of other types and revisions in.
# SIM_EXTRA_CONF adds lines to the configuration (a serial line for QEMU).
SIM_DIR=${SIM_DIR:-$(mktemp -d)}
SIM_PIDS=()

sim_free_port() {
  python3 -c 'import socket, sys
s = socket.socket(socket.AF_INET, socket.SOCK_STREAM if sys.argv[1:] == ["tcp"] else socket.SOCK_DGRAM)
s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])' "$@"
}
sim_dead_port() { sim_free_port; }

# sim_listening PORT: whether a UDP socket on 127.0.0.1:PORT is bound.
sim_listening() {
  local hex
  hex=$(printf '%04X' "$1")
  grep -q "0100007F:$hex " /proc/net/udp
}

# sim_sel_file N FILE: ipmi_sim's persistent SEL with N system event
# records of a few kinds (ids 1..N, the newest line first; every byte but letters and digits
# written as \hh). Loading it is fast where sel_add is quadratic.
sim_sel_file() {
  python3 - "$1" "$2" <<'PY'
import os, sys
n, path = int(sys.argv[1]), sys.argv[2]
odd = os.environ.get("SIM_ODD_RECORDS") == "1"  # every 7th of another type or revision
kinds = [
    (0x01, 0x31, 0x01, 0x57, 0x5a, 0x5c),  # temperature upper critical going high
    (0x04, 0x07, 0x6f, 0x00, 0xff, 0xff),  # fan
    (0x07, 0x01, 0x6f, 0x00, 0xff, 0xff),  # processor IERR
    (0x0c, 0x02, 0x6f, 0x01, 0xff, 0x03),  # memory uncorrectable ECC
    (0x08, 0x03, 0x6f, 0x01, 0xff, 0xff),  # power supply failure
]
def esc(b):
    return "".join(chr(x) if chr(x).isalnum() and x < 0x80 else "\\%02x" % x for x in b)
with open(path, "w") as f:
    # ipmi_sim puts each line it loads in front of the ones before.
    for i in reversed(range(n)):
        st, num, et, d1, d2, d3 = kinds[i % len(kinds)]
        ts = 0x5f000000 + i * 60
        rid = i + 1
        rtype, rev = 0x02, 0x04
        if odd and i % 7 == 3:
            rtype = [0x10, 0xC1, 0xE5][i // 7 % 3]  # unknown type, OEM with and without time stamp
        if odd and i % 7 == 5:
            rev = 0x01  # an event message revision the decoder does not know
        b = [rid & 0xff, rid >> 8, rtype, ts & 0xff, ts >> 8 & 0xff, ts >> 16 & 0xff, ts >> 24, 0x20, 0x00, rev,
             st, num, et, d1, d2, d3]
        f.write("%d:d:%s\n" % (rid, esc(b)))
    ts = 0x5f000000 + n * 60
    f.write("last_erase_time:i:0\nlast_add_time:i:%d\n" % ts)
PY
}

sim_start() {
  local name=$1 records=${2:-5} port dir
  port=$(sim_free_port)
  dir="$SIM_DIR/$name"
  mkdir -p "$dir/state/ipmi_sim/$name"
  sim_sel_file "$records" "$dir/state/ipmi_sim/$name/sel.20"
  cat >"$dir/lan.conf" <<CONF
name "$name"
set_working_mc 0x20
  startlan 1
    addr 127.0.0.1 $port
    priv_limit admin
    allowed_auths_callback none md2 md5 straight
    allowed_auths_user none md2 md5 straight
    allowed_auths_operator none md2 md5 straight
    allowed_auths_admin none md2 md5 straight
    guid a123456789abcdefa123456789abcdef
  endlan
${SIM_EXTRA_CONF:-}
  user 2 true "admin" "secret" admin 10 none md2 md5 straight
  user 3 true "op" "oppw" operator 10 none md2 md5 straight
  user 4 true "mon" "monpw" user 10 none md2 md5 straight
CONF
  {
    echo "mc_setbmc 0x20"
    echo "mc_add 0x20 0 no-device-sdrs 0x23 9 8 0x9f 0x1291 0xf02 persist_sdr"
    echo "sel_enable 0x20 $((records > 1000 ? 65534 : 1000)) 0x0a"
    echo "mc_enable 0x20"
  } >"$dir/cmds"
  ipmi_sim -c "$dir/lan.conf" -f "$dir/cmds" -s "$dir/state" -n </dev/null >"$dir/log" 2>&1 &
  local pid=$!
  SIM_PIDS+=("$pid")
  # Bounded wait for the socket (ipmi_sim binds it after running the commands).
  local i
  for i in $(seq 1 ${SIM_START_STEPS:-100}); do
    if sim_listening "$port"; then break; fi
    if ! kill -0 "$pid" 2>/dev/null; then echo "ipmi_sim $name ended: $(cat "$dir/log")" >&2; return 1; fi
    sleep 0.05
  done
  sim_listening "$port" || { echo "ipmi_sim $name does not listen on $port" >&2; return 1; }
  SIM_PORT=$port
  SIM_PID=$pid
  printf -v "SIM_PORT_$name" '%s' "$port"
  printf -v "SIM_PID_$name" '%s' "$pid"
}

sim_stop() {
  local var="SIM_PID_$1"
  local pid=${!var}
  [ -n "$pid" ] || return 0
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
}

sim_restart() {
  local name=$1 dir="$SIM_DIR/$1" var="SIM_PORT_$1"
  local port=${!var}
  sim_stop "$name"
  ipmi_sim -c "$dir/lan.conf" -f "$dir/cmds" -s "$dir/state" -n </dev/null >>"$dir/log" 2>&1 &
  local pid=$!
  SIM_PIDS+=("$pid")
  printf -v "SIM_PID_$name" '%s' "$pid"
  local i
  for i in $(seq 1 ${SIM_START_STEPS:-100}); do
    if sim_listening "$port"; then return 0; fi
    sleep 0.05
  done
  echo "ipmi_sim $name does not listen again on $port" >&2
  return 1
}

sim_stop_all() {
  local pid
  for pid in "${SIM_PIDS[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${SIM_PIDS[@]}"; do wait "$pid" 2>/dev/null || true; done
  SIM_PIDS=()
}

# command -v ipmi_sim, or the test is skipped (CTest: exit 77 is a skip only
# with SKIP_RETURN_CODE; here it fails, since setup installs openipmi).
sim_available() { command -v ipmi_sim >/dev/null; }
