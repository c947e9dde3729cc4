#!/usr/bin/env bash
# Drives the message box on a real terminal: tmux panes of 80x25 (and one
# too small at first), checks the glyphs and their cells, the keys, and that
# the terminal is restored afterwards, also after SIGTERM (which closes the box).
set -euo pipefail
build=$1
demo="$(cd "$build" && pwd)/msgbox_demo"
source "$(dirname "$0")/lib/session.sh" "$demo" msgbox
screen_text() { tm capture-pane -p -t "$1"; }
fail() {
  echo "FAIL: $2"
  echo "---- screen of $1 ----"
  screen_text "$1" || true
  exit 1
}
# wait_for SESSION TEXT SECONDS
wait_for() {
  local deadline=$((SECONDS + $3))
  while ((SECONDS <= deadline)); do
    screen_text "$1" | grep -qF -- "$2" && return 0
    sleep 0.1
  done
  fail "$1" "timed out waiting for '$2'"
}
# cell SESSION ROW COLUMN LENGTH: the characters shown there (0-based).
cell() {
  local line
  line=$(screen_text "$1" | sed -n "$(($2 + 1))p")
  printf '%s' "${line:$3:$4}"
}
expect_cell() {
  local got
  got=$(cell "$1" "$2" "$3" "${#4}")
  [ "$got" = "$4" ] || fail "$1" "row $2 column $3: expected '$4', got '$got'"
}
# start SESSION WIDTH HEIGHT "ENV" [ARGS...]: runs the demo in a shell in a new pane.
start() {
  local name=$1 width=$2 height=$3 env=$4
  shift 4
  tm new-session -d -s "$name" -x "$width" -y "$height" "bash --norc --noprofile"
  tm send-keys -t "$name" "stty -g > $out/$name.before; env $env $demo $* --result $out/$name.result --pid $out/$name.pid; echo \"DONE \$?\"; stty -g > $out/$name.after" Enter
}
# finish SESSION STATUS: the demo ended with STATUS and left the terminal as it was.
finish() {
  wait_for "$1" "DONE $2" 10
  local deadline=$((SECONDS + 5))
  while [ ! -s "$out/$1.after" ] && ((SECONDS <= deadline)); do sleep 0.1; done
  cmp -s "$out/$1.before" "$out/$1.after" || fail "$1" "terminal modes differ after the run"
  if screen_text "$1" | grep -qF "┌"; then fail "$1" "the box is still on the screen"; fi
}

# The box, its cells and its colours, then Right and Enter choose Cancel.
start box 80 25 TERM=xterm-256color
wait_for box "┌" 10
expect_cell box 9 24 "┌───────── Question ───────────┐"
expect_cell box 11 24 "│ Clear the System Event Log?  │"
expect_cell box 12 24 "│    This cannot be undone.    │"
expect_cell box 14 24 "│       ► OK ◄    Cancel       │"
expect_cell box 16 24 "└──────────────────────────────┘"
expect_cell box 0 0 " Kestrix"
tm capture-pane -p -e -t box | sed -n 15p | grep -qF $'45m► OK ◄' || fail box "OK is not white on magenta"
tm send-keys -t box Right
wait_for box "► Cancel ◄" 5
expect_cell box 14 32 "  OK    ► Cancel ◄"
tm send-keys -t box Enter
finish box 2
[ "$(cat "$out/box.result")" = 2 ] || fail box "Right, Enter did not choose Cancel"

# Enter chooses OK; a "C" locale and another terminal type still show the glyphs.
start ok 80 25 "TERM=screen-256color LC_ALL=C"
wait_for ok "► OK ◄" 10
expect_cell ok 9 24 "┌"
tm send-keys -t ok Enter
finish ok 1

# Escape cancels, Tab moves between the buttons.
start esc 80 25 TERM=xterm-256color
wait_for esc "► OK ◄" 10
tm send-keys -t esc Tab
wait_for esc "► Cancel ◄" 5
tm send-keys -t esc Tab
wait_for esc "► OK ◄" 5
tm send-keys -t esc Escape
finish esc 2

# A terminal smaller than 80x24 gets a message; the box comes when it grows
# (to 80 x 24, the smallest screen: the box is centred on its 24 rows).
start small 60 20 TERM=xterm-256color
wait_for small "at least 80 x 24" 10
if screen_text small | grep -qF "┌"; then fail small "box drawn on a small terminal"; fi
tm resize-window -t small -x 80 -y 24
wait_for small "► OK ◄" 10
expect_cell small 8 24 "┌"
tm send-keys -t small Escape
# tmux shows part of an alternate screen that was resized on the normal one
# after the run, so only the result and the terminal modes are checked.
wait_for small "DONE 2" 10
deadline=$((SECONDS + 5))
while [ ! -s "$out/small.after" ] && ((SECONDS <= deadline)); do sleep 0.1; done
cmp -s "$out/small.before" "$out/small.after" || fail small "terminal modes differ after the run"

# A terminal that cannot place text is refused with a message, not a blank screen.
start dumb 80 25 TERM=dumb
finish dumb 4
screen_text dumb | grep -qF 'cannot use the terminal type "dumb"' || fail dumb "no message for TERM=dumb"

# A narrow terminal shows the whole message, wrapped at blanks.
start narrow 24 10 TERM=xterm-256color
wait_for narrow "continue." 10
for part in "80 x 24;" "24 x 10." "window to continue."; do
  screen_text narrow | grep -qF -- "$part" || fail narrow "size message lacks '$part'"
done
tm resize-window -t narrow -x 80 -y 25
wait_for narrow "► OK ◄" 10
tm send-keys -t narrow Escape
finish narrow 2

# Keys the PC would not deliver (F11, Alt+X, an unknown escape sequence)
# give nothing, not stray characters; a code page character is typed as itself.
start edit 80 25 TERM=xterm-256color --edit 1
wait_for edit "File name" 10
tm send-keys -t edit F11 M-x
tm send-keys -t edit -l $'\e[99~'
tm send-keys -t edit -l $'\eO5P'
tm send-keys -t edit -l 'ab'
tm send-keys -t edit Left
tm send-keys -t edit -l 'é'
tm send-keys -t edit Home Delete Enter
finish edit 0
[ "$(cat "$out/edit.result")" = "13 éb" ] || fail edit "edit result '$(cat "$out/edit.result")'"

# SIGTERM ends the box as the keyboard going away does (Cancel), and the
# program leaves with the terminal restored.
start term 80 25 TERM=xterm-256color
wait_for term "► OK ◄" 10
kill -TERM "$(cat "$out/term.pid")"
finish term 2
[ "$(cat "$out/term.result")" = "2" ] || fail term "result '$(cat "$out/term.result")' after SIGTERM"

echo "msgbox: all cases passed"
