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
