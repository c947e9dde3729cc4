# Shared by the clear_*.sh scripts: runs `kestrix /clear` on a simulated
# machine and checks the exit code and the two streams.
# usage: source clear_lib.bash BUILD_DIR SOURCE_DIR
set -u
build=$1
source_dir=$2
machines=$source_dir/tests/machines
work=$(mktemp -d)
# No user's own sel.ini may take part.
export XDG_CONFIG_HOME="$work/.config"
# Nor the user's cached SDR repositories.
export XDG_CACHE_HOME="$work/.cache"
trap 'rm -rf "$work"' EXIT
failures=0

# run_clear MACHINE_FILE -> sets status, and $work/out, $work/err
run_clear() {
  (cd "$build" && KESTRIX_SIMULATE="$1" ./kestrix /clear >"$work/out" 2>"$work/err" </dev/null)
  status=$?
}

expect_status() {
  if [ "$status" -ne "$1" ]; then
    echo "FAIL: $2: exit code $status, expected $1"
    echo "--- stdout"; cat "$work/out"; echo "--- stderr"; cat "$work/err"
    failures=$((failures + 1))
  fi
}

expect_no_stderr() {
  if [ -s "$work/err" ]; then
    echo "FAIL: $1: unexpected standard error:"; cat "$work/err"
    failures=$((failures + 1))
  fi
}

# The last non-empty line of a healthy clear (the "SEL cleared" text).
cleared_line() {
  run_clear "$source_dir/resources/machines/demo.machine"
  grep -v '^$' "$work/out" | tail -n 1
}

finish() {
  if [ "$failures" -ne 0 ]; then exit 1; fi
  echo "ok"
  exit 0
}
