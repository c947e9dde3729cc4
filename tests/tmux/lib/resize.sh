# Resizing the viewer's terminal while each dialog is up (sourced by the
# resize_*.sh tests after viewer.sh, with the size from the script's name): the dialog closes as Escape would, the screen is laid out for
# the new size, and the keys work on. Ctrl+L with the dialog up repaints it
# over the screen. run_resizes COLS ROWS OTHER_COLS OTHER_ROWS
# starts the viewer at the first size at High resolution (the whole
# terminal) and, for every dialog, opens it, changes to the other size and
# back, and opens the help with F1 to see that keys still work.
demo_text=$(cat "$src/resources/machines/demo.machine")
skipped="were skipped"
bar_hint="Left/Right choose a menu"

# The screen of COLS x ROWS at High resolution: the title bar spans it and
# the status line is its last row.
expect_layout() {
  local cols=$1 rows=$2 deadline=$((SECONDS + 5))
  while ((SECONDS <= deadline)); do
    if [ "$(row 0 | wc -m)" -eq $((cols + 1)) ] && row 0 | grep -q "╗$" &&
      row $((rows - 1)) | grep -qF "$bar_hint"; then
      return 0
    fi
    sleep 0.1
  done
  fail "no screen of $cols x $rows"
}
resize_to() {
  tm resize-window -t v -x "$1" -y "$2"
  expect_layout "$1" "$2"
  # tmux may tell the pane of its size again a little later: let it settle.
  sleep 1
  expect_layout "$1" "$2"
  bar_at=0  # the menus are built anew
}
# The keys work: F1 opens the help viewer from the menu bar, whichever item
# is current, and Escape closes it. tmux may deliver a resize to the pane a
# little after the resize itself; that one closes the help as it should,
# so F1 is tried up to three times.
keys_work() {
  local try
  for try in 1 2 3; do
    keys F1
    local deadline=$((SECONDS + 2))
    while ((SECONDS <= deadline)); do
      if screen_text | grep -qF "Help Topics"; then
        keys Escape
        wait_gone "Help Topics"
        return 0
      fi
      sleep 0.1
    done
  done
  fail "F1 does not open the help"
}

run_resizes() {
  local cols=$1 rows=$2 other_cols=$3 other_rows=$4
  start "resize-$cols-$rows" "$demo_text" "$cols" "$rows"
  wait_for "$skipped" 15
  keys Enter
  wait_gone "$skipped"
  # View > Screen Resolution > High: the whole terminal.
  menu 2 Down Down Enter PageUp Down Enter
  bar_at=0
  wait_for "$skipped" 15
  keys Enter
  wait_gone "$skipped"
  expect_layout "$cols" "$rows"
  # NAME|MARKER|HOW|CTRL-L: HOW opens the dialog from the menu bar; CTRL-L
  # says whether it stays up when Ctrl+L repaints the screen (a pull-down
  # closes and hands the key back to the bar).
  local dialogs=(
    "pull-down|Save As...|menu 0|closes"
    "sub-menu|High (maximum rows)|menu 2 Down Down Enter|closes"
    "message box|BMC IPMI Version|menu 3 Down Enter|stays"
    "SEL information|Free Space (bytes)|menu 1 Down Enter|stays"
    "help viewer|Help Topics|menu 3 Enter|stays"
    "file dialog|Open SEL File|menu 0 Enter|stays"
    "search field| Find |keys /|stays"
  )
  local d name marker how repaint tty title
  tty=$(tm display -p -t v '#{pane_tty}')
  for d in "${dialogs[@]}"; do
    IFS='|' read -r name marker how repaint <<<"$d"
    echo "Ctrl+L and a resize with the $name up"
    # Ctrl+L after something wrote over the terminal: the screen under the
    # dialog comes back, and the dialog on top of it.
    title=$(row 0)
    # shellcheck disable=SC2086
    $how
    wait_for "$marker"
    printf '\033[1;3HSCRIBBLE\033[%d;%dHSCRAWL' "$((rows / 2))" "$((cols / 2 - 3))" >"$tty"
    wait_for "SCRAWL"
    keys C-l
    wait_gone "SCRIBBLE"
    wait_gone "SCRAWL"
    [ "$(row 0)" = "$title" ] || fail "$name: the title row after Ctrl+L: $(row 0)"
    if [ "$repaint" = stays ]; then
      screen_text | grep -qF -- "$marker" || fail "$name: gone after Ctrl+L"
    else
      wait_gone "$marker"
      $how
      wait_for "$marker"
    fi
    resize_to "$other_cols" "$other_rows"
    screen_text | grep -qF -- "$marker" && fail "$name: still up after the resize"
    # Back, with the dialog up again; then the keys work.
    $how
    wait_for "$marker"
    resize_to "$cols" "$rows"
    screen_text | grep -qF -- "$marker" && fail "$name: still up after the second resize"
    keys_work
  done
  # A resize storm, with keys typed during it: nothing is lost or stuck.
  local i
  for ((i = 0; i < 50; i++)); do
    tm resize-window -t v -x "$other_cols" -y "$other_rows"
    tm resize-window -t v -x "$cols" -y "$rows"
  done
  tm send-keys -t v Tab Down Down F9
  sleep 1  # the resizes tmux delivers late
  # Where those keys end depends on when each resize arrived (one that comes
  # between Tab and Down hands the keys back to the bar, and Down opens a
  # pull-down); Escape brings them back to the menu bar from any of these.
  keys Escape Escape
  expect_layout "$cols" "$rows"
  bar_at=0
  keys_work
  quit
  ini | grep -q "^Resolution = High" || fail "sel.ini after the resizes: $(ini)"
}

# The test's own size from its name (resize_80x24.sh), the other size to go
# to and back: 100 x 40 from the smallest screen, else 80 x 24.
run_resizes_for_script() {
  local size cols rows
  size=$(basename "$1" .sh)
  size=${size#resize_}
  cols=${size%x*}
  rows=${size#*x}
  if [ "$cols" = 80 ] && [ "$rows" = 24 ]; then
    run_resizes 80 24 100 40
  else
    run_resizes "$cols" "$rows" 80 24
  fi
  echo "$(basename "$1" .sh): all checks passed"
}
