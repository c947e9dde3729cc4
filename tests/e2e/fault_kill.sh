#!/usr/bin/env bash
# SIGKILL in the middle of a save (while the new file is written, before it
# is synced, before it is renamed) and in the middle of the sel.ini rewrite
# at the end of the viewer: the old file is intact, and the next run leaves
# no temporary file behind. strace puts the signal on the system call.
source "$(dirname "$0")/save_lib.bash" "$@"
if ! command -v strace >/dev/null; then
  echo "strace is not installed: nothing checked"
  exit 0
fi
source "$(dirname "$0")/fault_viewer.bash"

old="an earlier log"
strays() { ls "$1" | grep -F ".kestrix-" || true; }

# The nth write of a save that goes to the new file: a traced run finds how
# many writes (to the console) come before the first one to it.
printf '%s' "$old" >"$run/sel.txt"
(cd "$run" && KESTRIX_SIMULATE="$demo" strace -o "$work/trace" -e trace=openat,write \
  "$build/kestrix" /y /save sel.txt >/dev/null 2>&1 </dev/null)
fd=$(sed -n 's/.*openat(.*sel\.txt\.kestrix-.*) = \([0-9]*\)$/\1/p' "$work/trace" | head -n 1)
before=$(awk -v fd="$fd" '/^openat\(.*sel\.txt\.kestrix-/ { open = 1 }
  /^write\(/ { if (open && index($0, "write(" fd ",") == 1) { print n; exit } n++ }' "$work/trace")
[ -n "$fd" ] && [ -n "$before" ] || fail "the traced save shows no write to a new file"
writes_to_file=$(sed -n '/^openat(.*sel\.txt\.kestrix-/,$p' "$work/trace" | grep -c "^write($fd,")
# 64 KiB a write: the demo log takes two. The traced run also wrote the SDR
# cache, which the runs after it read: write before + 1 is a write to the new
# file in each of them.
[ "${writes_to_file:-0}" -ge 2 ] || fail "the save wrote its file in $writes_to_file writes only"

printf '%s' "$old" >"$run/sel.txt"
for point in "write:when=$((before + 1))" fsync renameat; do
  syscall=${point%%:*}
  (cd "$run" && KESTRIX_SIMULATE="$demo" strace -o /dev/null -e "inject=$syscall:signal=KILL${point#"$syscall"}" \
    "$build/kestrix" /y /save sel.txt >/dev/null 2>&1 </dev/null) 2>/dev/null
  status=$?
  [ "$status" -eq 137 ] || fail "kill at $point: exit status $status, not the kill's"
  [ "$(cat "$run/sel.txt")" = "$old" ] || fail "kill at $point: the old file changed"
  [ -n "$(strays "$run")" ] || fail "kill at $point: no new file was being written"
  # The next run saves and leaves nothing else.
  run_save "$demo" "" /y /save sel.txt
  expect_status 0 "save after the kill at $point"
  [ "$(ls "$run")" = "sel.txt" ] || fail "after the kill at $point: files left: $(ls "$run")"
  cmp -s "$run/sel.txt" "$source_dir/tests/golden/demo.txt" || fail "after the kill at $point: not the demo log"
  printf '%s' "$old" >"$run/sel.txt"
done

# sel.ini: "text" reads as the default and is written back as "Text" at the
# end of the run, so Exit rewrites the file; the kill comes at that sync.
quiet=$(machine quiet "$(awk '$1 != "sel" || ($4 == "02" && ($11 == "03" || $11 == "04")) || $4 >= "C0"' "$demo")")
mkdir -p "$work/ini"
sed 's/^Mode = Text$/Mode = text/' "$build/sel.ini" >"$work/ini/sel.ini"
cp "$work/ini/sel.ini" "$work/sel.ini.before"
grep -q "^Mode = text" "$work/sel.ini.before" || fail "the sample sel.ini has no 'Mode = Text' line"
for point in fsync renameat; do
  viewer_start ini "$quiet" strace -o /dev/null -e "inject=$point:signal=KILL"
  wait_for "│1   │01/05/2024"
  menu 0 PageDown Enter
  viewer_wait_end
  [ "$viewer_rc" = 137 ] || fail "sel.ini, kill at $point: exit status '$viewer_rc', not the kill's"
  tm kill-server 2>/dev/null || true
  cmp -s "$work/ini/sel.ini" "$work/sel.ini.before" || fail "sel.ini, kill at $point: the file changed"
  [ -n "$(strays "$work/ini")" ] || fail "sel.ini, kill at $point: no new file was being written"
  rm -f "$work/ini/rc"
  viewer_start ini "$quiet"
  wait_for "│1   │01/05/2024"
  viewer_exit
  [ "$(ls "$work/ini")" = "$(printf 'rc\nsel.ini')" ] || fail "sel.ini after the kill at $point: files left: $(ls "$work/ini")"
  diff <(sed 's/^Mode = text$/Mode = Text/' "$work/sel.ini.before") "$work/ini/sel.ini" >/dev/null ||
    fail "sel.ini after the kill at $point: more changed than Mode"
  cp "$work/sel.ini.before" "$work/ini/sel.ini"
  rm -f "$work/ini/rc"
done
finish
