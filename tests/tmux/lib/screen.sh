# Reading the screen of one tmux session (sourced after session.sh): set
# $pane to the session's name first.
screen_text() { tm capture-pane -p -t "$pane"; }
fail() {
  echo "FAIL: $1"
  echo "---- screen ----"
  screen_text || true
  exit 1
}
# wait_for TEXT [SECONDS] / wait_gone TEXT [SECONDS]
wait_for() {
  local deadline=$((SECONDS + ${2:-5}))
  while ((SECONDS <= deadline)); do
    screen_text | grep -qF -- "$1" && return 0
    sleep 0.1
  done
  fail "timed out waiting for '$1'"
}
wait_gone() {
  local deadline=$((SECONDS + ${2:-5}))
  while ((SECONDS <= deadline)); do
    screen_text | grep -qF -- "$1" || return 0
    sleep 0.1
  done
  fail "'$1' is still on the screen"
}
