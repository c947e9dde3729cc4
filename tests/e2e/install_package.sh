#!/usr/bin/env bash
# The installation and the Debian package: the files land where a system
# keeps them, the installed program finds its resource files from its own
# prefix whatever the current directory, the manual page renders, and the
# package installs into a root of its own, lists its files and removes them.
source "$(dirname "$0")/lib/common.sh" "$@"
demo="$SOURCE/resources/machines/demo.machine"
expected="bin/kestrix
lib/systemd/system/kestrix-watch.service
share/doc/kestrix/changelog.gz
share/doc/kestrix/copyright
share/doc/kestrix/sel.ini.sample
share/kestrix/zavavad.hlp
share/kestrix/zavavad.sph
share/kestrix/zavavad.str
share/man/man1/kestrix.1.gz"
usage_line=$(str 96 | head -1)

# installed_run PROGRAM ARGS...: runs an installed program from an empty
# directory of its own; sets OUT, ERR, RC.
installed_run() {
  local program=$1
  shift
  mkdir -p "$WORK/elsewhere"
  set +e
  (cd "$WORK/elsewhere" && KESTRIX_SIMULATE="$demo" "$program" "$@" >"$WORK/.out" 2>"$WORK/.err" </dev/null)
  RC=$?
  set -e
  OUT=$(cat "$WORK/.out")
  ERR=$(cat "$WORK/.err")
}

# --- cmake --install into a scratch prefix --------------------------------
prefix="$WORK/prefix"
cmake --install "$BUILD" --prefix "$prefix" >/dev/null || fail "cmake --install failed"
files=$(cd "$prefix" && find . -type f | sed 's|^\./||' | sort)
[ "$files" = "$expected" ] || fail "installed files:"$'\n'"$files"
installed_run "$prefix/bin/kestrix" /h
expect_rc 0 "installed /h"
expect_out "$usage_line"
installed_run "$prefix/bin/kestrix" /save /json -
expect_rc 0 "installed /save /json -"
[ "$(grep -c '"record_id"' <<<"$OUT")" -eq 410 ] || fail "installed /save /json -: not 410 records"
# It is the prefix's string file that was read: without it the start fails.
mv "$prefix/share/kestrix/zavavad.str" "$prefix/share/kestrix/moved.str"
installed_run "$prefix/bin/kestrix" /h
expect_rc 6 "installed /h without the prefix's string file"
mv "$prefix/share/kestrix/moved.str" "$prefix/share/kestrix/zavavad.str"

page=$(MANWIDTH=80 man -l "$prefix/share/man/man1/kestrix.1.gz" 2>"$WORK/man.err")
for heading in SYNOPSIS "THE VIEWER" OPTIONS "EXIT STATUS" ENVIRONMENT FILES EXAMPLES "ACROSS MANY SERVERS"; do
  grep -q "^$heading" <<<"$page" || fail "the manual page has no $heading"
done
for word in /json KESTRIX_INTERFACE KESTRIX_SIMULATE LANGUAGE XDG_CONFIG_HOME sel.ini.sample; do
  grep -qF -- "$word" <<<"$page" || fail "the manual page does not mention $word"
done
[ ! -s "$WORK/man.err" ] || fail "man: $(cat "$WORK/man.err")"

# --- The Debian package ---------------------------------------------------
cpack --config "$BUILD/CPackConfig.cmake" -G DEB -B "$WORK/pkg" >"$WORK/cpack.log" 2>&1 ||
  fail "cpack: $(tail -5 "$WORK/cpack.log")"
version=$(sed -n 's/^0\s\+\S\+\s\+Kestrix Ver //p' "$SOURCE/resources/en_US")
deb="$WORK/pkg/kestrix_${version}_$(dpkg --print-architecture).deb"
[ -f "$deb" ] || fail "no $(basename "$deb"): $(ls "$WORK/pkg")"
listed=$(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ {print $6}' | sed 's|^\./usr/||' | sort)
[ "$listed" = "$expected" ] || fail "package files:"$'\n'"$listed"
[ "$(dpkg-deb -f "$deb" Package Section)" = $'Package: kestrix\nSection: admin' ] ||
  fail "control: $(dpkg-deb -f "$deb")"
dpkg-deb -f "$deb" Depends | grep -q libncursesw6 || fail "Depends: $(dpkg-deb -f "$deb" Depends)"
dpkg-deb --fsys-tarfile "$deb" | tar -xO ./usr/lib/systemd/system/kestrix-watch.service |
  grep -q '^ExecStart=/usr/bin/kestrix /watch' || fail "the packaged service does not start /usr/bin/kestrix"

# Installed into a root of its own (its libraries are the host's).
root="$WORK/root"
mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates"
touch "$root/var/lib/dpkg/status"
dpkg_root() { dpkg --root="$root" --force-not-root --force-script-chrootless --force-depends "$@"; }
dpkg_root -i "$deb" >"$WORK/dpkg.log" 2>&1 || fail "dpkg -i: $(cat "$WORK/dpkg.log")"
[ "$(dpkg_root -L kestrix | grep -c '^/usr/share/kestrix/zavavad\.')" -eq 3 ] ||
  fail "dpkg -L: $(dpkg_root -L kestrix)"
installed_run "$root/usr/bin/kestrix" /h
expect_rc 0 "packaged /h"
expect_out "$usage_line"
dpkg_root -r kestrix >"$WORK/dpkg.log" 2>&1 || fail "dpkg -r: $(cat "$WORK/dpkg.log")"
left=$(cd "$root" && find usr -mindepth 1 2>/dev/null || true)
[ -z "$left" ] || fail "left after dpkg -r: $left"

if command -v lintian >/dev/null; then
  # Errors and warnings; the informational hardening notes do not count.
  tags=$(lintian --suppress-tags hardening-no-bindnow,hardening-no-fortify-functions "$deb" 2>&1 |
    grep -E '^[EW]:' || true)
  [ -z "$tags" ] || fail "lintian:"$'\n'"$tags"
else
  echo "note: lintian is not installed; the package was not linted"
fi
finish
