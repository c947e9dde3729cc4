#!/usr/bin/env bash
# Builds the program into build/ (kestrix and its resource files side by
# side), with only the build packages: the tests are built by scripts/test.sh.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh build
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKESTRIX_TESTS=OFF >/dev/null
cmake --build build -j"$(nproc)"
