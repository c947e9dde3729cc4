#!/usr/bin/env bash
# The disk fills up during a save: exit code 4 with the write error naming
# the file, the old file intact, no temporary file left. On a small tmpfs
# where this process may mount one (root), and always under a file-size
# limit (the write fails with EFBIG once SIGXFSZ is ignored).
source "$(dirname "$0")/save_lib.bash" "$@"

old="an earlier log"

# check_full DIR WHAT: the save into DIR/sel.txt has just run.
check_full() {
  expect_status 4 "$2"
  local message
  message=$(printf "$(str 83)" "$1/sel.txt")
  grep -qF -- "$message" "$work/out" || { fail "$2: no '$message'"; show; }
  expect_not_said 146 "$2"
  [ "$(cat "$1/sel.txt")" = "$old" ] || fail "$2: the old file changed"
  ls "$1" | grep -F ".kestrix-" && fail "$2: a temporary file was left"
  return 0
}

mounted=""
full=$work/full
mkdir -p "$full"
if [ "$(id -u)" -eq 0 ] && mount -t tmpfs -o size=64k,mode=0755 kestrix-test "$full" 2>/dev/null; then
  mounted=$full
  trap 'umount "$mounted" 2>/dev/null; rm -rf "$work"' EXIT
  for form in "" /hex; do
    printf '%s' "$old" >"$full/sel.txt"
    # Leave about 16 KB: less than the demo log's file in either form.
    head -c 45000 /dev/zero >"$full/filler"
    run_save "$demo" "" /y /save $form "$full/sel.txt"
    check_full "$full" "tmpfs full $form"
    rm -f "$full/filler"
  done
  umount "$full" && mounted=""
else
  echo "no tmpfs could be mounted here: the file-size limit only"
fi

limited=$work/limited
mkdir -p "$limited"
for form in "" /hex; do
  printf '%s' "$old" >"$limited/sel.txt"
  : >"$work/in"
  (cd "$run" && ulimit -f 40 && trap '' XFSZ &&
    KESTRIX_SIMULATE="$demo" "$build/kestrix" /y /save $form "$limited/sel.txt" >"$work/out" 2>"$work/err" <"$work/in")
  status=$?
  check_full "$limited" "file-size limit $form"
done
finish
