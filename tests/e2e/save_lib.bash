# Shared by the save_*.sh scripts: runs `kestrix /save ...` on a simulated
# machine in a scratch directory of its own and checks what it printed and
# wrote. usage: source save_lib.bash BUILD_DIR SOURCE_DIR
set -u
build=$(cd "$1" && pwd)
source_dir=$(cd "$2" && pwd)
demo=$source_dir/resources/machines/demo.machine
work=$(mktemp -d)
# No user's own sel.ini may take part.
export XDG_CONFIG_HOME="$work/.config"
# Nor the user's cached SDR repositories.
export XDG_CACHE_HOME="$work/.cache"
trap 'rm -rf "$work"' EXIT
run=$work/run
mkdir -p "$run"
failures=0

fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

source "$(dirname "${BASH_SOURCE[0]}")/save_strings.bash" "$source_dir"

# machine NAME TEXT: writes a machine file into the scratch directory.
machine() {
  printf '%s\n' "$2" >"$work/$1.machine"
  echo "$work/$1.machine"
}

# run_save MACHINE STDIN ARGS...: runs in $run; sets status, $work/out, $work/err.
run_save() {
  local machine_file=$1 input=$2
  shift 2
  printf '%s' "$input" >"$work/in"
  (cd "$run" && KESTRIX_SIMULATE="$machine_file" "$build/kestrix" "$@" >"$work/out" 2>"$work/err" <"$work/in")
  status=$?
}

# run_save_tty MACHINE KEYS ARGS...: as run_save, with a terminal for
# standard input on which KEYS are typed once the overwrite question shows
# (none typed when KEYS is empty).
run_save_tty() {
  local machine_file=$1 keys=$2 prompt
  shift 2
  prompt=$(str 71)
  [ -n "$keys" ] || prompt=""
  (cd "$run" && KESTRIX_SIMULATE="$machine_file" python3 "$source_dir/tests/e2e/lib/tty_stdin.py" \
    "$prompt" "$keys" "$work/out" "$work/err" "$build/kestrix" "$@")
  status=$?
}

show() {
  echo "--- stdout"; cat "$work/out"; echo "--- stderr"; cat "$work/err"
}

expect_status() {
  [ "$status" -eq "$1" ] || { fail "$2: exit code $status, expected $1"; show; }
}

# expect_said STRING_NUMBER WHAT: stdout holds the first line of that string.
expect_said() {
  local line
  line=$(str "$1" | head -n 1)
  grep -qF -- "$line" "$work/out" || { fail "$2: no '$line' in the output"; show; }
}

expect_not_said() {
  local line
  line=$(str "$1" | head -n 1)
  if grep -qF -- "$line" "$work/out"; then fail "$2: '$line' in the output"; show; fi
}

expect_no_stderr() {
  [ -s "$work/err" ] && { fail "$1: unexpected standard error"; show; }
  return 0
}

# helper ARGS...: sel_guest_helper in $run (same defaults as the program there).
helper() {
  (cd "$run" && "$build/sel_guest_helper" "$@")
}

# expect_reads_back MACHINE FILE [hex]: ReadSelFile makes of FILE the lines the
# load made.
expect_reads_back() {
  local machine_file=$1 file=$2 form=${3:-}
  KESTRIX_SIMULATE="$machine_file" helper load $form >"$work/loaded" || fail "helper load"
  helper readback "$file" >"$work/read" || fail "helper readback"
  local read_head loaded_lines
  read_head=$(head -n 1 "$work/read")
  loaded_lines=$(head -n 1 "$work/loaded" | sed 's/.*lines=//')
  [ "$read_head" = "rc=0 lines=$loaded_lines" ] || fail "$file read back: '$read_head', expected $loaded_lines lines"
  if ! diff <(tail -n +2 "$work/loaded") <(tail -n +2 "$work/read") >"$work/diff"; then
    fail "$file does not read back to the loaded lines"
    head -n 20 "$work/diff"
  fi
}

finish() {
  if [ "$failures" -ne 0 ]; then
    echo "$failures failure(s)"
    exit 1
  fi
  echo "ok"
  exit 0
}
