#!/usr/bin/env python3
"""Stands in for the journal's socket: binds a datagram socket at PATH and
writes every entry received in the native protocol as one JSON object a
line to OUT (fields KEY=value\\n, or KEY\\n, a 64-bit little-endian length,
the bytes and \\n; a large entry arrives as a memfd)."""
import array, json, os, socket, struct, sys

path, out = sys.argv[1], sys.argv[2]
try:
    os.unlink(path)
except FileNotFoundError:
    pass
sock = socket.socket(socket.AF_UNIX, socket.SOCK_DGRAM)
sock.bind(path)


def parse(data):
    fields, i = {}, 0
    while i < len(data):
        nl = data.index(b"\n", i)
        line = data[i:nl]
        if b"=" in line:
            key, value = line.split(b"=", 1)
            i = nl + 1
        else:
            key = line
            (n,) = struct.unpack("<Q", data[nl + 1:nl + 9])
            value = data[nl + 9:nl + 9 + n]
            assert data[nl + 9 + n:nl + 10 + n] == b"\n", "binary field not ended by LF"
            i = nl + 10 + n
        fields.setdefault(key.decode(), []).append(value.decode("utf-8"))
    return fields


with open(out, "a", encoding="utf-8") as f:
    while True:
        fds = array.array("i")
        data, anc, _, _ = sock.recvmsg(1 << 20, socket.CMSG_SPACE(4))
        for level, kind, payload in anc:
            if level == socket.SOL_SOCKET and kind == socket.SCM_RIGHTS:
                fds.frombytes(payload[:4])
        if fds:
            with os.fdopen(fds[0], "rb") as memfd:
                memfd.seek(0)
                data = memfd.read()
        f.write(json.dumps(parse(data)) + "\n")
        f.flush()
