#!/usr/bin/env bash
# A fatal signal to the running viewer gives the terminal back as it was:
# the shell's settings, the cursor shown, keypad and alternate screen off,
# the screen readable and a command typed after it echoed and run.
set -euo pipefail
build=$1
src=$2
source "$(dirname "$0")/lib/session.sh" "$build/kestrix" fatal
source "$(dirname "$0")/lib/screen.sh"
demo="$src/resources/machines/demo.machine"

# TERM, signal: vt100 has no alternate screen and pads its strings; xterm
# has both the alternate screen and a keypad mode.
cases=(
  "vt100 SEGV"
  "xterm-256color SEGV"
  "vt100 ABRT"
  "xterm-256color BUS"
)
n=0
for c in "${cases[@]}"; do
  read -r term sig <<<"$c"
  pane=s$((n++))
  name="$term-$sig"
  work="$out/$name"
  mkdir -p "$work"
  cp "$build/sel.ini" "$work/sel.ini"
  tm new-session -d -s "$pane" -x 80 -y 24 \
    "cd '$work' && stty -g >before; TERM=$term KESTRIX_SIMULATE='$demo' sh -c 'echo \$\$ >pid; exec \"\$0\"' '$build/kestrix'; echo \$? >rc; stty -g >after; exec sh"
  wait_for "██" 10  # the splash screen; a key ends it
  tm send-keys -t "$pane" Space
  wait_for "were skipped" 10
  kill -"$sig" "$(cat "$work/pid")"
  deadline=$((SECONDS + 10))
  while [ ! -s "$work/after" ] && ((SECONDS <= deadline)); do sleep 0.1; done
  [ -s "$work/after" ] || fail "$name: the viewer did not end"
  rc=$(cat "$work/rc")
  ((rc > 128)) || fail "$name: exit status $rc, not the signal's"
  cmp -s "$work/before" "$work/after" || fail "$name: the terminal settings were not restored"
  flags=$(tm display -p -t "$pane" "#{alternate_on} #{cursor_flag} #{keypad_flag} #{keypad_cursor_flag}")
  [ "$flags" = "0 1 0 0" ] || fail "$name: alternate screen, cursor, keypad, cursor keys: $flags"
  screen_text | grep -q '\$<' && fail "$name: terminfo padding reached the screen"
  tm send-keys -t "$pane" "echo after-the-viewer" Enter
  wait_for "after-the-viewer" 5
  [ "$(screen_text | grep -c "after-the-viewer")" -ge 2 ] || fail "$name: the typed command was not echoed"
  tm kill-session -t "$pane"
done
echo "fatal_signal: all cases passed"
