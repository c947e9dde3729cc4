# Shared set-up of the tmux tests (sourced): $1 the program to drive, $2 a name
# for the tmux socket. Gives $sock, $out (a scratch directory) and tm.
export LC_ALL=C.UTF-8
command -v tmux >/dev/null || { echo "tmux is not installed"; exit 1; }
[ -x "$1" ] || { echo "missing $1"; exit 1; }

sock="kestrix-$2-$$-$RANDOM"
out=$(mktemp -d)
cleanup() {
  tmux -L "$sock" kill-server 2>/dev/null || true
  rm -rf "$out"
}
trap cleanup EXIT

tm() { tmux -L "$sock" -f /dev/null "$@"; }

# The viewer's splash screen waits five seconds of the real clock; a key
# ends it (and is used by nothing else). Waits (bounded) for the splash or
# the main screen's title bar in session v, and sends that key to the splash.
skip_splash() {
  local deadline=$((SECONDS + 5)) shot
  while ((SECONDS <= deadline)); do
    shot=$(tm capture-pane -p -t v 2>/dev/null || true)
    if grep -qF "██" <<<"$shot"; then
      tm send-keys -t v Space
      return 0
    fi
    head -1 <<<"$shot" | grep -q "^╔" && return 0
    sleep 0.05
  done
}
