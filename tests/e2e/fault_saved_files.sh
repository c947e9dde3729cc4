#!/usr/bin/env bash
# Saved SEL files that are truncated, binary or 100 MB long are refused or
# read within bounds: ReadSelFile (through sel_guest_helper) gives one of its
# results, never more rows than the header announces (at most 65535), and a
# truncated file gives the lines it still holds.
source "$(dirname "$0")/save_lib.bash" "$@"
text=$source_dir/tests/golden/demo.txt
hex=$source_dir/tests/golden/demo.hex

# readback FILE WHAT: sets rb_rc and rb_lines.
readback() {
  local head
  head=$(cd "$run" && timeout 120 "$build/sel_guest_helper" readback "$1" | head -n 1)
  local status=${PIPESTATUS[0]}
  rb_rc=$(sed -n 's/^rc=\(-\{0,1\}[0-9]*\) .*/\1/p' <<<"$head")
  rb_lines=$(sed -n 's/.* lines=\([0-9]*\)$/\1/p' <<<"$head")
  if [ -z "$rb_rc" ] || [ -z "$rb_lines" ]; then
    fail "$2: the reader ended without a result ('$head')"
    rb_rc=none rb_lines=0
  fi
  case " 0 -12 -13 -14 -15 " in
    *" $rb_rc "*) ;;
    *) fail "$2: result $rb_rc" ;;
  esac
}

announced=$(sed -n 2p "$text" | tr -cd '0-9')

# Truncated: through the header lines, then through the data lines.
for file in "$text" "$hex"; do
  form=$(basename "$file")
  header_lines=6
  [ "$form" = demo.txt ] && header_lines=7
  size=$(stat -c %s "$file")
  header_bytes=$(head -n "$header_lines" "$file" | wc -c)
  for cut in $(seq 0 7 "$header_bytes") $(seq "$header_bytes" 4999 "$size") "$size"; do
    head -c "$cut" "$file" >"$work/cut"
    readback "$work/cut" "$form cut at $cut"
    if [ "$cut" -ge "$header_bytes" ]; then
      complete=$(($(tr -cd '\n' <"$work/cut" | wc -c) - header_lines))
      if [ "$rb_lines" -lt "$complete" ] || [ "$rb_lines" -gt $((complete + 1)) ]; then
        fail "$form cut at $cut: $rb_lines lines, the file holds $complete whole ones"
      fi
    elif [ "$rb_rc" = 0 ] && [ "$rb_lines" -ne 0 ]; then
      fail "$form cut at $cut in the header: $rb_lines lines"
    fi
  done
done

# Binary.
head -c 65536 /dev/urandom >"$work/random"
readback "$work/random" "random bytes"
[ "$rb_rc" = -12 ] || fail "random bytes: result $rb_rc, not 'not a saved SEL file'"
for i in 1 2 3 4; do for b in $(seq 0 255); do printf "\\x$(printf %02x "$b")"; done; done >"$work/bytes"
readback "$work/bytes" "every byte value"
[ "$rb_rc" = -12 ] || fail "every byte value: result $rb_rc"
head -c 65536 /dev/zero >"$work/zeros"
readback "$work/zeros" "zero bytes"
[ "$rb_rc" = -12 ] || fail "zero bytes: result $rb_rc"
for file in "$text" "$hex"; do
  { head -n 7 "$file"; head -c 65536 /dev/urandom; } >"$work/tail"
  readback "$work/tail" "$(basename "$file") header, then random bytes"
  [ "$rb_lines" -le "$announced" ] || fail "$(basename "$file") header, then random bytes: $rb_lines lines"
done

# 100 MB: the header's count bounds the reading; a count past 65535 and a
# file without a line end are refused.
data_line=$(sed -n 8p "$text" | tr -d '\n')
{ head -n 7 "$text"; yes "$data_line" | head -c 100M; } >"$work/big"
readback "$work/big" "100 MB, $announced announced"
[ "$rb_rc" = 0 ] && [ "$rb_lines" = "$announced" ] || fail "100 MB, $announced announced: rc=$rb_rc lines=$rb_lines"
count_line=$(sed -n 2p "$text")
for count in 65535 65536 4294967296; do
  { head -n 1 "$text"; printf '%s\n' "${count_line/$announced/$count}"; sed -n '3,7p' "$text"; yes "$data_line" | head -c 100M; } \
    >"$work/big"
  readback "$work/big" "100 MB, $count announced"
  if [ "$count" = 65535 ]; then
    [ "$rb_rc" = 0 ] && [ "$rb_lines" = 65535 ] || fail "100 MB, $count announced: rc=$rb_rc lines=$rb_lines"
  else
    [ "$rb_rc" = -12 ] || fail "100 MB, $count announced: rc=$rb_rc"
  fi
done
head -c 100M /dev/zero | tr '\0' 'x' >"$work/big"
readback "$work/big" "100 MB without a line end"
[ "$rb_rc" = -12 ] || fail "100 MB without a line end: rc=$rb_rc"
rm -f "$work/big"
finish
