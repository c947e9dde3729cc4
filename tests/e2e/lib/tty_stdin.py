#!/usr/bin/env python3
"""Runs a command with a terminal as its standard input, as an operator at a
console would: once PROMPT shows in the command's standard output (a file),
KEYS are typed. Standard output and error go to the files named.

usage: tty_stdin.py PROMPT KEYS OUT ERR COMMAND [ARG...]
An empty PROMPT types nothing. Exits with the command's exit code; 124 when
the prompt or the end of the command does not come within the time limit."""
import os
import pty
import subprocess
import sys
import time

LIMIT = 20.0


def main():
    prompt, keys, out_name, err_name = sys.argv[1:5]
    command = sys.argv[5:]
    master, slave = pty.openpty()
    with open(out_name, "wb") as out, open(err_name, "wb") as err:
        child = subprocess.Popen(command, stdin=slave, stdout=out, stderr=err)
    os.close(slave)
    deadline = time.monotonic() + LIMIT
    if prompt:
        while prompt.encode() not in open(out_name, "rb").read():
            if child.poll() is not None or time.monotonic() > deadline:
                break
            time.sleep(0.02)
        else:
            os.write(master, keys.encode())
    try:
        code = child.wait(timeout=max(0.1, deadline - time.monotonic()))
    except subprocess.TimeoutExpired:
        child.kill()
        child.wait()
        code = 124
    os.close(master)
    sys.exit(code)


if __name__ == "__main__":
    main()
