# Driving the viewer on the simulated server (sourced after session.sh, with
# $build the build directory): rows of the screen, keys, a fresh run in a
# scratch directory, the menus, File > Exit, the state left in sel.ini.
pane=v
source "$(dirname "${BASH_SOURCE[0]}")/screen.sh"
row() { screen_text | sed -n "$(($1 + 1))p"; }
expect_row() {  # ROW TEXT: row ROW comes to contain TEXT
  local deadline=$((SECONDS + 5))
  while ((SECONDS <= deadline)); do
    row "$1" | grep -qF -- "$2" && return 0
    sleep 0.1
  done
  fail "row $1 lacks '$2'"
}
keys() { tm send-keys -t v "$@"; sleep 0.3; }

# start NAME MACHINE [COLUMNS ROWS]: a fresh working directory with the
# built sel.ini, the viewer in a tmux window of that size. With
# ini_file=user the sel.ini is the user's (under XDG_CONFIG_HOME) instead.
ini_file=local
start() {
  tm kill-server 2>/dev/null || true
  work="$out/$1"
  mkdir -p "$work"
  if [ "$ini_file" = user ]; then
    mkdir -p "$work/config/kestrix"
    cp "$build/sel.ini" "$work/config/kestrix/sel.ini"
  else
    cp "$build/sel.ini" "$work/sel.ini"
  fi
  printf '%s\n' "$2" >"$work/machine"
  bar_at=0
  tm new-session -d -s v -x "${3:-80}" -y "${4:-25}" \
    "cd '$work' && stty -g >.before.stty && XDG_CONFIG_HOME='$work/config' KESTRIX_SIMULATE='$work/machine' '$build/kestrix'; echo \$? >rc; stty -g >.after.stty; sleep 60"
  skip_splash
}
# Ends the run through File > Exit and checks what it leaves.
quit() {
  menu 0 PageDown Enter
  local deadline=$((SECONDS + 5))
  while [ ! -f "$work/rc" ] && ((SECONDS <= deadline)); do sleep 0.1; done
  [ -f "$work/rc" ] || fail "the viewer did not end on File > Exit"
  [ "$(cat "$work/rc")" = 0 ] || fail "exit code $(cat "$work/rc")"
  cmp -s "$work/.before.stty" "$work/.after.stty" || fail "the terminal settings were not restored"
}
ini() { sed -n '/\[Kestrix State\]/,/^\[/p' "$work/sel.ini"; }

# menu BAR KEY...: from the menu bar (where the keys are after every
# command) opens bar item BAR (0 File, 1 SEL, 2 View, 3 Help) and sends the
# keys to its pull-down. The bar keeps its current item between commands.
bar_at=0
menu() {
  local to=$1
  shift
  for ((i = 0; i < (to - bar_at + 4) % 4; i++)); do keys Right; done
  bar_at=$to
  keys Enter PageUp
  keys "$@"
}
