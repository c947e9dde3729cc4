#!/usr/bin/env bash
# Drives the file dialog from the viewer on the simulated demo server: moves
# through its lists, saves the log into a scratch directory (byte for byte
# what the batch save writes), answers the overwrite question both ways,
# opens the saved file (the file view's menu states, the table as saved),
# changes the resolution while it is shown, and reloads the SEL.
set -euo pipefail
build=$(cd "$1" && pwd)
src=$(cd "$2" && pwd)
source "$(dirname "$0")/lib/session.sh" "$build/kestrix" file-dialog
demo="$src/resources/machines/demo.machine"

source "$(dirname "$0")/lib/viewer.sh"
# Text as typed, key by key.
type_text() { tm send-keys -t v -l -- "$1"; sleep 0.3; }

# expect_status BAR TEXT KEY...: after the keys in pull-down BAR the status
# line shows TEXT, the help of the item they reached (disabled items are
# passed over); the pull-down is closed again.
expect_status() {
  local to=$1 text=$2
  shift 2
  menu "$to" "$@"
  local line
  line=$(screen_text | grep -F -- "$text" || true)
  keys Escape
  [ -n "$line" ] || fail "pull-down $to after '$*': no '$text' on the status line"
}

skipped="were skipped"
open_title="Open SEL File"
save_title="Save SEL File"
question="File exists, overwrite?"

# The batch save of the same machine, to compare with.
batch=$out/batch
mkdir -p "$batch"
(cd "$batch" && KESTRIX_SIMULATE="$demo" "$build/kestrix" /save demo.txt >/dev/null &&
  KESTRIX_SIMULATE="$demo" "$build/kestrix" /save /hex demo.hex >/dev/null)

# --- Save: the lists, a scratch directory, the default extension ------------
start save "$(cat "$demo")" 100 40
mkdir -p "$work/saves" "$work/other dir"
wait_for "$skipped"
keys Enter
wait_gone "$skipped"
first_row="│1   │01/05/2024 03:26:54│Event Logging Disabled #0x80"
menu 0 Down Enter
wait_for "$save_title"
wait_for "File Name: *.*"
wait_for "$work/"
wait_for " |INS| "
wait_for "<Tab>=Moves between edit box, file list, and directory list."
# The file list: the selection drives the field.
keys Tab
keys Down
expect_row 7 "File Name: sel.ini"
# The directory list: ../, other dir/, saves/, then the places.
keys Tab
wait_for " ../ "
wait_for " other dir/ "
wait_for " saves/ "
wait_for " / "
keys Down Down Enter
expect_row 8 "$work/saves/"
# Back to the field; a name without a full stop gets the default extension.
keys Tab
type_text "demo"
keys Enter
wait_gone "$save_title"
deadline=$((SECONDS + 5))
while [ ! -s "$work/saves/demo.txt" ] && ((SECONDS <= deadline)); do sleep 0.1; done
cmp -s "$work/saves/demo.txt" "$batch/demo.txt" || fail "the saved file differs from the batch save"

# A finished save says so on the status line.
wait_for "The table was saved to"

# --- The overwrite question, both ways --------------------------------------
# Each dialog starts where the last one ended: in saves/.
echo "precious" >"$work/saves/demo.txt"
menu 0 Down Enter
wait_for "$save_title"
expect_row 8 "$work/saves/"
type_text "demo"
keys Enter
wait_for "$question"
keys Escape
wait_gone "$question"
wait_for "$save_title"
[ "$(cat "$work/saves/demo.txt")" = precious ] || fail "Cancel on the question still wrote the file"
keys Enter
wait_for "$question"
keys Enter
wait_gone "$save_title"
sleep 0.5
cmp -s "$work/saves/demo.txt" "$batch/demo.txt" || fail "OK on the question did not write the file"

# Escape leaves everything as it was.
menu 0 Down Enter
wait_for "$save_title"
keys Tab Escape
wait_gone "$save_title"
expect_row 5 "$first_row"

# --- Open the saved file ------------------------------------------------------
# Open lists the forms the viewer saves first; "*" lists every file.
echo "other" >"$work/saves/notes.log"
menu 0 Enter
wait_for "$open_title"
wait_for "File Name: *.txt *.hex *.json"
wait_for " demo.txt "
screen_text | grep -qF " notes.log " && fail "Open listed a file of another form"
type_text "*"
keys Enter
wait_for " notes.log "
# A typed directory is entered (and Ctrl+U clears what was typed).
type_text "no such name"
keys C-u
type_text "../"
keys Enter
expect_row 8 "$work/ "
type_text "saves/"
keys Enter
expect_row 8 "$work/saves/"
type_text "demo.txt"
keys Enter
wait_gone "$open_title"
expect_row 5 "$first_row"
# The file shown names itself in the table's top frame.
row 2 | grep -qF " $work/saves/demo.txt " || fail "the table's frame does not name the file"
# The info window gives its place to the table.
row 16 | grep -qF "┌──────" && fail "the info window is still shown"
row 23 | grep -q "^└" || fail "the table does not take the work area"
# File > Down passes over the disabled Save As to Exit.
expect_status 0 "Leave the program" Down
# View > the first enabled item is Resolution: Info window and Text/Hex are off.
expect_status 2 "Choose between 25 text rows"
# Sort works on the file's text lines: by description, then by number again.
expect_status 1 "Sort the table by one of its columns" Up
menu 1 PageDown Enter PageUp Down Down Down Enter
deadline=$((SECONDS + 5))
while row 5 | grep -qF -- "$first_row"; do
  ((SECONDS <= deadline)) || fail "sorting the file by description kept its order"
  sleep 0.1
done
menu 1 PageDown Enter PageUp Enter
expect_row 5 "$first_row"

# --- A failed open keeps the file on the screen ------------------------------
echo "not a SEL file" >"$work/saves/junk.txt"
menu 0 Enter
wait_for "$open_title"
type_text "junk.txt"
keys Enter
wait_for "is not a saved SEL file"
keys Enter
wait_gone "is not a saved SEL file"
expect_row 5 "$first_row"
# The failed file becomes a saved SEL file (the hex form): the change of
# resolution reads the file on the screen again, not the failed one.
cp "$batch/demo.hex" "$work/saves/junk.txt"
menu 2 Enter PageUp Down Enter
bar_at=0
expect_row 39 "Left/Right choose a menu"
expect_row 5 "$first_row"
screen_text | grep -qF "$skipped" && fail "the change of resolution read the SEL"
screen_text | grep -qF "ID: 01 00" && fail "the change of resolution read the failed file"
row 38 | grep -q "^└" || fail "the high-resolution table does not take the work area"
expect_status 2 "Choose between 25 text rows"

# A file the batch mode saved opens the same way, and a hex one too (no sort).
menu 0 Enter
wait_for "$open_title"
type_text "$batch/demo.txt"
keys Enter
wait_gone "$open_title"
expect_row 5 "$first_row"
menu 0 Enter
wait_for "$open_title"
type_text "$batch/demo.hex"
keys Enter
wait_for "ID: 01 00"
expect_status 1 "Erase all entries" Up

# --- Reload the SEL ends the file view -----------------------------------------
menu 1 Enter
wait_for "$skipped"
# The info window comes back blank at once: no line of the file stays
# behind the box that reports the load.
for r in $(seq 32 37); do
  row "$r" | grep -qE '^│ +│ *$' || fail "row $r still shows a line of the file behind the report"
done
keys Enter
wait_gone "$skipped"
expect_row 5 "$first_row"
expect_row 31 "┌──────"
expect_row 32 "NUM               :1 "
expect_status 2 "Show or hide the window"
quit
ini | grep -q "^InfoWindow = Visible" || fail "sel.ini lost the info window: $(ini)"
ini | grep -q "^Resolution = High" || fail "sel.ini: $(ini)"

# --- A failed open leaves the info window and the user's choice alone ---------
start failed "$(cat "$demo")"
sed -i 's/^Resolution = .*/Resolution = Low/' "$work/sel.ini"
echo "not a SEL file" >"$work/junk.txt"
wait_for "$skipped"
keys Enter
expect_row 16 "┌──────"
menu 0 Enter
wait_for "$open_title"
type_text "junk.txt"
keys Enter
wait_for "is not a saved SEL file"
keys Enter
wait_gone "is not a saved SEL file"
expect_row 16 "┌──────"
expect_row 17 "NUM               :1 "
expect_status 2 "Show or hide the window"
# A good open hides the window, but the choice stays for sel.ini.
cp "$batch/demo.txt" "$work/good.txt"
menu 0 Enter
wait_for "$open_title"
type_text "good.txt"
keys Enter
wait_gone "$open_title"
row 23 | grep -q "^└" || fail "the table does not take the work area"
quit
ini | grep -q "^InfoWindow = Visible" || fail "opening a file changed the user's choice: $(ini)"

echo "file_dialog: all checks passed"
