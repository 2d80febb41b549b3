#!/usr/bin/env python3
"""A minimal Kermit receiver, as plain as a calculator's: it answers the
Send-Init with short packets, type-1 block checks, control prefixing and no
other capabilities (no attribute packets, no repeat counts, no 8th-bit
prefixing, no windows), and stores the data exactly as it arrives.

usage: kermit_receiver.py PORT OUTDIR SECONDS
Writes OUTDIR/.ready once the port is open and exits 0 after the sender's
Break, 1 on an error packet, 2 when SECONDS pass first.
"""
import os
import select
import sys
import time
import tty

SOH = 1
CR = 13


def tochar(x):
    return x + 32


def unchar(c):
    return c - 32


def check1(body):
    s = sum(body)
    return tochar((s + ((s & 192) >> 6)) & 63)


class Link:
    def __init__(self, port, deadline):
        self.fd = os.open(port, os.O_RDWR | os.O_NOCTTY)
        tty.setraw(self.fd)
        self.deadline = deadline
        self.pending = b""

    def byte(self):
        while not self.pending:
            left = self.deadline - time.monotonic()
            if left <= 0:
                sys.exit(2)
            ready, _, _ = select.select([self.fd], [], [], left)
            if ready:
                self.pending = os.read(self.fd, 4096)
        b = self.pending[0]
        self.pending = self.pending[1:]
        return b

    def packet(self):
        """The next packet as (seq, type, data), or None when its check fails."""
        while self.byte() != SOH:
            pass
        length = self.byte()
        rest = bytes(self.byte() for _ in range(unchar(length)))
        body = bytes([length]) + rest[:-1]
        if check1(body) != rest[-1]:
            return None
        return unchar(rest[0]), chr(rest[1]), rest[2:-1]

    def send(self, seq, kind, data=b""):
        body = bytes([tochar(len(data) + 3), tochar(seq), ord(kind)]) + data
        os.write(self.fd, bytes([SOH]) + body + bytes([check1(body), CR]))


def decode(data, qctl):
    out = bytearray()
    i = 0
    while i < len(data):
        b = data[i]
        if b == qctl and i + 1 < len(data):
            i += 1
            b = data[i]
            low = b & 0x7F
            if low != qctl and 0x3F <= low <= 0x5F:
                b ^= 64
        out.append(b)
        i += 1
    return bytes(out)


def main():
    port, outdir, seconds = sys.argv[1], sys.argv[2], float(sys.argv[3])
    link = Link(port, time.monotonic() + seconds)
    open(os.path.join(outdir, ".ready"), "w").close()
    qctl = ord("#")
    expected = 0
    last_reply = None
    out = None
    while True:
        pkt = link.packet()
        if pkt is None:
            link.send(expected, "N")
            continue
        seq, kind, data = pkt
        if seq != expected:
            if last_reply is not None and seq == (expected - 1) % 64:
                link.send(*last_reply)  # our answer was lost: repeat it
            continue
        reply = (seq, "Y", b"")
        if kind == "S":
            if len(data) > 5:
                qctl = data[5]
            # MAXL 94, TIME 5, no padding, EOL CR, QCTL #, no 8th-bit
            # prefixing, type-1 checks, no repeat counts; nothing more.
            reply = (seq, "Y", bytes([tochar(94), tochar(5), tochar(0), 0 ^ 64,
                                      tochar(CR), ord("#"), ord("N"), ord("1"), ord(" ")]))
        elif kind == "F":
            name = os.path.basename(decode(data, qctl).decode("latin-1")) or "unnamed"
            out = open(os.path.join(outdir, name), "wb")
            print(name)
        elif kind == "D" and out is not None:
            out.write(decode(data, qctl))
        elif kind == "Z" and out is not None:
            out.close()
            out = None
        elif kind == "E":
            print("error packet:", decode(data, qctl).decode("latin-1"), file=sys.stderr)
            sys.exit(1)
        link.send(*reply)
        last_reply = reply
        expected = (seq + 1) % 64
        if kind == "B":
            return 0


if __name__ == "__main__":
    sys.exit(main())
