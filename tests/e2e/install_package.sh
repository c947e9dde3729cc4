#!/usr/bin/env bash
# The installation and the Debian package: the files land where a system
# keeps them, the installed program finds its resource files from its own
# prefix whatever the current directory, the manual page renders, the shell
# completion answers, and the package (GPL-3+, its maintainer from the build,
# hardened, lintian clean) installs into a root of its own with dpkg, tells
# its version there, and goes again with apt.
source "$(dirname "$0")/lib/common.sh" "$@"
demo="$SOURCE/resources/machines/demo.machine"
expected="bin/kestrix
lib/systemd/system/kestrix-watch.service
share/bash-completion/completions/kestrix
share/doc/kestrix/changelog.gz
share/doc/kestrix/copyright
share/doc/kestrix/sel.ini.sample
share/kestrix/zavavad.hlp
share/kestrix/zavavad.sph
share/kestrix/zavavad.str
share/man/man1/kestrix.1.gz
share/zsh/vendor-completions/_kestrix"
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

# The installed bash completion: options, and file names after /save.
complete_line() {
  bash -c 'source "$1"; shift; COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1)); _kestrix; printf "%s\n" "${COMPREPLY[@]}"' \
    _ "$prefix/share/bash-completion/completions/kestrix" "$@"
}
touch "$WORK/elsewhere/saved-sel.txt"
(cd "$WORK/elsewhere" && [ "$(complete_line kestrix /save saved)" = saved-sel.txt ]) ||
  fail "completion: no file name after /save"
[ "$(complete_line kestrix --ver)" = --version ] || fail "completion: --version"
[ "$(complete_line kestrix /s)" = /save ] || fail "completion: /save"
(cd "$WORK/elsewhere" && [ -z "$(complete_line kestrix saved)" ]) || fail "completion: a file name without /save"

# The installed zsh completion, with zsh's completion builtins replaced by
# ones that print what they are given (compadd filters by prefix itself).
if command -v zsh >/dev/null; then
  zsh_complete() {
    zsh -fc 'compadd() { [[ $1 == -a ]] && print -l -- ${(P)2}; }
      _alternative() { local item; for item; do eval ${item#*:*:}; done; }
      _files() { print -- "<files>"; }
      file=$1; shift; words=("$@"); CURRENT=$#; source $file' _ \
      "$prefix/share/zsh/vendor-completions/_kestrix" "$@"
  }
  zsh_complete kestrix /s | grep -qx -- --version || fail "zsh completion: no --version"
  zsh_complete kestrix /s | grep -qx '<files>' && fail "zsh completion: file names before /save"
  zsh_complete kestrix /json -SAVE sel | grep -qx '<files>' || fail "zsh completion: no file names after /save"
else
  echo "note: zsh is not installed; its completion was not checked"
fi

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
maintainer=$(sed -n 's/^KESTRIX_MAINTAINER:STRING=//p' "$BUILD/CMakeCache.txt")
[ "$(dpkg-deb -f "$deb" Maintainer)" = "$maintainer" ] || fail "Maintainer: $(dpkg-deb -f "$deb" Maintainer)"
dpkg-deb -x "$deb" "$WORK/unpacked"
doc="$WORK/unpacked/usr/share/doc/kestrix"
head -n 1 "$doc/copyright" | grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' ||
  fail "copyright: not in the machine-readable form"
grep -qx 'License: GPL-3+' "$doc/copyright" || fail "copyright: no GPL-3+ licence"
grep -qF '/usr/share/common-licenses/GPL-3' "$doc/copyright" || fail "copyright: no pointer to the licence text"
zcat "$doc/changelog.gz" | head -n 1 | grep -q "^kestrix ($version) " || fail "changelog: not version $version"
zcat "$doc/changelog.gz" | grep -qF -- " -- $maintainer  " || fail "changelog: not signed by $maintainer"
# The checked functions come with an optimised build without a sanitizer
# (which replaces them); the rest of the hardening with every build.
cache="$BUILD/CMakeCache.txt"
hardened=yes
grep -qE '^KESTRIX_HARDEN:BOOL=(OFF|NO|FALSE|0)$' "$cache" && hardened=""
fortified=$hardened
grep -qE '^(KESTRIX_SANITIZE:BOOL=ON|CMAKE_BUILD_TYPE:STRING=Debug|KESTRIX_FUZZ_ENGINE.*=ON)$' "$cache" && fortified=""
# Hardened: bound at start-up with a read-only relocation table, position
# independent (lintian checks the checked functions and the stack protector).
elf=$(readelf -d -l -h "$WORK/unpacked/usr/bin/kestrix")
if [ -n "$hardened" ]; then
  grep -q 'GNU_RELRO' <<<"$elf" && grep -q 'BIND_NOW' <<<"$elf" && grep -q 'Type:.*DYN' <<<"$elf" ||
    fail "the program is not linked with full RELRO as a PIE"
fi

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
installed_run "$root/usr/bin/kestrix" --version
expect_rc 0 "packaged --version"
[ "$(head -n 1 <<<"$OUT")" = "kestrix $version" ] || fail "packaged --version: $(head -n 1 <<<"$OUT")"
expect_out "GPL-3.0-or-later" "packaged --version"
# apt removes it, working on the root's own package database.
apt-get -qq -y -o Dir::State::status="$root/var/lib/dpkg/status" -o Debug::NoLocking=1 \
  -o Dpkg::Options::=--root="$root" -o Dpkg::Options::=--force-not-root \
  -o Dpkg::Options::=--force-script-chrootless -o Dpkg::Options::=--force-depends \
  remove kestrix >"$WORK/apt.log" 2>&1 || fail "apt remove: $(cat "$WORK/apt.log")"
left=$(cd "$root" && find usr -mindepth 1 2>/dev/null || true)
[ -z "$left" ] || fail "left after apt remove: $left"
dpkg_root -s kestrix >/dev/null 2>&1 && fail "apt remove: kestrix is still installed in the root"
# ... and dpkg -r does the same after a second installation.
dpkg_root -i "$deb" >"$WORK/dpkg.log" 2>&1 || fail "dpkg -i again: $(cat "$WORK/dpkg.log")"
dpkg_root -r kestrix >"$WORK/dpkg.log" 2>&1 || fail "dpkg -r: $(cat "$WORK/dpkg.log")"
left=$(cd "$root" && find usr -mindepth 1 2>/dev/null || true)
[ -z "$left" ] || fail "left after dpkg -r: $left"

if command -v lintian >/dev/null; then
  # No error or warning, and none of the hardening notes, nothing suppressed
  # (a sanitizer or debug build is not fortified: that one note is its own).
  tags=$(lintian -I "$deb" 2>&1 | grep -E '^[EW]:|hardening' || true)
  [ -n "$fortified" ] || tags=$(grep -v 'hardening-no-fortify-functions' <<<"$tags" || true)
  [ -z "$tags" ] || fail "lintian:"$'\n'"$tags"
else
  echo "note: lintian is not installed; the package was not linted"
fi
finish
