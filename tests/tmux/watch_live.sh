#!/usr/bin/env bash
# The viewer's live SEL: while the keys are idle the SEL is polled (every
# second here: KESTRIX_WATCH_SECOND_MS shortens the 10 s), new entries join
# the table at the end with a count on the status line, the selection stays
# put or follows the end from the last line, and a SEL cleared by another
# program shows as reloaded with a note; the hex presentation too.
set -euo pipefail
build=$1
src=$2
source "$(dirname "$0")/lib/session.sh" "$build/kestrix" watch-live
source "$(dirname "$0")/lib/viewer.sh"
export KESTRIX_WATCH_SECOND_MS=100

crit="00 00 02 00 00 00 00 20 00 04 01 30 01 09 5A 50"
button="00 00 02 00 00 00 00 20 00 04 14 90 6F 00 FF FF"
start live "interface kcs
sel 01 00 02 E1 E7 97 65 20 00 04 14 90 6F 00 FF FF
sel 02 00 02 E4 E7 97 65 20 00 04 09 91 EF 00 FF FF
sdr 01 00 51 02 1E 20 00 01 0A 01 63 40 08 6F FF 7F FF 7F FF 7F C0 00 00 02 81 00 00 00 00 00 00 C3 50 53 55
sel-add-after 2500 $crit
sel-add-after 2500 $crit
sel-add-after 2500 $button
sel-add-after 5500 $button
sel-clear-after 8500
sel-add-after 8500 $crit
sel-add-after 12500 $button"
expect_row 6 "│2   │01/05/2024 11:28:36│Power Unit #0x91"
# The selection on the last line: it follows the new end.
keys Tab Down
expect_row 17 "NUM               :2 "
wait_for "3 new events" 8
expect_row 9 "│5   │Pre-Init Time-stamp│Button / Switch #0x90"
expect_row 7 "│3   │Pre-Init Time-stamp│Temperature #0x30"
expect_row 17 "NUM               :5 "
# Off the last line: it stays where it is.
keys Up
expect_row 17 "NUM               :4 "
wait_for "1 new event" 8
expect_row 10 "│6   │Pre-Init Time-stamp│Button / Switch #0x90"
expect_row 17 "NUM               :4 "
# Cleared by another program: the table is loaded anew, with a note.
wait_for "cleared by another program" 8
expect_row 5 "│1   │Pre-Init Time-stamp│Temperature #0x30"
row 6 | grep -q "│2   │" && fail "the cleared entries are still in the table"
# The hex presentation grows the same way.
keys Tab Tab
menu 2 Down Enter
wait_for "│ID: 01 00  Type: 02"
wait_for "1 new event" 8
wait_for "│ID: 02 00  Type: 02"
# The keys still work, and File > Exit ends the run.
quit
echo "watch_live: all checks passed"
