#!/usr/bin/env bash
# Every option the usage text lists is described in the manual page and in
# the README, and the manual page names the program's version.
source "$(dirname "$0")/lib/common.sh" "$@"

usage=$(str 96)
# The synopsis line and the option lines ("  /save FILE ...", "  --version, /v").
options=$(grep -E '^(Usage:|  [-/])' <<<"$usage" | grep -oE '(^|[ |[,])(/|--?)[A-Za-z?]+' |
  sed 's/^[ |[,]//' | sort -u)
[ "$(wc -l <<<"$options")" -ge 9 ] || fail "too few options found in the usage text: $options"
for must in /save /hex /json /y /clear /h /? --version /v; do
  grep -qxF -- "$must" <<<"$options" || fail "the usage text does not list $must"
done

page=$(MANWIDTH=200 man -l "$SOURCE/docs/kestrix.1" 2>/dev/null)
readme=$(cat "$SOURCE/README.md")
for option in $options; do
  # As a word of its own: /h is not /hex, -v is not --version.
  pattern="(^|[^A-Za-z?/-])$(sed 's/[?]/[?]/g' <<<"$option")([^A-Za-z?]|$)"
  grep -qE -- "$pattern" <<<"$page" || fail "the manual page does not describe $option"
  grep -qE -- "$pattern" <<<"$readme" || fail "README.md does not mention $option"
done

version=$(str 0 | sed 's/^Kestrix Ver //')
head -n 1 "$SOURCE/docs/kestrix.1" | grep -qF "\"Kestrix $version\"" ||
  fail "the manual page is not for version $version: $(head -n 1 "$SOURCE/docs/kestrix.1")"
finish
