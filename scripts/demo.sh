#!/usr/bin/env bash
# Builds Kestrix and runs it against the simulated demo server: saves its SEL
# in text form and shows the file.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh >/dev/null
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
