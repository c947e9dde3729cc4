#!/usr/bin/env bash
# The BMC stops answering in the middle of the walk and comes back. A pause
# shorter than the transport's time-outs only slows the read: the file is the
# one an unbroken read gives. A longer one fails the read with the read error
# and keeps an earlier file; in the viewer, a reload once the BMC is back
# reads the whole log through the same interface.
source "$(dirname "$0")/save_lib.bash" "$@"
source "$(dirname "$0")/fault_viewer.bash"

quiet=$(awk '$1 != "sel" || ($4 == "02" && ($11 == "03" || $11 == "04")) || $4 >= "C0"' "$demo")
count=$(grep -c '^sel ' <<<"$quiet")
for interface in kcs ssif; do
  base=$(machine "base-$interface" "$quiet
interface $interface")
  for form in "" /hex; do
    run_save "$base" "" /save $form unbroken.txt
    expect_status 0 "$interface $form: unbroken read"
    # Request 1 is Get Device ID, 2 Get SEL Info, then the entries.
    for after in 3 150 $((count + 2)); do
      m=$(machine short "$quiet
interface $interface
fault silent $after 4000")
      run_save "$m" "" /save $form paused.txt
      expect_status 0 "$interface $form: 4 s pause after request $after"
      cmp -s "$run/unbroken.txt" "$run/paused.txt" || fail "$interface $form: pause after $after: the file differs"
      rm -f "$run/paused.txt"

      m=$(machine long "$quiet
interface $interface
fault silent $after 120000")
      printf 'an earlier log' >"$run/kept.txt"
      run_save "$m" "y" /save $form kept.txt
      what="$interface $form: outage after request $after"
      expect_status 3 "$what"
      expect_said 77 "$what"
      expect_not_said 145 "$what"
      [ "$(cat "$run/kept.txt")" = "an earlier log" ] || fail "$what: the earlier file changed"
      rm -f "$run/kept.txt"
    done
    rm -f "$run/unbroken.txt"
  done
done

# The viewer: the first load loses request 100 and fails after the time-out;
# the BMC is back 15 s (of the simulated clock) after it stopped, so the
# reload gets every entry.
m=$(machine outage "$quiet
fault silent 100 15000")
viewer_start outage "$m"
wait_for "The SEL could not be read"
keys Enter
menu 1 Enter
keys Tab
tm send-keys -t v -N 60 PageDown
wait_for "NUM               :$count "
screen_text | grep -qF "could not be read" && fail "the reload failed"
keys F9
viewer_exit
finish
