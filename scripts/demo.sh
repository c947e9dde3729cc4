#!/usr/bin/env bash
# Builds Kestrix and runs it against the simulated demo server: saves its SEL
# in text form and shows the file.
set -euo pipefail
cd "$(dirname "$0")/.."
log=$(mktemp)
if ! bash scripts/build.sh >"$log" 2>&1; then
  cat "$log"; rm -f "$log"; echo "build failed"; exit 1
fi
rm -f "$log"
root=$PWD
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
set +e
KESTRIX_SIMULATE="$root/resources/machines/demo.machine" "$root/build/kestrix" /save sel.txt
rc=$?
set -e
echo "exit code: $rc"
[ -f sel.txt ] && cat sel.txt
exit $rc
