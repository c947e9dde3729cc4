#!/usr/bin/env bash
# Installs the Debian packages a purpose needs, when missing.
#   setup.sh build   what the program's build needs (the demo, scripts/build.sh)
#   setup.sh test    that and what the tests, the benchmarks, the fuzz
#                    targets, the QEMU rig and the package check need (default)
set -euo pipefail
purpose=${1:-test}
build_packages=(cmake g++ make libncurses-dev libfreeipmi-dev libsystemd-dev pkg-config)
test_packages=(libgtest-dev libgmock-dev libbenchmark-dev tmux qemu-system-x86 busybox-static cpio
               clang libclang-rt-dev clang-tidy lintian strace python3 man-db dpkg-dev
               openipmi ipmitool freeipmi-tools inotify-tools zsh prometheus time)
case $purpose in
  build) packages=("${build_packages[@]}") ;;
  test) packages=("${build_packages[@]}" "${test_packages[@]}") ;;
  *) echo "usage: $0 [build|test]" >&2; exit 2 ;;
esac
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "installing: ${missing[*]}"
  sudo_cmd=""
  [ "$(id -u)" -eq 0 ] || sudo_cmd="sudo"
  $sudo_cmd apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
