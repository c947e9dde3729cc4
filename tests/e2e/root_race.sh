# Another user (uid 65534) races root's writes in a shared sticky directory:
# whenever anything happens there, the name root writes becomes a symbolic
# link to a root-only file (every other save round, one is there from the start).
# 20 rounds of the sel.ini rewrite at the end of a viewer run and 20 saves
# into that directory never change the root-only file.
set -euo pipefail
source "$(dirname "$0")/lib/common.sh" "$@"
if [ "$(id -u)" -ne 0 ]; then echo "skipped: not root"; exit 0; fi
command -v setpriv >/dev/null || { echo "skipped: no setpriv"; exit 0; }
as_nobody() { setpriv --reuid=65534 --regid=65534 --clear-groups "$@"; }
demo="$SOURCE/resources/machines/demo.machine"
chmod 0755 "$WORK"
mkdir -m 1777 "$WORK/shared"
mkdir -m 0700 "$WORK/vault"
mkdir -m 0777 "$WORK/signals"
OUT="" ERR=""
secret="root only"
printf '%s' "$secret" >"$WORK/vault/victim"
chmod 0600 "$WORK/vault/victim"
rounds=20

# race NAME: the other user's racer on NAME in the shared directory, ready
# (watching) when this returns; its pid in $racer.
race() {
  rm -f "$WORK/signals/ready"
  setpriv --reuid=65534 --regid=65534 --clear-groups "$BUILD/inotify_race" "$WORK/shared" "$1" "$WORK/vault/victim" 3000 "$WORK/signals/ready" >/dev/null &
  racer=$!
  local deadline=$((SECONDS + 3))
  while [ ! -e "$WORK/signals/ready" ] && ((SECONDS <= deadline)); do sleep 0.01; done
  [ -e "$WORK/signals/ready" ] || fail "the racer did not start"
}
stop_race() {
  [ -n "$racer" ] || return 0
  kill "$racer" 2>/dev/null || true
  wait "$racer" 2>/dev/null || true
}
victim_intact() { [ "$(cat "$WORK/vault/victim")" = "$secret" ] || fail "$1: the root-only file changed"; }

# The viewer's rewrite of ./sel.ini at its end.
cd "$WORK/shared"
for ((i = 1; i <= rounds; i++)); do
  rm -f sel.ini sel.ini.aside
  as_nobody sh -c 'printf "chosen line\n[Kestrix State]\nMode = Text\n" >sel.ini'
  race sel.ini
  result=$(XDG_CONFIG_HOME="$WORK/.config" "$BUILD/ini_rewrite" 2>"$WORK/ini.err")
  stop_race
  victim_intact "sel.ini round $i"
  [ "$result" = "no sel.ini" ] || fail "sel.ini round $i: the planted sel.ini was used ($result)"
done
rm -f sel.ini sel.ini.aside

# Saves of a new name into the shared directory.
for ((i = 1; i <= rounds; i++)); do
  rm -f sel.txt sel.txt.aside
  # Every other round the link is simply there before root looks.
  if ((i % 2)); then as_nobody ln -s "$WORK/vault/victim" sel.txt; racer=; else race sel.txt; fi
  set +e
  KESTRIX_SIMULATE="$demo" "$KESTRIX" /y /save "$WORK/shared/sel.txt" >"$WORK/save.out" 2>&1 </dev/null
  status=$?
  set -e
  stop_race
  victim_intact "save round $i"
  case $status in
    0) ((i % 2 == 0)) || fail "save round $i: saved over a planted link"
       [ -f sel.txt ] && [ ! -L sel.txt ] && [ "$(stat -c %u sel.txt)" = 0 ] ||
         fail "save round $i: saved, but sel.txt is not root's file" ;;
    4) grep -q "symbolic link of uid 65534" "$WORK/save.out" || fail "save round $i: exit 4 without the reason" ;;
    *) fail "save round $i: exit status $status: $(cat "$WORK/save.out")" ;;
  esac
done
[ -z "$(ls -A "$WORK/vault" | grep -v '^victim$')" ] || fail "something was made in the root-only directory"

finish
