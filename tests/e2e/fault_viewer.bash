# Drives the viewer in tmux for the fault scripts (sourced after save_lib.bash).
#   viewer_start NAME MACHINE_FILE [WRAPPER...]   the viewer in $work/NAME (with the built sel.ini
#                                                 unless one is there), under WRAPPER if given
#   screen_text, wait_for TEXT [SECONDS], keys KEY..., menu BAR KEY..., viewer_exit
#   viewer_wait_end                               waits until the program has ended; $viewer_rc
# shellcheck source=../tmux/lib/session.sh
source "$source_dir/tests/tmux/lib/session.sh" "$build/kestrix" fault

screen_text() { tm capture-pane -p -t v; }
wait_for() {
  local deadline=$((SECONDS + ${2:-10}))
  while ((SECONDS <= deadline)); do
    screen_text | grep -qF -- "$1" && return 0
    sleep 0.1
  done
  fail "timed out waiting for '$1'"
  screen_text
  return 1
}
keys() { tm send-keys -t v "$@"; sleep 0.3; }
# menu BAR KEY...: from the menu bar opens item BAR (0 File, 1 SEL, 2 View,
# 3 Help) and sends the keys to its pull-down.
viewer_bar=0
menu() {
  local to=$1
  shift
  for ((i = 0; i < (to - viewer_bar + 4) % 4; i++)); do keys Right; done
  viewer_bar=$to
  keys Enter PageUp
  keys "$@"
}

viewer_start() {
  local name=$1 machine_file=$2
  shift 2
  tm kill-server 2>/dev/null || true
  viewer_dir=$work/$name
  mkdir -p "$viewer_dir"
  [ -e "$viewer_dir/sel.ini" ] || cp "$build/sel.ini" "$viewer_dir/sel.ini"
  viewer_bar=0
  local wrapper=""
  (($#)) && wrapper=$(printf '%q ' "$@")
  tm new-session -d -s v -x 80 -y 25 \
    "cd '$viewer_dir' && KESTRIX_SIMULATE='$machine_file' $wrapper'$build/kestrix'; echo \$? >rc; sleep 60"
  skip_splash
}

viewer_wait_end() {
  local deadline=$((SECONDS + 10))
  while [ ! -f "$viewer_dir/rc" ] && ((SECONDS <= deadline)); do sleep 0.1; done
  viewer_rc=$(cat "$viewer_dir/rc" 2>/dev/null || echo none)
}

# File > Exit; the program must end with exit code 0.
viewer_exit() {
  menu 0 PageDown Enter
  viewer_wait_end
  [ "$viewer_rc" = 0 ] || fail "the viewer ended with '$viewer_rc'"
  tm kill-server 2>/dev/null || true
}
