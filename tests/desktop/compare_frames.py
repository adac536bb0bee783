"""Compares a window grab (XWD) with the headless picture (PPM) of the same frame at a grid of points."""
import struct
import sys


def read_xwd(path):
    """Reads a TrueColor XWD dump into (width, height, RGB bytes), honouring its byte order and masks."""
    with open(path, "rb") as f:
        data = f.read()
    fields = struct.unpack(">25I", data[:100])
    header_size, version, _fmt, _depth, width, height = fields[:6]
    byte_order, bits_per_pixel, bytes_per_line = fields[7], fields[11], fields[12]
    masks = fields[14:17]
    ncolors = fields[19]
    if version != 7 or bits_per_pixel not in (24, 32):
        sys.exit(f"{path}: unsupported XWD (version {version}, {bits_per_pixel} bpp)")
    pos = header_size + 12 * ncolors
    step = bits_per_pixel // 8
    order = "<" if byte_order == 0 else ">"
    shifts = [(m & -m).bit_length() - 1 for m in masks]
    out = bytearray()
    for y in range(height):
        row = data[pos + y * bytes_per_line:pos + y * bytes_per_line + width * step]
        for x in range(width):
            chunk = row[x * step:(x + 1) * step]
            value = struct.unpack(order + "I", chunk if step == 4 else (chunk + b"\0" if order == "<" else b"\0" + chunk))[0]
            out += bytes(((value & m) >> s) & 0xFF for m, s in zip(masks, shifts))
    return width, height, bytes(out)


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
    return w, h, data[pos + 1:]


def pixel(img, x, y):
    w, h, px = img
    i = (y * w + x) * 3
    return px[i:i + 3]


window, headless = read_xwd(sys.argv[1]), read_ppm(sys.argv[2])
ww, wh = window[0], window[1]
hw, hh = headless[0], headless[1]
if ww < 200 or wh < 100:
    sys.exit(f"window too small: {ww}x{wh}")
matches = total = 0
for gy in range(1, 12):
    for gx in range(1, 16):
        fx, fy = gx / 16, gy / 12
        a = pixel(window, int(fx * ww), int(fy * wh))
        b = pixel(headless, int(fx * hw), int(fy * hh))
        total += 1
        if max(abs(p - q) for p, q in zip(a, b)) <= 24:
            matches += 1
# The progress bar and scaling move a few points; the picture as a whole must be the same frame.
if matches < total * 0.8:
    sys.exit(f"window does not show the first frame: {matches}/{total} points match")
print(f"{matches}/{total} points match the headless first frame")
