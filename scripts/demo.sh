#!/usr/bin/env bash
# Builds Kestrix and opens the viewer on the simulated demo server (a BMC
# with a 410-entry SEL). The view state is kept in build/sel.ini.
set -euo pipefail
cd "$(dirname "$0")/.."
log=$(mktemp)
if ! bash scripts/build.sh >"$log" 2>&1; then
  cat "$log"; rm -f "$log"; echo "build failed"; exit 1
fi
rm -f "$log"
root=$PWD
cd build
exec env KESTRIX_SIMULATE="$root/resources/machines/demo.machine" ./kestrix
