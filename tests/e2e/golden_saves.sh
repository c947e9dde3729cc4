#!/usr/bin/env bash
# The demo log saved as text and as hex is byte for byte the checked-in
# golden file: one comparison pins every decoding and the saved format.
# scripts/make-golden.sh regenerates them when a decoding is meant to change.
source "$(dirname "$0")/lib/common.sh" "$@"
demo="$SOURCE/resources/machines/demo.machine"
for form in txt hex; do
  args=(/save)
  [ "$form" = hex ] && args+=(/hex)
  run KESTRIX_SIMULATE="$demo" -- "${args[@]}" "demo.$form"
  expect_rc 0 "$form save"
  if ! cmp -s "demo.$form" "$SOURCE/tests/golden/demo.$form"; then
    fail "demo.$form differs from tests/golden/demo.$form"
    diff <(tr -d '\r' <"$SOURCE/tests/golden/demo.$form") <(tr -d '\r' <"demo.$form") | head -20
  fi
done
finish
