#!/usr/bin/env python3
"""A bad line between two ports: it passes the bytes each way and, now and
then (seeded), loses a chunk, loses one byte of it or changes one bit.

usage: kermit_relay.py PORT1 PORT2 SEED RATE SECONDS
RATE is the chance that a chunk is harmed. Writes PORT1's folder's
relay-SEED.log with the number of faults made, and exits after SECONDS.
"""
import os
import random
import select
import sys
import time
import tty


def main():
    a_path, b_path, seed, rate, seconds = sys.argv[1], sys.argv[2], int(sys.argv[3]), float(sys.argv[4]), float(sys.argv[5])
    rng = random.Random(seed)
    fds = []
    for path in (a_path, b_path):
        fd = os.open(path, os.O_RDWR | os.O_NOCTTY)
        tty.setraw(fd)
        fds.append(fd)
    other = {fds[0]: fds[1], fds[1]: fds[0]}
    faults = 0
    log = os.path.join(os.path.dirname(a_path), "relay-%d.log" % seed)
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        ready, _, _ = select.select(fds, [], [], 0.2)
        for fd in ready:
            chunk = bytearray(os.read(fd, 4096))
            if chunk and rng.random() < rate:
                faults += 1
                kind = rng.randrange(3)
                at = rng.randrange(len(chunk))
                if kind == 0:
                    chunk = bytearray()
                elif kind == 1:
                    del chunk[at]
                else:
                    chunk[at] ^= 1 << rng.randrange(8)
                with open(log, "w") as f:
                    f.write("%d\n" % faults)
            if chunk:
                os.write(other[fd], bytes(chunk))
    return 0


if __name__ == "__main__":
    sys.exit(main())
