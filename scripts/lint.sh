#!/usr/bin/env bash
# clang-tidy (the checks of .clang-tidy) over every source of the compile
# database: scripts/lint.sh [jobs]. Configures build-lint with clang++ and
# makes the generated header first; prints the findings and fails on any.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=${1:-$(nproc)}
command -v clang-tidy >/dev/null || { echo "lint: clang-tidy is missing (scripts/setup.sh test)" >&2; exit 2; }
cmake -S . -B build-lint -DCMAKE_CXX_COMPILER=clang++ -DKESTRIX_TESTS=ON -DKESTRIX_BENCH=ON >/dev/null
cmake --build build-lint --target string_file >/dev/null
root=$(pwd)
python3 - "$root" build-lint/compile_commands.json >build-lint/lint_files <<'PY'
import json, sys
root = sys.argv[1] + "/"
files = {e["file"] for e in json.load(open(sys.argv[2]))}
for f in sorted(files):
    if f.startswith(root) and not f.startswith(root + "build"):
        print(f)
PY
out=build-lint/lint.txt
status=0
xargs -P"$jobs" -n4 clang-tidy -p build-lint --quiet <build-lint/lint_files >"$out" 2>build-lint/lint_stderr || status=1
if ((status)) || grep -q "warning:\|error:" "$out"; then
  grep -E "(warning|error):" "$out" | sort -u
  echo "lint: findings above (details: $out)" >&2
  exit 1
fi
echo "lint: $(wc -l <build-lint/lint_files) files clean"
