#!/usr/bin/env bash
# The viewer on the terminal types operators meet (xterm-256color, linux,
# screen, vt220, vt100), read cell by cell with colours and attributes
# (capture-pane -e): the current menu item, a disabled item and an enabled
# one look different; the selected table line differs from the others; the
# active window's frame differs from the inactive one; on colour terminals
# the shadow is black.
set -euo pipefail
build=$1
src=$2
source "$(dirname "$0")/lib/session.sh" "$build/kestrix" terminals
source "$(dirname "$0")/lib/viewer.sh"
source "$(dirname "$0")/lib/cells.sh"
demo_text=$(cat "$src/resources/machines/demo.machine")

# run_with TERM NAME MACHINE: the viewer under that TERM at 80 x 25.
run_with() {
  tm kill-server 2>/dev/null || true
  work="$out/$2"
  mkdir -p "$work"
  cp "$build/sel.ini" "$work/sel.ini"
  printf '%s\n' "$3" >"$work/machine"
  bar_at=0
  tm new-session -d -s v -x 80 -y 25 \
    "cd '$work' && stty -g >.before.stty && TERM='$1' KESTRIX_SIMULATE='$work/machine' '$build/kestrix'; echo \$? >rc; stty -g >.after.stty; sleep 60"
}
# cell ROW COLUMN: the field of one cell (0-based), as lib/cells.sh gives it.
cell() { cells v $(($1 + 1)) $(($1 + 1)) | cut -d'|' -f$(($2 + 1)); }
differ() {  # WHAT A B
  [ "$2" != "$3" ] || fail "$TERM_NAME: $1 look the same ($2)"
}

for TERM_NAME in xterm-256color linux screen vt220 vt100; do
  # An empty SEL: Save As is disabled.
  run_with "$TERM_NAME" "empty-$TERM_NAME" "ipmi-version 02"
  wait_for "The SEL is empty." 15
  keys Enter
  wait_gone "The SEL is empty."
  keys Enter
  wait_for "Save As..."
  open_item=$(cell 3 2)
  save_item=$(cell 4 2)
  exit_item=$(cell 6 2)
  differ "the current and a disabled item" "$open_item" "$save_item"
  differ "a disabled and an enabled item" "$save_item" "$exit_item"
  differ "the current and an enabled item" "$open_item" "$exit_item"
  case $TERM_NAME in
    vt220 | vt100)
      # Without colours the shadow (right of and below the pull-down) is
      # blank, as it is unseen in colour: no text left in it.
      for r in 3 4 5 6 7 8; do
        [ "$(cell $r 16 | cut -c1)" = " " ] || fail "$TERM_NAME: text in the shadow at row $r: $(cell $r 16)"
      done
      for c in $(seq 1 16); do
        [ "$(cell 8 $c | cut -c1)" = " " ] || fail "$TERM_NAME: text in the shadow at column $c: $(cell 8 $c)"
      done
      ;;
    *) cell 4 16 | grep -q "/40" || fail "$TERM_NAME: the shadow is not black: $(cell 4 16)" ;;
  esac
  keys Escape
  quit

  # The demo: the selected line and the active window.
  run_with "$TERM_NAME" "demo-$TERM_NAME" "$demo_text"
  wait_for "were skipped" 15
  keys Enter
  wait_gone "were skipped"
  inactive_frame=$(cell 2 0)
  keys Tab
  wait_for "Tab=next window"
  differ "the active and the inactive frame" "$inactive_frame" "$(cell 2 0)"
  differ "the selected and the next line" "$(cell 5 1)" "$(cell 6 1)"
  keys F9
  quit
done
echo "terminals: all checks passed"
