# The batch save: announcements, the 8.3 rule, the medium test, the
# overwrite question and the exit codes, on the simulated demo server.
set -euo pipefail
source "$(dirname "$0")/lib/common.sh" "$@"

demo="KESTRIX_SIMULATE=$SOURCE/resources/machines/demo.machine"
title="$(str 0)"$'\n'"$(str 1)"
announce="$title"$'\n\n'"$(str 171)"$'\n'"$(str 145)"

# answer INPUT [ENV=VALUE ...] -- ARGS...: as run, with INPUT on standard input.
answer() {
  local input=$1
  shift
  local envs=()
  while [ $# -gt 0 ] && [ "$1" != "--" ]; do envs+=("$1"); shift; done
  shift
  set +e
  printf '%s' "$input" | env "${envs[@]}" "$KESTRIX" "$@" >"$WORK/.out" 2>"$WORK/.err"
  RC=$?
  set -e
  OUT=$(cat "$WORK/.out")
  ERR=$(cat "$WORK/.err")
}

run "$demo" -- /save sel.txt
expect_rc 0 "new file"
expect_out_exact "$announce"$'\n\n'"$(str 146)" "new file"
[ -s sel.txt ] || fail "new file: sel.txt not written"
saved=$(cat sel.txt)

# An existing file: only Y or y overwrites it.
question="$announce"$'\n\n'"$(str 71)"
for key in n N $'\n' q ""; do
  echo precious >sel.txt
  answer "$key" "$demo" -- /save sel.txt
  expect_rc 0 "answer '$key'"
  expect_out_exact "$question" "answer '$key'"
  [ "$(cat sel.txt)" == precious ] || fail "answer '$key': file changed"
done
for key in y Y; do
  echo precious >sel.txt
  answer "$key" "$demo" -- -SAVE sel.txt
  expect_rc 0 "answer '$key'"
  expect_out_exact "$question"$'\n\n'"$(str 146)" "answer '$key'"
  [ "$(cat sel.txt)" == "$saved" ] || fail "answer '$key': file not overwritten"
done

# The hex form is a different file.
run "$demo" -- /hex /save hex.txt
expect_rc 0 "hex"
[ -s hex.txt ] && ! cmp -s hex.txt sel.txt || fail "hex: not a hex file"

# Names that are not 8.3: no file, string 93 (and, after a clean load, the
# file-not-created report with exit 4).
for name in verylongname.txt log.text sub/abcdefghi.txt; do
  run "$demo" -- /save "$name"
  expect_rc 4 "$name"
  expect_out "$(str 93 | head -n 1)" "$name"
  [ ! -e "$name" ] || fail "$name: file written"
done
mkdir -p very_long_directory_name
run "$demo" -- /save very_long_directory_name/sel.txt
expect_rc 0 "long directory name"
[ -s very_long_directory_name/sel.txt ] || fail "long directory name: not written"

# A directory that does not exist: the medium is writable, the file cannot
# be created (string 82, exit 4), not a write-protected drive.
run "$demo" -- /save nodir/sel.txt
expect_rc 4 "missing directory"
expect_out "$(str 82 | sed 's|%s|nodir/sel.txt|')" "missing directory"
expect_no_out "$(str 94)" "missing directory"

# An empty SEL: string 77, exit 3, no file.
echo "interface kcs" >empty.machine
run KESTRIX_SIMULATE=empty.machine -- /save empty.txt
expect_rc 3 "empty SEL"
expect_out_exact "$title"$'\n\n'"$(str 171)"$'\n'"$(str 77)" "empty SEL"
[ ! -e empty.txt ] || fail "empty SEL: file written"

finish
