# QEMU rig: boots a Debian kernel with QEMU's IPMI BMC emulator (KCS at
# 0xCA2) and an initramfs holding busybox, static builds of kestrix and of
# ipmi_guest_helper, and the resource files. Sourced by the *_test.sh scripts:
#
#   source "$(dirname "$0")/rig.sh" "$@"      # BUILD_DIR SOURCE_DIR
#   rig_run GUEST_SCRIPT                       # builds, boots, waits; log in $RIG_LOG
#   rig_expect "TEXT" "what it shows"         # fails the test unless the log has TEXT
#   rig_finish                                 # exit code of the test
#
# The guest script is plain sh run by the guest's /init as root, in /kestrix
# (kestrix, ipmi_guest_helper, zavavad.*, sel.ini); the kernel's IPMI modules
# lie in /modules (ipmi_msghandler.ko, ipmi_devintf.ko, ipmi_si.ko; `rig_load_driver`
# in the guest loads them and waits for /dev/ipmi0). It reports with
#   result NAME VALUE      -> the line "RESULT NAME VALUE" on the serial console
# and may `cat` files to bring them back. /dev/mem and /sys/firmware/dmi are
# there. Set RIG_SMBIOS to replace the default -smbios options, RIG_EXTRA_TARGETS
# to add more static programs of the build to /kestrix, RIG_EXTRA_DIR to put a
# host directory into the guest as /extra, RIG_BMC_OPTIONS to add options to
# the BMC emulator (",sdrfile=FILE" gives it an SDR repository). RIG_MACHINE
# (pc) and RIG_BMC (QEMU's simulated BMC on KCS) replace the machine and the
# BMC's devices; RIG_MODULES lists the kernel modules the guest may load.
#
# Cache: the kernel in tests/qemu/work/ (git-ignored), the static build in
# BUILD_DIR/qemu-static. Needs qemu-system-x86 busybox-static cpio (scripts/setup.sh).
set -u
RIG_BUILD=$(cd "$1" && pwd)
RIG_SOURCE=$(cd "$2" && pwd)
RIG_WORK=$RIG_SOURCE/tests/qemu/work
RIG_STATIC=$RIG_BUILD/qemu-static
RIG_LOG=$RIG_BUILD/qemu-$(basename "$0" .sh).log
RIG_TIMEOUT=${RIG_TIMEOUT:-100}
RIG_SMBIOS=${RIG_SMBIOS:-"-smbios type=4,sock_pfx=CPU -smbios type=17,loc_pfx=DIMM,bank=BANK0"}
rig_failures=0

rig_fail() {
  echo "FAIL: $*"
  rig_failures=$((rig_failures + 1))
}

rig_need_tools() {
  local missing=()
  for t in qemu-system-x86_64 busybox cpio gzip dpkg-deb; do
    command -v "$t" >/dev/null || missing+=("$t")
  done
  if ((${#missing[@]})); then
    bash "$RIG_SOURCE/scripts/setup.sh" >/dev/null || true
    for t in "${missing[@]}"; do
      command -v "$t" >/dev/null || { echo "FAIL: $t is not installed"; exit 1; }
    done
  fi
  [ -e /usr/lib/x86_64-linux-gnu/libncursesw.a ] || { echo "FAIL: libncursesw.a missing"; exit 1; }
}

# The kernel's IPMI modules the guest may load, in their load order.
RIG_MODULES=${RIG_MODULES:-"ipmi_msghandler ipmi_devintf ipmi_si"}
RIG_MACHINE=${RIG_MACHINE:-pc}

# Debian's kernel: the package linux-image-amd64 depends on, unpacked once;
# of its modules only the IPMI ones are kept.
rig_kernel() {
  local kernel m
  kernel=$(ls "$RIG_WORK"/kernel/boot/vmlinuz-* 2>/dev/null | head -n 1)
  for m in $RIG_MODULES; do [ -e "$RIG_WORK/modules/$m.ko" ] || kernel=""; done
  if [ -z "$kernel" ]; then
    mkdir -p "$RIG_WORK/download"
    local package
    package=$(apt-cache depends linux-image-amd64 2>/dev/null | awk '/Depends: linux-image-/ {print $2; exit}')
    if [ -z "$package" ]; then
      apt-get update -qq >/dev/null 2>&1 || true
      package=$(apt-cache depends linux-image-amd64 2>/dev/null | awk '/Depends: linux-image-/ {print $2; exit}')
    fi
    [ -n "$package" ] || { echo "FAIL: no kernel package found"; exit 1; }
    local said
    said=$(cd "$RIG_WORK/download" && rm -f ./*.deb && apt-get download "$package" 2>&1) ||
      { echo "FAIL: cannot download $package"; echo "$said"; exit 1; }
    rm -rf "$RIG_WORK/kernel"
    dpkg-deb -x "$RIG_WORK"/download/*.deb "$RIG_WORK/kernel" || { echo "FAIL: cannot unpack $package"; exit 1; }
    rm -rf "$RIG_WORK/modules" && mkdir -p "$RIG_WORK/modules"
    for m in $RIG_MODULES; do
      find "$RIG_WORK/kernel/lib/modules" -name "$m.ko" -exec cp {} "$RIG_WORK/modules/" \;
      [ -e "$RIG_WORK/modules/$m.ko" ] || { echo "FAIL: no $m.ko in $package"; exit 1; }
    done
    rm -rf "$RIG_WORK/kernel/lib" "$RIG_WORK/download"
    kernel=$(ls "$RIG_WORK"/kernel/boot/vmlinuz-* | head -n 1)
  fi
  RIG_KERNEL=$kernel
}

# Static kestrix and ipmi_guest_helper in their own build directory.
rig_static_build() {
  local lib=/usr/lib/x86_64-linux-gnu
  cmake -S "$RIG_SOURCE" -B "$RIG_STATIC" -DKESTRIX_STATIC=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCURSES_CURSES_LIBRARY=$lib/libncursesw.a -DCURSES_NCURSES_LIBRARY=$lib/libncursesw.a \
    -DCURSES_FORM_LIBRARY=$lib/libformw.a -DCURSES_EXTRA_LIBRARY=$lib/libtinfo.a >"$RIG_STATIC.log" 2>&1 &&
    cmake --build "$RIG_STATIC" -j"$(nproc)" --target kestrix ipmi_guest_helper ${RIG_EXTRA_TARGETS:-} \
      >>"$RIG_STATIC.log" 2>&1 ||
    { echo "FAIL: static build (see $RIG_STATIC.log)"; tail -n 20 "$RIG_STATIC.log"; exit 1; }
}

# rig_initramfs GUEST_SCRIPT OUTPUT
rig_initramfs() {
  local root
  root=$(mktemp -d)
  mkdir -p "$root"/{bin,sbin,proc,sys,dev,tmp,run,kestrix,modules}
  cp "$(command -v busybox)" "$root/bin/busybox"
  cp "$RIG_WORK"/modules/*.ko "$root/modules/"
  cp "$RIG_STATIC/kestrix" "$RIG_STATIC/ipmi_guest_helper" "$root/kestrix/"
  local t
  for t in ${RIG_EXTRA_TARGETS:-}; do cp "$RIG_STATIC/$t" "$root/kestrix/"; done
  if [ -n "${RIG_EXTRA_DIR:-}" ]; then cp -r "$RIG_EXTRA_DIR" "$root/extra"; fi
  # Resource files as the plain build leaves them beside the program.
  local f
  for f in "$RIG_BUILD"/zavavad.* "$RIG_BUILD"/sel.ini; do
    [ -e "$f" ] && cp "$f" "$root/kestrix/"
  done
  cat >"$root/init" <<'INIT'
#!/bin/busybox sh
/bin/busybox --install -s /bin
mount -t proc proc /proc
mount -t sysfs sysfs /sys
mount -t devtmpfs devtmpfs /dev
export PATH=/bin:/sbin
printf '#!/bin/sh\necho "RESULT $*"\n' >/bin/result
chmod +x /bin/result
cat >/bin/rig_load_driver <<'LOAD'
#!/bin/sh
for m in ipmi_msghandler ipmi_devintf ipmi_si; do insmod /modules/$m.ko || exit 1; done
i=0
while [ ! -e /dev/ipmi0 ] && [ $i -lt 100 ]; do sleep 0.1; i=$((i + 1)); done
[ -e /dev/ipmi0 ]
LOAD
chmod +x /bin/rig_load_driver
cd /kestrix
echo "RIG-START"
sh /guest.sh 2>&1
echo "RIG-DONE"
poweroff -f
INIT
  chmod +x "$root/init"
  cp "$1" "$root/guest.sh"
  (cd "$root" && find . | cpio -o -H newc --quiet | gzip -1) >"$2"
  rm -rf "$root"
}

# rig_qemu ACCEL TIMEOUT INITRD: one boot; the console goes to $RIG_LOG.
rig_qemu() {
  local bmc=${RIG_BMC:-"-device ipmi-bmc-sim,id=bmc0${RIG_BMC_OPTIONS:-} -device isa-ipmi-kcs,bmc=bmc0"}
  # shellcheck disable=SC2086
  timeout "$2" qemu-system-x86_64 -machine "$RIG_MACHINE" -accel "$1" -m 256 -nographic -no-reboot \
    -kernel "$RIG_KERNEL" -initrd "$3" -append "console=ttyS0 quiet panic=-1" \
    $bmc $RIG_SMBIOS \
    </dev/null >"$RIG_LOG" 2>&1
  local status=$?
  tr -d '\r' <"$RIG_LOG" >"$RIG_LOG.tmp" && mv "$RIG_LOG.tmp" "$RIG_LOG"
  return $status
}

# rig_boot INITRD: runs the guest to power-off. KVM is used when /dev/kvm
# opens and a first boot with it finishes (the verdict is kept in the work
# directory); otherwise software emulation.
rig_boot() {
  local verdict=$RIG_WORK/accel
  if [ ! -s "$verdict" ]; then
    echo tcg >"$verdict.new"
    if [ -r /dev/kvm ] && [ -w /dev/kvm ] && rig_qemu kvm 20 "$1" && grep -q "RIG-DONE" "$RIG_LOG"; then
      echo kvm >"$verdict.new"
    fi
    mv "$verdict.new" "$verdict"
  fi
  local accel
  accel=$(cat "$verdict")
  rig_qemu "$accel" "$RIG_TIMEOUT" "$1"
  if [ $? -eq 124 ]; then rig_fail "guest ($accel) did not power off within ${RIG_TIMEOUT}s"; fi
  grep -q "RIG-DONE" "$RIG_LOG" || rig_fail "guest script did not finish"
}

rig_run() {
  rig_need_tools
  rig_kernel
  rig_static_build
  local initrd="$RIG_BUILD/qemu-$(basename "$0" .sh).initrd.gz"
  rig_initramfs "$1" "$initrd"
  rig_boot "$initrd"
  echo "--- guest console ($RIG_LOG)"
  # The firmware's screen codes share the first line.
  sed -n '/RIG-START/,/RIG-DONE/p' "$RIG_LOG" | sed '1s/.*RIG-START/RIG-START/'
}

# rig_expect TEXT WHAT: the log must hold the line TEXT exactly.
rig_expect() {
  grep -qxF -- "$1" "$RIG_LOG" || rig_fail "$2 (no line '$1')"
}

# rig_peers DIR: the host's ipmitool and ipmi-sel with their libraries and
# loader into DIR (put DIR into the guest with RIG_EXTRA_DIR); in the guest
# `/extra/PEERS/run ipmitool ARGS` runs one (PEERS: DIR's last component).
rig_peers() {
  local dir=$1 tool lib
  mkdir -p "$dir/bin" "$dir/lib"
  command -v ipmitool >/dev/null && command -v ipmi-sel >/dev/null ||
    bash "$RIG_SOURCE/scripts/setup.sh" >/dev/null || true
  for tool in ipmitool ipmi-sel; do
    command -v "$tool" >/dev/null || { echo "FAIL: $tool is not installed"; exit 1; }
    cp "$(command -v "$tool")" "$dir/bin/"
    for lib in $(ldd "$(command -v "$tool")" | awk '$3 ~ /^\// {print $3} $1 ~ /^\/.*ld-linux/ {print $1}'); do
      cp -L "$lib" "$dir/lib/"
    done
  done
  cat >"$dir/run" <<RUN
#!/bin/sh
d=\$(dirname "\$0")
tool=\$1
shift
exec "\$d/lib/ld-linux-x86-64.so.2" --library-path "\$d/lib" "\$d/bin/\$tool" "\$@"
RUN
  chmod +x "$dir/run"
}

rig_finish() {
  if [ "$rig_failures" -ne 0 ]; then
    echo "$rig_failures failure(s)"
    exit 1
  fi
  echo "ok"
  exit 0
}
