#!/usr/bin/env bash
# The keys people try, on a SEL across a new year: sort by time stamp in
# time order, Ctrl+Home/Ctrl+End, the search (/, n, F7, Shift+F7, nothing
# found), Ctrl+L after something wrote over the screen, F1, Alt+X, Ctrl+Q.
set -euo pipefail
build=$1
source "$(dirname "$0")/lib/session.sh" "$build/kestrix" keys
source "$(dirname "$0")/lib/viewer.sh"

# Six events: a new year's first seconds and the old year's last, a time
# stamp the BMC left unspecified, June, one before the clock was set, February.
years='interface kcs
ipmi-version 02
sel-version 51
sel-free 58975
sel-add-time 65BB5688
sel-erase-time 648AFD40
sel 01 00 02 85 00 92 65 20 00 04 14 90 6F 00 FF FF
sel 02 00 02 7F 00 92 65 20 00 04 05 A0 6F 00 FF FF
sel 03 00 02 FF FF FF FF 20 00 04 08 70 6F 01 FF FF
sel 04 00 02 40 FD 8A 64 20 00 04 05 A0 EF 00 FF FF
sel 05 00 02 10 00 00 00 20 00 04 14 90 6F 00 FF FF
sel 06 00 02 88 56 BB 65 20 00 04 05 A0 6F 00 FF FF
sdr 01 00 51 02 1E 20 00 01 0A 01 63 40 08 6F FF 7F FF 7F FF 7F C0 00 00 02 81 00 00 00 00 00 00 C3 50 53 55'
# (An SDR of sensors no event names: the load has nothing to report.)

info_num() { expect_row 17 "NUM               :$1 "; }
hint="Arrows, PgUp/PgDn, Ctrl+Home/End  Tab=next window"

start years "$years"
expect_row 5 "│1   │01/01/2024 00:00:05│"
expect_row 24 "Left/Right choose a menu  Enter opens  Tab=table  F1=help  /=find  Alt+X=exit"

# --- Sort by time stamp: chronological across the year, the texts that are
# no times after the times in their text order.
menu 1 PageDown Enter PageUp Down Enter
expect_row 5 "│4   │06/15/2023 12:00:00│"
expect_row 6 "│2   │12/31/2023 23:59:59│"
expect_row 7 "│1   │01/01/2024 00:00:05│"
expect_row 8 "│6   │02/01/2024 08:30:00│"
expect_row 9 "│5   │Pre-Init Time-stamp│"
expect_row 10 "│3   │Unspecified        │"
# By number the load order comes back.
menu 1 PageDown Enter PageUp Enter
expect_row 5 "│1   │01/01/2024"
expect_row 10 "│6   │02/01/2024"

# --- Ctrl+End and Ctrl+Home go to the last and the first entry; End and
# Home keep moving the columns and leave the selection.
keys Tab
wait_for "$hint"
keys C-End
info_num 6
keys Home End
info_num 6
keys C-Home
info_num 1
keys Down End Home
info_num 2

# --- The search: any column, any case; the info window follows.
keys /
wait_for " Find "
wait_for "Shift+F7=previous  Ctrl+U=clear"
tm send-keys -t v -l "INTRUSION"
keys Enter
wait_gone " Find "
info_num 4
keys n
info_num 6
keys n
info_num 2            # round the end
keys S-F7
info_num 6
keys F7
info_num 2
# A text no line holds: a note on the status line, the selection stays.
keys /
wait_for " Find "
tm send-keys -t v -l "no such text"
keys Enter
wait_for "Not found: no such text"
info_num 2
keys Down
wait_for "$hint"
info_num 3
# Escape in the field changes nothing; a long text is no trouble.
keys /
wait_for " Find "
tm send-keys -t v -l "$(printf 'x%.0s' {1..300})"
keys Escape
wait_gone " Find "
wait_for "$hint"
keys F7               # the text of the last search, not the one escaped from
wait_for "Not found: no such text"
info_num 3
# From the menu bar the search works as well.
keys F9
wait_for "Left/Right choose a menu"
keys /
wait_for " Find "
tm send-keys -t v -l "power supply"
keys Enter
info_num 3

# --- Ctrl+L: whatever wrote over the terminal goes, the screen comes back
# from the windows (from the menu bar and from the table).
tty=$(tm display -p -t v '#{pane_tty}')
printf '\033[10;10HSCRIBBLE SCRIBBLE' >"$tty"
wait_for "SCRIBBLE"
keys C-l
wait_gone "SCRIBBLE"
expect_row 0 "╔═════════════════════════════ Kestrix Ver 1.1.1"
expect_row 5 "│1   │01/01/2024 00:00:05│"
info_num 3
keys Tab
wait_for "$hint"
printf '\033[20;5HSCRIBBLE' >"$tty"
wait_for "SCRIBBLE"
keys C-l
wait_gone "SCRIBBLE"
wait_for "$hint"
info_num 3
keys Down
info_num 4
keys F9

# --- F1 opens the help from the bar and from an open pull-down.
keys F1
wait_for " Help Topics "
keys Escape
wait_gone " Help Topics "
menu 0
wait_for "Open a saved SEL file"
keys F1
wait_for " Help Topics "
keys Escape
wait_gone " Help Topics "
expect_row 24 "Left/Right choose a menu"

# --- Alt+X ends the run as File > Exit does, from the table too; so does
# Ctrl+Q (which the terminal must not take for flow control).
end_with() {
  local deadline=$((SECONDS + 5))
  keys "$@"
  while [ ! -f "$work/rc" ] && ((SECONDS <= deadline)); do sleep 0.1; done
  [ -f "$work/rc" ] || fail "the viewer did not end on $*"
  [ "$(cat "$work/rc")" = 0 ] || fail "exit code $(cat "$work/rc") after $*"
  cmp -s "$work/.before.stty" "$work/.after.stty" || fail "the terminal settings were not restored after $*"
  ini | grep -q "^InfoWindow = Visible" || fail "the state was not written after $*: $(ini)"
}
end_with M-x
start ctrl-q "$years"
expect_row 5 "│1   │"
keys Tab
wait_for "$hint"
end_with C-q
start alt-x-menu "$years"
expect_row 5 "│1   │"
menu 1
end_with M-x
echo "PASS"
