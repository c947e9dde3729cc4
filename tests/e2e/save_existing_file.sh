#!/usr/bin/env bash
# /save to an existing file. Someone at a terminal is asked: y replaces the
# file, any other key keeps it with the load's result. Nobody to answer
# (standard input not a terminal, or its end) keeps the file, says so on
# standard error and ends with exit code 4; /y answers yes for a script.
source "$(dirname "$0")/save_lib.bash" "$@"

clean=$(machine clean "sel 01 00 02 00 CA 9A 3B 20 00 04 05 31 6F 02 FF FF
sel 02 00 02 00 CA 9A 3B 20 00 04 01 30 01 59 5A 50")
old="an earlier log"
no_answer="sel.txt exists; not overwritten: no answer (use /y to overwrite)"
first_header="^$(str 97 | sed 's/%d/1/; s/%d/5/')"$'\r\r$'

# how | stdin: pipe BYTES, tty KEYS | machine | options | exit code | file: kept, replaced
cases="no terminal, y piped     |pipe y      |clean|          |4|kept
no terminal, /hex         |pipe y      |clean|/hex      |4|kept
end of input              |pipe        |clean|          |4|kept
end of input, terminal    |tty $'\x04' |clean|          |4|kept
n at the terminal         |tty n       |clean|          |0|kept
N, /hex                   |tty N       |clean|/hex      |0|kept
Enter                     |tty $'\r'   |clean|          |0|kept
n, demo log (skips two)   |tty n       |demo |          |8|kept
y at the terminal         |tty y       |clean|          |0|replaced
Y, /hex                   |tty Y       |clean|/hex      |0|replaced
y, demo log               |tty y       |demo |          |0|replaced
/y, no terminal           |pipe        |clean|/y        |0|replaced
-Y /hex, no terminal      |pipe n      |clean|-Y /hex   |0|replaced
/y /json                  |pipe        |clean|/y /json  |0|replaced
/y at a terminal          |tty         |clean|/y        |0|replaced"

while IFS='|' read -r how input which options code file; do
  how=$(echo $how)
  read -r kind keys <<<"$input"
  eval "keys=${keys:-\"\"}"
  m=$clean
  [ "$(echo $which)" = demo ] && m=$demo
  printf '%s' "$old" >"$run/sel.txt"
  if [ "$kind" = tty ]; then
    run_save_tty "$m" "$keys" /save $options sel.txt
  else
    run_save "$m" "$keys" /save $options sel.txt
  fi
  expect_status "$code" "$how"
  case $file in
    kept)
      [ "$(cat "$run/sel.txt")" = "$old" ] || fail "$how: the file changed"
      expect_not_said 146 "$how" ;;
    replaced)
      [ "$(cat "$run/sel.txt")" != "$old" ] || fail "$how: the file was not replaced"
      expect_said 146 "$how"
      case $options in
        *json*) grep -q '"sel_version"' "$run/sel.txt" || fail "$how: not the JSON form" ;;
        *) grep -q "$first_header" "$run/sel.txt" || fail "$how: not a saved SEL file" ;;
      esac ;;
  esac
  # The question is for a terminal, and only without /y.
  if [ "$kind" = tty ] && [[ $options != *[yY]* ]]; then
    expect_said 71 "$how"
  else
    expect_not_said 71 "$how"
  fi
  if [ "$code" = 4 ]; then
    grep -qxF "$no_answer" "$work/err" || { fail "$how: no '$no_answer' on standard error"; show; }
  elif grep -qF "not overwritten" "$work/err"; then
    fail "$how: standard error says not overwritten"; show
  fi
done <<<"$cases"

# What a cron job's "save && clear" relies on: the clear never follows an
# unanswered question.
printf '%s' "$old" >"$run/sel.txt"
(cd "$run" && KESTRIX_SIMULATE="$clean" "$build/kestrix" /save sel.txt >/dev/null 2>&1 </dev/null &&
  echo cleared >"$work/cleared")
[ ! -e "$work/cleared" ] || fail "save && clear went on after a file that was not overwritten"

# /y answers as a typed yes would, and the writer refuses what it refuses
# then: a FIFO or a directory stays as it is (exit code 4); a link of one's
# own is replaced by the saved file, never written through.
mkfifo "$run/fifo"
mkdir "$run/dir"
for name in fifo dir; do
  run_save "$clean" "" /save /y $name
  expect_status 4 "/y over $name"
  grep -qF "'$name' is not a regular file" "$work/out" || { fail "/y over $name: no refusal"; show; }
done
[ -p "$run/fifo" ] && [ -d "$run/dir" ] && [ -z "$(ls -A "$run/dir")" ] || fail "/y changed a FIFO or a directory"
printf '%s' "$old" >"$run/target.txt"
ln -s target.txt "$run/link"
ln -s missing "$run/dangling"
for name in link dangling; do
  run_save "$clean" "" /save /y $name
  expect_status 0 "/y over $name"
  [ -f "$run/$name" ] && [ ! -L "$run/$name" ] && grep -q "$first_header" "$run/$name" ||
    fail "/y over $name: not replaced by the saved file"
done
[ "$(cat "$run/target.txt")" = "$old" ] && [ ! -e "$run/missing" ] || fail "/y wrote through a link"
expect_reads_back "$clean" link
finish
