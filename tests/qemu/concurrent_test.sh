#!/usr/bin/env bash
# Two instances on the same KCS registers in the QEMU guest: a second save,
# and a clear, started while a save reads the SEL, and a save started while
# a clear runs. The exchange lock keeps their bytes apart: no transport
# error, no answer for another command; each ends with a whole result.
# Two saves at once both write the whole log; a save that meets a clear
# reads the whole log, finds it empty (exit code 2) or ends with the read
# error, and writes nothing in the last two cases; the clear always empties
# the SEL.
source "$(dirname "$0")/rig.sh" "$@"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
entries=120  # the emulated SEL holds 128

guest=$work/guest.sh
cat >"$guest" <<GUEST
delays="0 3000 6000 9000 12000 15000 20000 30000 45000 60000 90000"
./ipmi_guest_helper roundtrip $entries >/dev/null
result filled \$?
for i in 1 2 3; do
  ./kestrix /save a\$i.txt </dev/null >a\$i.out & a=\$!
  usleep \$((i * 40000))
  ./kestrix /save b\$i.txt </dev/null >b\$i.out; rb=\$?
  wait \$a; ra=\$?
  result pair\$i "\$ra \$rb"
  if cmp -s a\$i.txt b\$i.txt; then result same\$i yes; else result same\$i no; fi
done
for delay in \$delays; do
  ./kestrix /save c\$delay.txt </dev/null >c\$delay.out & s=\$!
  usleep \$delay
  ./kestrix /clear </dev/null >k\$delay.out; rk=\$?
  wait \$s; rs=\$?
  result clear-during-save-\$delay "\$rk \$rs"
  ./ipmi_guest_helper info | sed "s/^/after-clear-\$delay /"
  ./ipmi_guest_helper roundtrip $entries >/dev/null
done
# Clears and additions all along while saves run one after the other.
( for j in 1 2 3 4 5 6 7 8; do ./kestrix /clear </dev/null >>kloop.out || echo "clear failed" >>kloop.out
    ./ipmi_guest_helper roundtrip 15 >/dev/null; done ) & loop=\$!
for i in 1 2 3 4 5 6; do
  ./kestrix /save s\$i.txt </dev/null >s\$i.out
  result stress-save\$i \$?
done
wait \$loop
./ipmi_guest_helper roundtrip $entries >/dev/null
./kestrix /clear </dev/null >k.out & k=\$!
usleep 10000
./kestrix /save d.txt </dev/null >d.out; rd=\$?
wait \$k; rk=\$?
result save-during-clear "\$rk \$rd"
./ipmi_guest_helper info | sed "s/^/after-last-clear /"
for f in *.out; do echo "OUT-BEGIN \$f"; cat \$f; echo "OUT-END"; done
for f in *.txt; do echo "FILE-BEGIN \$f"; base64 \$f; echo "FILE-END"; done
GUEST
rig_run "$guest" >"$work/console"
rig_expect "RESULT filled 0" "records added"

# file NAME: the file the guest sent back, in $work/NAME (missing: no file).
file() {
  sed -n "/^FILE-BEGIN $1\$/,/^FILE-END\$/p" "$RIG_LOG" | sed '1d;$d' | base64 -d >"$work/$1" 2>/dev/null
  [ -s "$work/$1" ] || rm -f "$work/$1"
}
# whole NAME: the file holds the header and every entry.
whole() {
  [ -f "$work/$1" ] || return 1
  [ "$(head -n 2 "$work/$1" | tail -n 1 | tr -cd '0-9')" = "$entries" ] &&
    [ "$(wc -l <"$work/$1")" -eq $((entries + 7)) ]
}

for i in 1 2 3; do
  rig_expect "RESULT pair$i 0 0" "two saves at once ($i): both succeed"
  rig_expect "RESULT same$i yes" "two saves at once ($i): the same file"
  file "a$i.txt"
  whole "a$i.txt" || rig_fail "two saves at once ($i): a$i.txt does not hold all $entries entries"
done
delays="0 3000 6000 9000 12000 15000 20000 30000 45000 60000 90000"
for delay in $delays; do
  line=$(grep -x "RESULT clear-during-save-$delay [0-9]* [0-9]*" "$RIG_LOG")
  read -r _ _ clear save <<<"$line"
  [ "$clear" = 0 ] || rig_fail "clear during a save ($delay us): clear exit code '$clear'"
  rig_expect "after-clear-$delay info rc=0 entries=0 version=51" "clear during a save ($delay us): the SEL is empty"
  file "c$delay.txt"
  case "$save" in
    0) whole "c$delay.txt" || rig_fail "clear during a save ($delay us): the save succeeded with a partial file" ;;
    2 | 3) [ -f "$work/c$delay.txt" ] && rig_fail "clear during a save ($delay us): a failed save wrote a file" ;;
    *) rig_fail "clear during a save ($delay us): save exit code '$save'" ;;
  esac
  echo "clear during a save after $delay us: the save ended with $save"
done
for i in 1 2 3 4 5 6; do
  save=$(sed -n "s/^RESULT stress-save$i //p" "$RIG_LOG")
  file "s$i.txt"
  case "$save" in
    0) head=$(cd "$work" && "$RIG_BUILD/sel_guest_helper" readback "s$i.txt" | head -n 1)
       count=$(head -n 2 "$work/s$i.txt" | tail -n 1 | tr -cd '0-9')
       [ "$head" = "rc=0 lines=$count" ] || rig_fail "save $i among clears: the file reads back as '$head' ($count announced)" ;;
    2 | 3) [ -f "$work/s$i.txt" ] && rig_fail "save $i among clears: a failed save wrote a file" ;;
    *) rig_fail "save $i among clears: exit code '$save'" ;;
  esac
  echo "save $i among clears and additions: ended with $save"
done
if sed -n '/^OUT-BEGIN kloop.out$/,/^OUT-END$/p' "$RIG_LOG" | grep -q "clear failed"; then
  rig_fail "a clear among the saves failed"
fi
line=$(grep -x "RESULT save-during-clear [0-9]* [0-9]*" "$RIG_LOG")
read -r _ _ clear save <<<"$line"
[ "$clear" = 0 ] || rig_fail "save during a clear: clear exit code '$clear'"
rig_expect "after-last-clear info rc=0 entries=0 version=51" "save during a clear: the SEL is empty afterwards"
file d.txt
case "$save" in
  0) whole d.txt || rig_fail "save during a clear: the save succeeded with a partial file" ;;
  2 | 3) [ -f "$work/d.txt" ] && rig_fail "save during a clear: a failed save wrote a file" ;;
  *) rig_fail "save during a clear: save exit code '$save'" ;;
esac
echo "save during a clear: the save ended with $save"
# Nothing interleaved: no answer for another command was seen.
if sed -n '/^OUT-BEGIN/,/^OUT-END/p' "$RIG_LOG" | grep -q "CMD:"; then
  rig_fail "an answer for another command was seen"
  grep "CMD:" "$RIG_LOG"
fi
rig_finish
