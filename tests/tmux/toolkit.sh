#!/usr/bin/env bash
# Drives the toolkit demo on a real 80x25 terminal: pull-downs and a sub-menu
# open over the window, scroll and close, a command is chosen, and every cell
# they covered comes back as it was (characters and colours).
set -euo pipefail
build=$1
demo="$build/toolkit_demo"
source "$(dirname "$0")/lib/session.sh" "$demo" toolkit
pane=demo
source "$(dirname "$0")/lib/screen.sh"
source "$(dirname "$0")/lib/cells.sh"
# The window's rows 2..23, cell by cell.
window_rows() { cells demo 3 24; }
same_window() {
  window_rows >"$out/now"
  if ! cmp -s "$1" "$out/now"; then
    diff "$1" "$out/now" | head -10 || true
    fail "$2: the window is not as it was"
  fi
}
keys() { tm send-keys -t demo "$@"; }

tm new-session -d -s demo -x 80 -y 25 "bash --norc --noprofile"
keys "stty -g > $out/before.stty; TERM=xterm-256color $demo --result $out/result; echo \"DONE \$?\"; stty -g > $out/after.stty" Enter
wait_for "System Event Log" 10
wait_for "0012" 5
window_rows >"$out/start"

# File: Down skips the disabled item and the separator to Sort, whose
# sub-menu opens with Enter; Down and Enter choose "By time".
keys Down
wait_for "Open file..." 5
keys Down
sleep 0.2
keys Enter
wait_for "By number" 5
keys Down
sleep 0.2
keys Enter
wait_for "last: By time" 5
wait_gone "By number" 5
grep -qx "chose 00000111 By time" "$out/result" || fail "the choice was not reported: $(cat "$out/result")"
same_window "$out/start" "after the sub-menu"

# View: taller than the screen, scrolls to its end, and closes with Escape.
keys Right Down
wait_for "Jump to line 1 " 5
keys PageDown
sleep 0.2
keys PageDown
wait_for "Jump to line 291" 5
keys Escape
wait_gone "Jump to line" 5
same_window "$out/start" "after the long pull-down"

# The window takes the keys, scrolls down and sideways, and hands them back.
keys Tab
wait_for "Tab or F10 back to the menu" 5
keys PageDown
wait_for "│ 0014 │" 5
keys Down Right Right Right
wait_for "│14 │ 12/22/2026" 5
keys F10
wait_gone "Tab or F10 back to the menu" 5
window_rows >"$out/scrolled"
keys Left Down
wait_for "Open file..." 5
keys Enter
wait_for "By number" 5
keys Escape
wait_gone "By number" 5
keys Escape
wait_gone "Open file..." 5
same_window "$out/scrolled" "over the scrolled window"

# File > Exit ends the demo and leaves the terminal as it was.
keys Down
wait_for "Open file..." 5
keys Down
sleep 0.2
keys Enter
wait_for "DONE 0" 10
deadline=$((SECONDS + 5))
while [ ! -s "$out/after.stty" ] && ((SECONDS <= deadline)); do sleep 0.1; done
cmp -s "$out/before.stty" "$out/after.stty" || fail "terminal modes differ after the run"

# A terminal that goes away (its window closed, the hang-up ignored) ends the
# demo instead of leaving it waiting for keys that never come.
tm new-session -d -s gone -x 80 -y 25 "bash --norc --noprofile"
tm send-keys -t gone "trap '' HUP; exec env TERM=xterm-256color $demo --pid $out/gone.pid" Enter
deadline=$((SECONDS + 10))
until [ -s "$out/gone.pid" ] && tm capture-pane -p -t gone | grep -qF "System Event Log"; do
  ((SECONDS <= deadline)) || fail "the demo did not start in the second terminal"
  sleep 0.1
done
pid=$(cat "$out/gone.pid")
tm kill-session -t gone
deadline=$((SECONDS + 5))
while kill -0 "$pid" 2>/dev/null; do
  if ((SECONDS > deadline)); then
    kill "$pid" 2>/dev/null || true
    fail "the demo kept running after its terminal went away"
  fi
  sleep 0.1
done
echo "toolkit demo: ok"
