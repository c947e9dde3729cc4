#!/usr/bin/env bash
# kestrix-watch.service as cmake --install puts it: starts the installed
# program with /watch, hardened, not enabled, and `systemd-analyze verify`
# finds nothing to say about it.
source "$(dirname "$0")/lib/common.sh" "$@"
prefix="$WORK/prefix"
cmake --install "$BUILD" --prefix "$prefix" >/dev/null || fail "cmake --install failed"
unit="$prefix/lib/systemd/system/kestrix-watch.service"
[ -f "$unit" ] || fail "no $unit"
grep -qx "ExecStart=$prefix/bin/kestrix /watch /archive /var/lib/kestrix/archive" "$unit" ||
  fail "ExecStart: $(grep ExecStart "$unit")"
for line in ProtectSystem=strict NoNewPrivileges=yes PrivateTmp=yes "DeviceAllow=/dev/ipmi0 rw" \
  "ReadWritePaths=/var/lib/kestrix /run/kestrix" RuntimeDirectoryPreserve=yes CapabilityBoundingSet=CAP_SYS_RAWIO DevicePolicy=closed \
  WantedBy=multi-user.target; do
  grep -qxF -- "$line" "$unit" || fail "the unit lacks $line"
done
# Nothing outside the state, archive and lock directories is writable.
[ "$(grep -c '^ReadWritePaths=' "$unit")" -eq 1 ] || fail "more ReadWritePaths= lines"
# Installed means not enabled: no link in any .wants directory.
[ -z "$(find "$prefix" -path '*.wants*')" ] || fail "the service was enabled"
if command -v systemd-analyze >/dev/null; then
  # The manual page is not installed where man looks: --man=no.
  said=$(systemd-analyze verify --man=no "$unit" 2>&1) || fail "systemd-analyze verify: $said"
  [ -z "$said" ] || fail "systemd-analyze verify says: $said"
else
  echo "note: no systemd-analyze here; the unit was not verified"
fi
finish
