#!/usr/bin/env bash
# File names in UTF-8 in the file dialog: a directory and files with UTF-8
# names are listed as their characters, a name typed with é is saved as
# UTF-8 and opened again by typing it, and a name that is no valid UTF-8 is
# shown with '?' and opened by picking it from the list.
set -euo pipefail
build=$1
src=$2
source "$(dirname "$0")/lib/session.sh" "$build/kestrix" utf8-names
source "$(dirname "$0")/lib/viewer.sh"
demo_text=$(cat "$src/resources/machines/demo.machine")
skipped="were skipped"

start names "$demo_text"
wait_for "$skipped" 15
keys Enter
wait_gone "$skipped"
mkdir "$work/données"

# File > Save As: the directory is listed as its characters; the typed name
# is written as UTF-8.
menu 0 Down Enter
wait_for "Directories"
screen_text | grep -qF "données/" || fail "the UTF-8 directory is not listed as données/"
tm send-keys -t v -l "résumé.txt"
sleep 0.3
expect_row 7 "résumé.txt"
keys Enter
wait_gone "Directories"
deadline=$((SECONDS + 5))
while [ ! -s "$work/résumé.txt" ] && ((SECONDS <= deadline)); do sleep 0.1; done
[ -s "$work/résumé.txt" ] || fail "no résumé.txt (UTF-8) was saved: $(ls "$work" | od -c | head)"
ls "$work" | grep -q $'caf\x82\|r\x82' && fail "a name with code page bytes was created"

# A name that is no UTF-8 beside it, without the first entry.
sed 8d "$work/résumé.txt" >"$work/"$'bad\xff.txt'

# File > Open, the name typed: the file is shown.
menu 0 Enter
wait_for "Directories"
screen_text | grep -qF "résumé.txt" || fail "résumé.txt is not listed as its characters"
screen_text | grep -qF "bad?.txt" || fail "the name that is no UTF-8 is not listed as bad?.txt"
tm send-keys -t v -l "résumé.txt"
keys Enter
wait_gone "Directories"
expect_row 5 "│1   │01/05/2024 03:26:54"
screen_text | grep -qF "Error" && fail "opening résumé.txt failed"

# File > Open, the name that is no UTF-8 picked from the file list (first
# in byte order): that very file opens.
menu 0 Enter
wait_for "Directories"
keys Tab Enter
wait_gone "Directories"
screen_text | grep -qF "Error" && fail "opening the picked bad?.txt failed"
expect_row 5 "│2   │01/05/2024 11:28:33"
quit
echo "utf8_names: all checks passed"
