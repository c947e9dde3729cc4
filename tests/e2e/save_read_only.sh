#!/usr/bin/env bash
# /save onto a read-only file system: string 94, exit code 8, nothing written.
source "$(dirname "$0")/save_lib.bash" "$@"

mnt=$work/ro
mkdir -p "$mnt"
mount_ro="mount -t tmpfs -o ro,size=1m kestrix-ro '$mnt'"
namespace=""
for u in "unshare -m" "unshare -rm"; do
  if $u sh -c "$mount_ro" 2>/dev/null; then namespace=$u; break; fi
done
if [ -z "$namespace" ]; then
  echo "skipped: no mount namespace for a read-only file system here"
  exit 0
fi

for form in "" /hex; do
  $namespace sh -c "$mount_ro && cd '$mnt' && KESTRIX_SIMULATE='$demo' '$build/kestrix' /save $form sel.txt \
    >'$work/out' 2>'$work/err' </dev/null; echo \$? >'$work/status'; ls -A '$mnt' >'$work/listing'"
  status=$(cat "$work/status")
  expect_status 8 "read-only, form '$form'"
  expect_said 145 "read-only, form '$form'"
  expect_said 94 "read-only, form '$form'"
  [ -s "$work/listing" ] && fail "read-only, form '$form': something was written"
done
finish
