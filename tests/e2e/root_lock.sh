# The register lock as root, in a private /run and /tmp (a mount namespace):
# the lock files another user plants under the old shared names change
# nothing, a /run/kestrix another user made first, or one that others may
# enter, is refused with the reason, and a missing one is made 0700.
set -euo pipefail
source "$(dirname "$0")/lib/common.sh" "$@"
if [ "$(id -u)" -ne 0 ]; then echo "skipped: not root"; exit 0; fi
command -v setpriv >/dev/null || { echo "skipped: no setpriv"; exit 0; }
unshare -m --propagation private true 2>/dev/null || { echo "skipped: no mount namespace"; exit 0; }
probe="$BUILD/lock_probe"

# in_private_run SETUP: runs SETUP, then the probe, in a namespace with an
# empty /run and /tmp; prints the probe's line and the state of /run/kestrix.
in_private_run() {
  unshare -m --propagation private bash -c '
    set -e
    # The build may lie under /tmp: the probe is taken along on a descriptor.
    exec 3<"'"$probe"'"
    mount -t tmpfs -o mode=0755 kestrix-run /run
    mount -t tmpfs -o mode=1777 kestrix-tmp /tmp
    mkdir -m 1777 /run/lock
    mkdir -m 0700 /run/probe
    cat <&3 >/run/probe/lock_probe
    chmod 0700 /run/probe/lock_probe
    as_nobody() { setpriv --reuid=65534 --regid=65534 --clear-groups "$@"; }
    '"$1"'
    /run/probe/lock_probe || true
    stat -c "%u %a %F" /run/kestrix 2>/dev/null || echo "no /run/kestrix"
  ' 2>&1
}

out=$(in_private_run 'as_nobody touch /run/lock/kestrix-ipmi.lock /tmp/kestrix-ipmi.lock')
[ "$out" = $'ok /run/kestrix/ipmi.lock\n0 700 directory' ] || fail "planted old names: $out"

out=$(in_private_run 'chmod 1777 /run; as_nobody mkdir -m 0700 /run/kestrix; chmod 0755 /run')
grep -q "^refused: /run/kestrix belongs to uid 65534" <<<"$out" || fail "another user's /run/kestrix: $out"
grep -q "^65534 700 directory$" <<<"$out" || fail "another user's /run/kestrix was changed: $out"

out=$(in_private_run 'mkdir -m 0755 /run/kestrix')
grep -q "^refused: /run/kestrix belongs to uid 0 with mode 0755" <<<"$out" || fail "/run/kestrix 0755: $out"

out=$(in_private_run 'ln -s /tmp /run/kestrix')
grep -q "^refused: /run/kestrix is not a directory" <<<"$out" || fail "/run/kestrix a link: $out"

finish
