# Root in a directory another user (uid 65534) can write, with files that
# user planted: sel.ini, a string file and a help file are passed over with a
# line saying which file and why, root's runs go on with their defaults and
# the program's own resources, and nothing the files say reaches the output.
# An SMBIOS DIMM name holding escape sequences is saved and printed as '?'.
set -euo pipefail
source "$(dirname "$0")/lib/common.sh" "$@"
if [ "$(id -u)" -ne 0 ]; then echo "skipped: not root"; exit 0; fi
command -v setpriv >/dev/null || { echo "skipped: no setpriv"; exit 0; }
as_nobody() { setpriv --reuid=65534 --regid=65534 --clear-groups "$@"; }
esc=$'\033'
demo="$SOURCE/resources/machines/demo.machine"
chmod 0755 "$WORK"
mkdir -m 1777 "$WORK/shared"
mkdir -m 0755 "$WORK/mine"
usage=$(str 96)

# A string file whose every text is the attacker's, escapes included.
cat >"$WORK/planted.src" <<'SRC'
0 ProgramIdentification "Kestrix Ver 1.1.1"
1 ProgramSubtitle "\u001b]0;owned\u0007"
96 UsageText "\u001b[2Jplanted usage"
SRC
"$BUILD/tools/strc/strc" "$WORK/planted.src" "$WORK/planted.str"

# --- Planted in the shared current directory: sel.ini and zavavad.str -------
as_nobody sh -c "cd '$WORK/shared' && printf '[String Files]\nSTR.en.US = /etc/shadow\n[Kestrix State]\nMode = Hex\n' >sel.ini &&
  cat '$WORK/planted.str' >zavavad.str"
cd "$WORK/shared"
run -- /h
expect_rc 0 "planted sel.ini and string file"
expect_out_exact "$(str 0)"$'\n'"$(str 1)"$'\n\n'"$usage" "planted sel.ini and string file"
[[ "$ERR" == "kestrix: sel.ini is owned by uid 65534; Kestrix reads only files of root or its user; move it or pass another directory" ]] ||
  fail "planted sel.ini: stderr '$ERR'"
[[ "$OUT$ERR" != *"$esc"* ]] || fail "an escape reached the output"

# Root's own sel.ini in that directory is passed over too: others could swap it.
rm -f sel.ini
printf '[Kestrix State]\nMode = Hex\n' >sel.ini
run -- /h
expect_rc 0 "root's sel.ini in a shared directory"
[[ "$ERR" == *"sel.ini is passed over: its directory may be written by its group or others"* ]] ||
  fail "root's sel.ini in a shared directory: stderr '$ERR'"
rm -f sel.ini

# --- Root's own directory, whose sel.ini names files the other user planted --
as_nobody sh -c "cd '$WORK/shared' && cat '$WORK/planted.str' >planted.str && printf 'not a help file' >planted.hlp"
cd "$WORK/mine"
for name in "../shared/planted.str" "$WORK/shared/planted.str"; do
  printf '[String Files]\nSTR.en.US = %s\n' "$name" >sel.ini
  run -- /h
  expect_rc 6 "string file $name"
  expect_out_exact "Kestrix Ver 1.1.1"$'\n\n'"*ERROR* String file '$name' was not found." "string file $name"
  [[ "$ERR" == "kestrix: $name is owned by uid 65534; Kestrix reads only files of root or its user; move it or pass another directory" ]] ||
    fail "string file $name: stderr '$ERR'"
done
# Root's file that others may write is no better.
cp "$WORK/planted.str" "$WORK/mine/writable.str"
chmod 0666 "$WORK/mine/writable.str"
printf '[String Files]\nSTR.en.US = writable.str\n' >sel.ini
run -- /h
expect_rc 6 "string file others may write"
[[ "$ERR" == *"writable.str may be written by its group or others"* ]] || fail "writable string file: stderr '$ERR'"
# A string file larger than the bound is not read (sparse: no disk used).
truncate -s 1T "$WORK/mine/huge.str"
printf '[String Files]\nSTR.en.US = huge.str\n' >sel.ini
start=$SECONDS
run -- /h
expect_rc 6 "a 1 TB string file"
((SECONDS - start < 5)) || fail "a 1 TB string file took $((SECONDS - start)) s"
[[ "$ERR" == *"huge.str is larger than 4194304 bytes"* ]] || fail "huge string file: stderr '$ERR'"
rm -f "$WORK/mine/huge.str"
# Likewise a 1 TB sel.ini: defaults, at once.
rm -f sel.ini
truncate -s 1T sel.ini
start=$SECONDS
run -- /h
expect_rc 0 "a 1 TB sel.ini"
((SECONDS - start < 5)) || fail "a 1 TB sel.ini took $((SECONDS - start)) s"
[[ "$ERR" == "kestrix: sel.ini is larger than 65536 bytes; Kestrix does not read it; pass another file" ]] ||
  fail "huge sel.ini: stderr '$ERR'"
rm -f sel.ini

# The help file, through the help viewer (in tmux when there is one).
if command -v tmux >/dev/null; then
  sock="kestrix-root-$$"
  tm() { tmux -L "$sock" -f /dev/null "$@"; }
  trap 'tm kill-server 2>/dev/null || true; rm -rf "$WORK"' EXIT
  : >"$WORK/result"
  tm new-session -d -s h -x 80 -y 25 \
    "cd '$WORK/mine' && TERM=xterm '$BUILD/help_demo' --help ../shared/planted.hlp --result '$WORK/result' 2>'$WORK/help.err'; echo \$? >'$WORK/help.rc'"
  screen() { tm capture-pane -p -t h; }
  wait_for() {
    local deadline=$((SECONDS + 10))
    while ((SECONDS <= deadline)); do screen | grep -qF -- "$1" && return 0; sleep 0.1; done
    fail "the help demo never showed '$1'"
  }
  wait_for "Kestrix help demo"
  tm send-keys -t h Right Down; wait_for "Help Topics"
  tm send-keys -t h Enter
  deadline=$((SECONDS + 10))
  while ! grep -q "^help " "$WORK/result" && ((SECONDS <= deadline)); do sleep 0.1; done
  grep -qx "help C0020007" "$WORK/result" || fail "planted help file: result '$(cat "$WORK/result")'"
  tm send-keys -t h Enter; sleep 0.3
  tm send-keys -t h Left; sleep 0.2; tm send-keys -t h Down; wait_for "Exit"
  tm send-keys -t h Enter
  deadline=$((SECONDS + 10))
  while [ ! -f "$WORK/help.rc" ] && ((SECONDS <= deadline)); do sleep 0.1; done
  grep -q "kestrix: ../shared/planted.hlp is owned by uid 65534" "$WORK/help.err" ||
    fail "planted help file: stderr '$(cat "$WORK/help.err" 2>/dev/null)'"
  tm kill-server 2>/dev/null || true
fi
rm -f sel.ini

# --- An SMBIOS DIMM name with escape sequences, saved and printed -----------
{
  grep -v '^dimm' "$demo" | sed '/^cpu "CPU1"/a dimm "DIMM\x1b[2J\x07A1" "NODE\x1b]0;t\x07 0"'
} >evil.machine
sed -i "s/\\\\x1b/$esc/g; s/\\\\x07/"$'\a'"/g" evil.machine
grep -q "$esc" evil.machine || fail "the machine file holds no escape"
run KESTRIX_SIMULATE=evil.machine -- /save sel.txt
expect_rc 0 "save with an escape-laden DIMM name"
grep -q "DIMM?\[2J?A1 NODE?\]0;t? 0" sel.txt || fail "the DIMM name is not saved with '?': $(grep -a DIMM sel.txt | head -2)"
! grep -q "[$esc"$'\a'"]" sel.txt || fail "a control character reached the saved file"
for form in "" /json; do
  run KESTRIX_SIMULATE=evil.machine -- /save $form -
  [[ "$OUT" == *"DIMM?[2J?A1"* ]] || fail "standard output ${form:-text}: no cleaned DIMM name"
  [[ "$OUT$ERR" != *"$esc"* && "$OUT$ERR" != *$'\a'* ]] || fail "standard output ${form:-text}: a control character"
done

finish
