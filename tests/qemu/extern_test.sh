#!/usr/bin/env bash
# A BMC bigger than QEMU's own: QEMU's ipmi-bmc-extern wired to ipmi_sim's
# serial line (codec VM) gives the guest a KCS BMC whose SEL holds 65 534
# records. The guest reads it whole through the KCS ports and through the
# kernel's driver; the host reads the same SEL over the network (RMCP+). The
# record bytes of the three reads must be the same.
source "$(dirname "$0")/rig.sh" "$@"
SIM_DIR=$(mktemp -d)
source "$RIG_SOURCE/tests/support/ipmi_sim.bash"
trap 'sim_stop_all; rm -rf "$SIM_DIR"' EXIT
RECORDS=65534
"$RIG_BUILD/kestrix" --version | grep -q '^Interfaces: .*lan' || { echo "FAIL: the plain build has no IPMI LAN (the LAN read is the reference)"; exit 1; }

vm_port=$(sim_free_port tcp)
SIM_EXTRA_CONF="  serial kcs 127.0.0.1 $vm_port codec VM" SIM_START_STEPS=400 sim_start big $RECORDS ||
  { echo "FAIL: ipmi_sim did not start"; exit 1; }

# The LAN read on the host: the raw bytes of every record, hashed.
printf 'secret\n' >"$SIM_DIR/pw"; chmod 600 "$SIM_DIR/pw"
"$RIG_BUILD/kestrix" /host "127.0.0.1:$SIM_PORT" /user admin /password-file "$SIM_DIR/pw" /workaround opensesspriv \
  /cipher 3 /save /json - 2>"$SIM_DIR/lan.err" | grep -o '"raw":"[0-9a-f]*"' >"$SIM_DIR/lan.raw"
lan_count=$(wc -l <"$SIM_DIR/lan.raw")
lan_md5=$(md5sum <"$SIM_DIR/lan.raw" | cut -d' ' -f1)
[ "$lan_count" -eq "$RECORDS" ] || rig_fail "LAN read: $lan_count records ($(cat "$SIM_DIR/lan.err"))"

guest=$(mktemp)
cat >"$guest" <<'GUEST'
KESTRIX_INTERFACE=kcs ./kestrix /save /json kcs.json </dev/null >/dev/null 2>kcs.err
result kcs-exit $?
result kcs-count $(grep -o '"raw":"[0-9a-f]*"' kcs.json | wc -l)
result kcs-md5 $(grep -o '"raw":"[0-9a-f]*"' kcs.json | md5sum | cut -d' ' -f1)
rm -f kcs.json
rig_load_driver
result driver-loaded $?
./kestrix /save /json driver.json </dev/null >/dev/null 2>driver.err
result driver-exit $?
result driver-count $(grep -o '"raw":"[0-9a-f]*"' driver.json | wc -l)
result driver-md5 $(grep -o '"raw":"[0-9a-f]*"' driver.json | md5sum | cut -d' ' -f1)
GUEST

RIG_BMC="-chardev socket,id=ipmi0,host=127.0.0.1,port=$vm_port,reconnect=10 \
  -device ipmi-bmc-extern,id=bmc0,chardev=ipmi0 -device isa-ipmi-kcs,bmc=bmc0"
RIG_TIMEOUT=${RIG_TIMEOUT_EXTERN:-240}
rig_run "$guest"
rm -f "$guest"
rig_expect "RESULT kcs-exit 0" "the KCS read of the extern BMC"
rig_expect "RESULT kcs-count $RECORDS" "every record over KCS"
rig_expect "RESULT kcs-md5 $lan_md5" "the KCS read has the bytes of the LAN read"
rig_expect "RESULT driver-loaded 0" "the driver on the extern BMC"
rig_expect "RESULT driver-exit 0" "the driver's read"
rig_expect "RESULT driver-count $RECORDS" "every record through the driver"
rig_expect "RESULT driver-md5 $lan_md5" "the driver's read has the bytes of the LAN read"
rig_finish
