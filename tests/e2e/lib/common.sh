# Shared helpers for the end-to-end scripts (sourced, not a test itself).
# Usage in a test: source "$(dirname "$0")/lib/common.sh" "$@"
BUILD=$(cd "$1" && pwd)
SOURCE=$(cd "$2" && pwd)
KESTRIX="$BUILD/kestrix"
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
cd "$WORK"
# No user's own sel.ini may take part.
export XDG_CONFIG_HOME="$WORK/.config"
# Nor the user's cached SDR repositories.
export XDG_CACHE_HOME="$WORK/.cache"
FAILURES=0

# run [ENV=VALUE ...] -- ARGS...: runs kestrix in $WORK; sets OUT, ERR, RC.
run() {
  local envs=()
  while [ $# -gt 0 ] && [ "$1" != "--" ]; do envs+=("$1"); shift; done
  shift
  set +e
  env "${envs[@]}" "$KESTRIX" "$@" >"$WORK/.out" 2>"$WORK/.err" </dev/null
  RC=$?
  set -e
  OUT=$(cat "$WORK/.out")
  ERR=$(cat "$WORK/.err")
}

fail() {
  echo "FAIL: $*"
  echo "--- stdout"; echo "$OUT"; echo "--- stderr"; echo "$ERR"; echo "---"
  FAILURES=$((FAILURES + 1))
}

expect_rc() { [ "$RC" -eq "$1" ] || fail "$2: exit code $RC, expected $1"; }
expect_out() { grep -qF -- "$1" <<<"$OUT" || fail "$2: stdout lacks '$1'"; }
expect_no_out() { ! grep -qF -- "$1" <<<"$OUT" || fail "$2: stdout has '$1'"; }
expect_err_empty() { [ -z "$ERR" ] || fail "$1: stderr not empty"; }
expect_out_exact() { [ "$OUT" == "$1" ] || fail "$2: stdout differs:"$'\n'"$(diff <(echo "$1") <(echo "$OUT"))"; }

# The text of string N of the built string file, as the console prints it.
str() { "$BUILD/string_print" "$BUILD/zavavad.str" "$1"; }

finish() {
  if [ "$FAILURES" -eq 0 ]; then echo "all checks passed"; exit 0; fi
  echo "$FAILURES check(s) failed"; exit 1
}
