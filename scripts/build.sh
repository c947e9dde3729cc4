#!/usr/bin/env bash
# Builds the program into build/ (kestrix and its resource files side by
# side, and what cmake --install takes) with the build packages only. The
# tests stay configured where their packages are installed (scripts/test.sh
# builds them); without GoogleTest they are left out.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh build
tests=ON
dpkg-query -W -f='${Status}' libgtest-dev 2>/dev/null | grep -q "ok installed" || tests=OFF
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKESTRIX_TESTS=$tests >/dev/null
cmake --build build -j"$(nproc)" --target kestrix install_docs
