#!/usr/bin/env bash
# Regenerates the golden saves of the demo log (tests/golden/). Run it only
# when a decoding or the saved format is meant to change, and read the diff.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
root=$PWD
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
export KESTRIX_SIMULATE="$root/resources/machines/demo.machine"
export XDG_CACHE_HOME="$work/.cache"  # the SDR read from the machine, not a cached copy
"$root/$build/kestrix" /save demo.txt >/dev/null
"$root/$build/kestrix" /save /hex demo.hex >/dev/null
cp demo.txt demo.hex "$root/tests/golden/"
echo "tests/golden/demo.txt and demo.hex written"
