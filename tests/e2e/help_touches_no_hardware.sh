#!/usr/bin/env bash
# The usage text, the version and a bad command line leave the hardware and
# the kernel's IPMI driver alone: run as an ordinary user, they say nothing about the
# BMC on standard error and never ask for the I/O ports or open an IPMI
# device, whatever KESTRIX_INTERFACE says. A run that needs the BMC does.
set -euo pipefail
source "$(dirname "$0")/lib/common.sh" "$@"

# As root the program runs as nobody, from a copy that nobody can read.
as_user=()
if [ "$(id -u)" -eq 0 ]; then
  command -v setpriv >/dev/null || { echo "skipped: root without setpriv"; exit 0; }
  as_user=(setpriv --reuid=65534 --regid=65534 --clear-groups)
  chmod 755 "$WORK"
fi
mkdir -p "$WORK/bin"
cp "$KESTRIX" "$BUILD"/zavavad.* "$WORK/bin/"
chmod -R a+rX "$WORK/bin"
cd "$WORK/bin"

# user_run [--trace FILE] ARGS...: sets OUT, ERR, RC (with the system calls in FILE).
user_run() {
  local tracer=()
  if [ "$1" = "--trace" ]; then
    # (the leak check of a sanitizer build cannot run under ptrace)
    tracer=(env ASAN_OPTIONS=detect_leaks=0 strace -f -qq -e trace=ioperm,iopl,open,openat -o "$2")
    shift 2
  fi
  set +e
  env -u KESTRIX_SIMULATE KESTRIX_INTERFACE=kcs "${tracer[@]}" "${as_user[@]}" ./kestrix "$@" \
    >"$WORK/.out" 2>"$WORK/.err" </dev/null
  RC=$?
  set -e
  OUT=$(cat "$WORK/.out")
  ERR=$(cat "$WORK/.err")
}

title="$(str 0)"$'\n'"$(str 1)"
usage=$(str 96)
cases=("0|/h" "0|-?" "0|/clear /h" "5|/x" "5|/clear log.txt" "5|/hex log.txt" "5|/save")
for c in "${cases[@]}"; do
  rc=${c%%|*}
  read -r -a args <<<"${c#*|}"
  user_run "${args[@]}"
  expect_rc "$rc" "${args[*]}"
  expect_err_empty "${args[*]}: nothing about the BMC"
  expect_out "$usage" "${args[*]}"
done

# --version and /v: the version, the interfaces built in and the licence,
# whatever else the command line holds; no title, exit code 0.
version=$(str 0 | sed 's/^Kestrix Ver //')
versions=("--version" "/v" "-V /save a.txt b.txt" "/x /v" "/clear --VERSION log.txt" "/save /json - -v")
for v in "${versions[@]}"; do
  read -r -a args <<<"$v"
  user_run "${args[@]}"
  expect_rc 0 "$v"
  expect_err_empty "$v"
  [ "$(head -n 1 <<<"$OUT")" = "kestrix $version" ] || fail "$v: first line is not 'kestrix $version'"
  grep -qx 'Interfaces: driver, kcs, ssif.*' <<<"$OUT" || fail "$v: no interfaces line"
  expect_out "GPL-3.0-or-later" "$v"
  expect_no_out "$(str 1)" "$v: the title"
done
cases+=("${versions[@]/#/0|}")

# The system calls say the same where they can be watched.
if strace -qq -o /dev/null true 2>/dev/null; then
  trace=$WORK/trace
  for c in "${cases[@]}"; do
    read -r -a args <<<"${c#*|}"
    user_run --trace "$trace" "${args[@]}"
    if grep -E 'ioperm|iopl|/dev/ipmi|/dev/mem|/sys/module/ipmi' "$trace" >"$WORK/touched"; then
      fail "${args[*]} touched the hardware: $(head -n 3 "$WORK/touched")"
    fi
  done

  # A run that needs the BMC asks for the ports, is refused, and says so
  # in one line (on a machine without a kernel IPMI driver).
  if ! ls /dev/ipmi* /dev/ipmidev >/dev/null 2>&1 && [ ! -e /sys/module/ipmi_si ]; then
    user_run --trace "$trace" /save sel.txt
    grep -q 'ioperm' "$trace" || fail "/save did not ask for the ports"
    [ "$(printf '%s\n' "$ERR" | grep -c '^kestrix: ')" -eq 1 ] || fail "/save: not one line about the BMC"
    expect_rc 3 "/save without rights"
  fi
else
  echo "strace cannot trace here; system calls not checked"
fi
finish
