#!/usr/bin/env bash
# The layers of src/ as the includes show them: every folder includes only
# the folders below it, and no module (a .h with its .cpp) reaches itself
# through its includes. $1 is the source tree.
set -uo pipefail
src="$1/src"

# Folder: the folders its files may include.
declare -A allowed=(
  [base]="base"
  [platform]="base platform"
  [ipmi]="base platform ipmi"
  [res]="base platform res"
  [ui]="base platform res ui"
  [sim]="base platform sim"
  [sel]="base platform ipmi res sel"
  [app]="base platform ipmi res ui sel sim app"
)
# Single headers a folder may use beyond those: the simulated BMC answers the
# same command codes the ipmi layer sends.
declare -A extra=([sim]="ipmi/ipmi_codes.h")

status=0
edges=$(mktemp)
trap 'rm -f "$edges"' EXIT
while IFS= read -r file; do
  rel=${file#"$src"/}
  folder=${rel%%/*}
  module=${rel%.*}
  if [ -z "${allowed[$folder]+x}" ]; then
    echo "unknown folder: $rel"
    status=1
    continue
  fi
  while IFS= read -r inc; do
    [ -n "$inc" ] || continue
    target=${inc%%/*}
    ok=0
    for a in ${allowed[$folder]}; do [ "$a" = "$target" ] && ok=1; done
    for e in ${extra[$folder]:-}; do [ "$e" = "$inc" ] && ok=1; done
    if ((!ok)); then
      echo "$rel includes $inc: $folder may include only ${allowed[$folder]}"
      status=1
    fi
    [ -f "$src/$inc" ] && [ "${inc%.*}" != "$module" ] && echo "$module ${inc%.*}" >>"$edges"
  done < <(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([a-z_]*\/[^"]*\)".*/\1/p' "$file")
  echo "$module $module" >>"$edges"
done < <(find "$src" -name '*.h' -o -name '*.cpp' | sort)

# The test doubles stand in for the platform: base and platform only.
while IFS= read -r file; do
  grep -Eq '^#include "(ipmi|res|ui|sel|sim|app)/' "$file" && {
    echo "${file#"$src"/} includes above the platform"
    status=1
  }
done < <(find "$src/platform/test" -name '*.h' -o -name '*.cpp')

if ! loops=$(tsort "$edges" 2>&1 >/dev/null); then
  echo "modules that include each other in a circle:"
  echo "$loops" | grep -v "input contains a loop"
  status=1
fi
((status == 0)) && echo "layers: every include goes down, no circles"
exit $status
