#!/usr/bin/env bash
# Drives the viewer on the simulated server as an operator would: layout,
# focus moves, the info window following the selection, text/hex, sort,
# clear, SEL information, about, resolution, and the state left in sel.ini.
set -euo pipefail
build=$1
src=$2
source "$(dirname "$0")/lib/session.sh" "$build/kestrix" viewer
demo="$src/resources/machines/demo.machine"

source "$(dirname "$0")/lib/viewer.sh"

demo_text=$(cat "$demo")
skipped="were skipped"

# --- Layout at 80 x 25, the skipped-records message, the info window ------
start layout "$demo_text"
wait_for "$skipped"
keys Enter
wait_gone "$skipped"
expect_row 0 "╔═════════════════════════════ Kestrix Ver 1.1.1 ══════════════════════════════╗"
expect_row 1 " File  SEL  View  Help"
expect_row 3 "│Num │Time Stamp         │Sensor Type & Number"
expect_row 5 "│1   │01/05/2024 03:26:54│Event Logging Disabled #0x80"
expect_row 15 "└────┴"
expect_row 16 "┌──────"
expect_row 17 "NUM               :1 "
expect_row 24 "Left/Right choose a menu"

# Focus: the table follows the keys, the info window follows the selection.
keys Tab
wait_for "Tab=next window"
keys Down Down
expect_row 17 "NUM               :3 "
expect_row 19 "Power Unit #0x91"
keys PageDown
expect_row 17 "NUM               :13 "
keys PageUp Up Up
expect_row 17 "NUM               :1 "
# Tab to the info window, Tab back to the menu bar.
keys Tab Tab
wait_for "Left/Right choose a menu"
# F9 and Escape return from the table at once.
keys Tab
wait_for "Tab=next window"
keys F9
wait_for "Left/Right choose a menu"
keys Tab
wait_for "Tab=next window"
keys Escape
wait_for "Left/Right choose a menu"

# View > Info window hides it: the table takes the work area.
menu 2 Enter
expect_row 22 "│18  │"
row 23 | grep -q "^└" || fail "the table does not end on row 23"
expect_row 17 "│13  │"
menu 2 Enter
expect_row 16 "┌──────"
expect_row 17 "NUM               :1 "

# View > Hex view and back.
menu 2 Down Enter
wait_for "│ID: 01 00  Type: 02"
menu 2 Down Enter
wait_for "$skipped"
keys Enter
wait_for "│Num │Time Stamp"

# SEL > Sort > by description, then by number restores the load order.
menu 1 Down Down Down Enter PageUp Down Down Down Enter
deadline=$((SECONDS + 5))
while row 5 | grep -qF "│1   │01/05/2024 03:26:54"; do
  ((SECONDS <= deadline)) || fail "sorting by description kept the load order"
  sleep 0.1
done
menu 1 Down Down Down Enter PageUp Enter
expect_row 5 "│1   │01/05/2024 03:26:54│Event Logging Disabled #0x80"
expect_row 6 "│2   │"

# SEL > Clear: Cancel changes nothing, OK empties the table.
menu 1 Down Down Enter
wait_for "Clear all entries of the SEL"
keys Escape
wait_gone "Clear all entries of the SEL"
expect_row 5 "│1   │01/05/2024 03:26:54"
expect_row 17 "NUM               :1 "
menu 1 Down Down Enter
wait_for "Clear all entries of the SEL"
keys Enter
wait_gone "Clear all entries of the SEL"
wait_gone "01/05/2024"
expect_row 17 "│                  "
quit
ini | grep -q "^Resolution = Low" || fail "sel.ini: $(ini)"
ini | grep -q "^InfoWindow = Visible" || fail "sel.ini: $(ini)"

# --- SEL information with 10 bytes free, about with IPMI 1.5 ---------------
small="sel-free 10
ipmi-version 51
sel 01 00 02 00 CA 9A 3B 20 00 04 05 31 6F 02 FF FF
sel 02 00 02 00 CA 9A 3B 20 00 04 05 31 6F 02 FF FF"
start info "$small"
wait_for "The SEL is full or nearly full"
keys Enter
menu 1 Down Enter
wait_for "SEL Information"
screen_text | grep -A1 -F "The SEL is full or nearly full" | tail -1 | grep -qE "║ +║" || fail "no blank line after string 56"
wait_for "Free Space (bytes) : 10"
wait_for "SEL Version        : 1.5"
keys Enter
menu 3 Down Enter
wait_for "BMC IPMI Version: 1.50"
keys Enter
quit

# --- About with IPMI 2.0 and without a BMC; an empty SEL --------------------
start ipmi2 "ipmi-version 02"
wait_for "The SEL is empty."
keys Enter
expect_row 5 "│    │"
menu 3 Down Enter
wait_for "BMC IPMI Version: 2.00"
keys Enter
quit

start nobmc "interface none"
wait_for "Error"
keys Enter
menu 3 Down Enter
wait_for "BMC IPMI Version: 0.00"
keys Enter
quit

# --- High resolution takes the whole terminal and is kept in sel.ini ---------
start high "$demo_text" 100 40
wait_for "$skipped"
keys Enter
menu 2 Down Down Enter PageUp Down Enter
bar_at=0
wait_for "$skipped"
keys Enter
expect_row 0 "Kestrix Ver 1.1.1"
row 0 | grep -q "╗$" || fail "the title bar does not span the terminal"
[ "$(row 0 | wc -m)" -eq 101 ] || fail "the title bar is not 100 columns wide"
expect_row 39 "Left/Right choose a menu"
row 30 | grep -q "^└" || fail "the table does not end on row 30"
# A resize while High lays the screen out anew, from the lines in memory.
tm resize-window -t v -x 120 -y 45
wait_for "Kestrix Ver 1.1.1 ══════════════════════════════════════════════════╗"
[ "$(row 0 | wc -m)" -eq 121 ] || fail "the title bar does not follow the resize"
expect_row 44 "Left/Right choose a menu"
expect_row 5 "│1   │01/05/2024 03:26:54"
screen_text | grep -qF "$skipped" && fail "the resize read the SEL again"
quit
ini | grep -q "^Resolution = High" || fail "sel.ini after High: $(ini)"

# --- SIGINT ends the run as Exit does; Help opens the help viewer ------------
start sigint "$demo_text"
wait_for "$skipped"
keys Enter
menu 3 Enter
wait_for "Help Topics"
keys Escape
wait_gone "Help Topics"
menu 2 Enter
pid=$(tm list-panes -t v -F '#{pane_pid}')
kill -INT "$(pgrep -P "$pid" kestrix)"
deadline=$((SECONDS + 5))
while [ ! -f "$work/rc" ] && ((SECONDS <= deadline)); do sleep 0.1; done
[ "$(cat "$work/rc" 2>/dev/null)" = 0 ] || fail "SIGINT: exit code $(cat "$work/rc" 2>/dev/null)"
cmp -s "$work/.before.stty" "$work/.after.stty" || fail "SIGINT: the terminal settings were not restored"
ini | grep -q "^InfoWindow = Invisible" || fail "SIGINT: sel.ini not written: $(ini)"

# --- Without ./sel.ini the user's sel.ini is read and written back ----------
ini_file=user
start user "$demo_text" 100 40
wait_for "$skipped"
keys Enter
menu 2 Down Down Enter PageUp Down Enter
bar_at=0
wait_for "$skipped"
keys Enter
quit
[ ! -e "$work/sel.ini" ] || fail "a sel.ini was created in the working directory"
sed -n '/\[Kestrix State\]/,/^\[/p' "$work/config/kestrix/sel.ini" | grep -q "^Resolution = High" ||
  fail "the user's sel.ini was not written back: $(cat "$work/config/kestrix/sel.ini")"

echo "viewer: all checks passed"
