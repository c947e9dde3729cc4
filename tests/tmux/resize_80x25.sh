#!/usr/bin/env bash
# Resizes the viewer's terminal with every dialog up, at the size in this
# script's name: each dialog closes, the screen is laid out anew, the keys
# work on (lib/resize.sh).
set -euo pipefail
build=$1
src=$2
source "$(dirname "$0")/lib/session.sh" "$build/kestrix" "$(basename "$0" .sh)"
source "$(dirname "$0")/lib/viewer.sh"
source "$(dirname "$0")/lib/resize.sh"
run_resizes_for_script "$0"
