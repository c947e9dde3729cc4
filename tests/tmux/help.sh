#!/usr/bin/env bash
# Drives the help demo on a real 80x25 terminal: the splash screen ends by
# itself after five seconds, or at once on a key that never reaches the menu;
# Help Topics opens the built help from the menu, moves through topics,
# scrolls a long one, and Escape brings back every cell it covered (characters
# and colours); a missing help file gives the program's message.
set -euo pipefail
build=$(cd "$1" && pwd)
demo="$build/help_demo"
source "$(dirname "$0")/lib/session.sh" "$demo" help
source "$(dirname "$0")/lib/cells.sh"
pane=demo
source "$(dirname "$0")/lib/screen.sh"
keys() { tm send-keys -t demo "$@"; }
# The window area, rows 2..23 (0-based), cell by cell.
window_cells() { cells demo 3 24; }
same_window() {
  window_cells >"$out/now"
  if ! cmp -s "$1" "$out/now"; then
    diff "$1" "$out/now" | head -10 || true
    fail "$2: the window is not as it was"
  fi
}
# start_demo ARGS...: runs the demo in the pane, its results in $out/result.
start_demo() {
  : >"$out/result"
  keys "cd $out; TERM=xterm-256color $demo $* --result $out/result; echo \"DONE \$?\"" Enter
}
# exit_demo [KEYS...]: the keys that bring the bar to File, then File > Exit.
exit_demo() {
  if (($#)); then keys "$@"; sleep 0.2; fi
  keys Down
  wait_for "Exit" 5
  keys Enter
  wait_for "DONE 0" 10
  keys clear Enter
  wait_gone "DONE 0" 5
}
splash_ms() { sed -n 's/^splash //p' "$out/result"; }

tm new-session -d -s demo -x 80 -y 25 "bash --norc --noprofile"

# The splash, left alone, stays five seconds of the real clock.
start_demo --splash "$build/zavavad.sph" --help "$build/zavavad.hlp"
wait_for "Version 1.1.1" 10
wait_for "Kestrix help demo" 15
ms=$(splash_ms)
[ -n "$ms" ] && ((ms >= 5000 && ms < 9000)) || fail "the splash lasted '$ms' ms, not five seconds"
wait_for "0020" 5
window_cells >"$out/start"

# Help > Help Topics: the box, the topic list, the first topic's text.
keys Right Down
wait_for "Help Topics" 5
keys Enter
wait_for " Kestrix Help " 5
wait_for "Welcome to Kestrix" 5
wait_for "Kestrix shows the System Event Log (SEL) of the server it runs on." 5
wait_for "Up/Down choose a topic" 5
# Down shows each topic at once.
keys Down
wait_for " Using this help " 5
keys Down
wait_for " The main screen " 5
screen_text | grep -qF "There is no mouse" && fail "the end of a long topic is shown before scrolling"
# Tab into the text, PgDn to its end, Tab back, Down to the next topic.
keys Tab
sleep 0.2
keys PageDown
wait_for "There is no mouse: everything is done" 5
keys Tab
sleep 0.2
keys Down
wait_for " Menu bar keys " 5
wait_for "choose a menu on the bar" 5
# Escape closes the viewer; the window under it comes back cell for cell.
keys Escape
wait_gone "Kestrix Help" 5
sleep 0.3
same_window "$out/start" "after the help viewer"
grep -qx "help 00000000" "$out/result" || fail "HelpShow did not return 0: $(cat "$out/result")"

# Escape in the text pane closes the whole viewer too (Help is still the
# current menu).
keys Down
wait_for "Help Topics" 5
keys Enter
wait_for " Kestrix Help " 5
keys F10
sleep 0.2
keys Escape
wait_gone "Kestrix Help" 5
sleep 0.3
same_window "$out/start" "after Escape in the text pane"
exit_demo Left

# A key ends the splash at once and is read by it: Down would open the File
# menu, and it does not.
start_demo --splash "$build/zavavad.sph" --help "$build/zavavad.hlp"
wait_for "Version 1.1.1" 10
keys Down
wait_for "Kestrix help demo" 5
sleep 0.5
screen_text | grep -qF "Exit" && fail "the key that ended the splash reached the menu"
ms=$(splash_ms)
[ -n "$ms" ] && ((ms < 4000)) || fail "the splash did not end on the key ($ms ms)"
exit_demo

# A help file that cannot be loaded: the program's message, then the screen
# as it was.
start_demo --help missing.hlp
wait_for "0020" 5
window_cells >"$out/start"
keys Right Down
wait_for "Help Topics" 5
keys Enter
wait_for "*ERROR* The help file 'missing.hlp' cannot be shown." 5
keys Enter
wait_gone "cannot be shown" 5
sleep 0.3
same_window "$out/start" "after the error box"
grep -qx "help C0020007" "$out/result" || fail "a missing file did not give C0020007: $(cat "$out/result")"
exit_demo Left
echo "help demo: ok"
