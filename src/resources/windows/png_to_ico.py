#!/usr/bin/python3
"""Wraps a PNG picture into an icon file (.ico) with that one image, as the
resource compiler takes it: the PNG bytes stay as they are, which Windows
reads for icons since Vista.

usage: png_to_ico.py INPUT.png OUTPUT.ico
"""
import struct
import sys


def main(source, target):
    with open(source, "rb") as f:
        png = f.read()
    if png[:8] != b"\x89PNG\r\n\x1a\n" or png[12:16] != b"IHDR":
        sys.exit(f"{source}: not a PNG file")
    width, height = struct.unpack(">II", png[16:24])
    if width > 256 or height > 256:
        sys.exit(f"{source}: an icon is at most 256 x 256 pixels")
    # ICONDIR, then one ICONDIRENTRY (a size of 256 is written as 0).
    header = struct.pack("<HHH", 0, 1, 1)
    entry = struct.pack("<BBBBHHII", width % 256, height % 256, 0, 0, 1, 32, len(png), 6 + 16)
    with open(target, "wb") as f:
        f.write(header + entry + png)


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    main(sys.argv[1], sys.argv[2])
