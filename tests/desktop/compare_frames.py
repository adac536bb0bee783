"""Compares a window grab (XWD) with the headless picture (PPM) of the same frame at a grid of points."""
import struct
import sys


def read_xwd(path):
    """Reads a TrueColor XWD dump into (width, height, pixel function), honouring its byte order and masks.
    Only the pixels asked for are decoded."""
    with open(path, "rb") as f:
        data = f.read()
    fields = struct.unpack(">25I", data[:100])
    header_size, version, _fmt, _depth, width, height = fields[:6]
    byte_order, bits_per_pixel, bytes_per_line = fields[7], fields[11], fields[12]
    masks = fields[14:17]
    ncolors = fields[19]
    if version != 7 or bits_per_pixel not in (24, 32):
        sys.exit(f"{path}: unsupported XWD (version {version}, {bits_per_pixel} bpp)")
    if len(data) < header_size + 12 * ncolors + height * bytes_per_line:
        sys.exit(f"{path}: truncated XWD")
    pos = header_size + 12 * ncolors
    step = bits_per_pixel // 8
    order = "little" if byte_order == 0 else "big"
    shifts = [(m & -m).bit_length() - 1 for m in masks]

    def at(x, y):
        i = pos + y * bytes_per_line + x * step
        value = int.from_bytes(data[i:i + step], order)
        return bytes(((value & m) >> s) & 0xFF for m, s in zip(masks, shifts))
    return width, height, at


def read_ppm(path):
    with open(path, "rb") as f:
        data = f.read()
    fields, pos = [], 0
    while len(fields) < 4:
        while data[pos:pos + 1].isspace():
            pos += 1
        if data[pos:pos + 1] == b"#":
            pos = data.index(b"\n", pos)
            continue
        start = pos
        while not data[pos:pos + 1].isspace():
            pos += 1
        fields.append(data[start:pos])
    if fields[0] != b"P6" or int(fields[3]) != 255:
        sys.exit(f"{path}: not an 8-bit PPM")
    w, h = int(fields[1]), int(fields[2])
    px = data[pos + 1:]
    return w, h, lambda x, y: px[(y * w + x) * 3:(y * w + x) * 3 + 3]


ww, wh, window = read_xwd(sys.argv[1])
hw, hh, headless = read_ppm(sys.argv[2])
if ww < 200 or wh < 100:
    sys.exit(f"window too small: {ww}x{wh}")
matches = total = 0
for gy in range(1, 12):
    for gx in range(1, 16):
        fx, fy = gx / 16, gy / 12
        a = window(int(fx * ww), int(fy * wh))
        b = headless(int(fx * hw), int(fy * hh))
        total += 1
        if max(abs(p - q) for p, q in zip(a, b)) <= 24:
            matches += 1
# The progress bar and scaling move a few points; the picture as a whole must be the same frame.
if matches < total * 0.8:
    sys.exit(f"window does not show the first frame: {matches}/{total} points match")
print(f"{matches}/{total} points match the headless first frame")
