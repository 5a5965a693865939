#!/usr/bin/env python3
"""damage-sound.py RESOURCES OUT CASE: a copy of the resources folder with one sound damaged in a way that
loading does not find and decoding does, every page's checksum kept right:

  music-page    the streamed music with 64 bytes of a page a fifth of the way in spoilt (a hole)
  engine-setup  the kept engine sound with its Vorbis setup header garbled
"""
import shutil
import struct
import sys


def crc32_ogg(data):
    crc = 0
    for byte in data:
        crc ^= byte << 24
        for _ in range(8):
            crc = ((crc << 1) ^ 0x04C11DB7) if crc & 0x80000000 else crc << 1
            crc &= 0xFFFFFFFF
    return crc


def pages(data):
    at, found = 0, []
    while at < len(data):
        segments = data[at + 26]
        size = 27 + segments + sum(data[at + 27:at + 27 + segments])
        found.append(bytearray(data[at:at + size]))
        at += size
    return found


def checksum_set(page):
    page[22:26] = b"\0\0\0\0"
    page[22:26] = struct.pack("<I", crc32_ogg(page))


def main():
    resources, out, case = sys.argv[1:4]
    shutil.rmtree(out, ignore_errors=True)
    shutil.copytree(resources, out)
    if case == "music-page":
        path = out + "/sounds/music.ogg"
        data = bytearray(open(path, "rb").read())
        start = len(data) // 5
        data[start:start + 64] = bytes(b ^ 0xFF for b in data[start:start + 64])
    elif case == "engine-setup":
        path = out + "/sounds/engine.ogg"
        found = pages(open(path, "rb").read())
        setup = found[1]
        at = setup.find(b"\x05vorbis") + 15
        setup[at:] = bytes((b * 37 + 11) & 0xFF for b in setup[at:])
        checksum_set(setup)
        data = b"".join(found)
    else:
        sys.exit(f"damage-sound.py: no such case: {case}")
    open(path, "wb").write(data)


if __name__ == "__main__":
    main()
