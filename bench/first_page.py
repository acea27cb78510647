"""From the program's start to the first page of a document shown: the real
program under a private Xvfb with a window manager (the end-to-end harness of
tests/e2e), a document named on the command line. The first start answers
the start-up dialog once and tells where the main window stands; each timed
start is then watched from one process that reads, through Xlib
(XGetImage), only the screen regions the verdict needs: the main window's
menu bar, and once it is painted the middle of its score area. A poll
comes every 2-3 ms (about half of it a pause); the time is when the first poll
whose regions show the score began, counted from the program's start (so it
is late by at most one period). No other process is started while a run is
timed.

A shown score: the menu bar painted (the bare screen and the splash leave
it dark) and a light page with some ink in the score area. The regions of
the last poll before it and of the first that shows it are saved as
before.png and shown.png among the harness's shots.

    PYTHONPATH=tests/e2e E2E_PROGRAM=build/release/bin/NotavioPressa \\
        python3 bench/first_page.py FILE [RUNS]
"""
import ctypes
import os
import statistics
import subprocess
import sys
import time

import e2e

LIGHT = 0.7
INK = 0.002
MENU_BAR = (0, 28, 400, 12)
POLL_PAUSE = 0.002  # seconds between polls
TIMEOUT = 30.0


class XImage(ctypes.Structure):
    # The leading fields of Xlib's XImage, as far as the pixels' layout.
    _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int),
                ("xoffset", ctypes.c_int), ("format", ctypes.c_int),
                ("data", ctypes.c_void_p), ("byte_order", ctypes.c_int),
                ("bitmap_unit", ctypes.c_int), ("bitmap_bit_order", ctypes.c_int),
                ("bitmap_pad", ctypes.c_int), ("depth", ctypes.c_int),
                ("bytes_per_line", ctypes.c_int), ("bits_per_pixel", ctypes.c_int)]


class Screen:
    """The X server's screen, read region by region (32-bit pixels, blue
    green red and a pad byte, as Xvfb's 24-bit screen gives them)."""
    ALL_PLANES, Z_PIXMAP = ctypes.c_ulong(~0), 2

    def __init__(self, display):
        x = ctypes.CDLL("libX11.so.6")
        x.XOpenDisplay.restype = ctypes.c_void_p
        x.XOpenDisplay.argtypes = [ctypes.c_char_p]
        x.XDefaultRootWindow.restype = ctypes.c_ulong
        x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        x.XGetImage.restype = ctypes.POINTER(XImage)
        x.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int,
                                ctypes.c_uint, ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
        x.XDestroyImage.argtypes = [ctypes.POINTER(XImage)]
        x.XCloseDisplay.argtypes = [ctypes.c_void_p]
        self.x = x
        self.display = x.XOpenDisplay(display.encode())
        e2e.require(self.display, f"cannot open the display {display}")
        self.root = x.XDefaultRootWindow(self.display)

    def close(self):
        self.x.XCloseDisplay(self.display)

    def region(self, box):
        """The pixels of box (x, y, w, h) as bytes, four per pixel."""
        x, y, w, h = box
        image = self.x.XGetImage(self.display, self.root, x, y, w, h, self.ALL_PLANES,
                                 self.Z_PIXMAP)
        e2e.require(image, f"XGetImage of {box} failed")
        i = image.contents
        e2e.require(i.bits_per_pixel == 32 and i.bytes_per_line == 4 * w,
                    f"unexpected pixel layout: {i.bits_per_pixel} bits, {i.bytes_per_line} bytes")
        pixels = ctypes.string_at(i.data, 4 * w * h)
        self.x.XDestroyImage(image)
        return pixels


# Rec. 709 luma from the blue, green and red bytes of each pixel.
def mean_level(pixels):
    n = len(pixels) // 4
    return (0.0722 * sum(pixels[0::4]) + 0.7152 * sum(pixels[1::4])
            + 0.2126 * sum(pixels[2::4])) / (255 * n)


DARK = bytes(1 if v < 128 else 0 for v in range(256))
GREY = b"\x80"


def dark_fraction(pixels):
    """The share of pixels whose green is below half: ink on a page (the
    score is drawn in greys, so green stands for the pixel's level)."""
    green = pixels[1::4]
    return green.translate(DARK).count(1) / len(green)


def page_shown(page):
    return mean_level(page) > LIGHT and dark_fraction(page) > INK


def save_regions(path, boxes, regions):
    """The regions stacked in one picture, for a look (PNG by convert); a
    region the poll did not read is grey."""
    width = max(w for _, _, w, _ in boxes)
    rows = []
    for i, (_, _, w, h) in enumerate(boxes):
        pixels = regions[i] if i < len(regions) else GREY * (4 * w * h)
        rgb = bytearray(3 * w * h)
        rgb[0::3], rgb[1::3], rgb[2::3] = pixels[2::4], pixels[1::4], pixels[0::4]
        pad = GREY * (3 * (width - w))
        rows += [bytes(rgb[3 * w * r:3 * w * (r + 1)]) + pad for r in range(h)]
        rows.append(GREY * (3 * width))  # a line between the regions
    ppm = path + ".ppm"
    with open(ppm, "wb") as f:
        f.write(b"P6 %d %d 255\n" % (width, len(rows)))
        f.write(b"".join(rows))
    subprocess.run(["convert", ppm, path + ".png"], check=True)
    os.remove(ppm)


def first_page_seconds(s, screen, document, page_box):
    """Starts the program and polls the screen until the score shows."""
    boxes = (MENU_BAR, page_box)
    start = time.monotonic()
    p = s.launch(document)
    polls, before, found = 0, None, None
    while found is None:
        began = time.monotonic()
        e2e.require(began - start < TIMEOUT and p.running(),
                    "the program ended or showed no score within %g s" % TIMEOUT)
        # The score area is read only once the menu bar is painted.
        regions = [screen.region(MENU_BAR)]
        if mean_level(regions[0]) > LIGHT:
            regions.append(screen.region(page_box))
        polls += 1
        if len(regions) == 2 and page_shown(regions[1]):
            found = began - start
        else:
            before = regions
            time.sleep(POLL_PAUSE)
    period = found / max(polls - 1, 1)
    print("first page after %.0f ms (%d polls, one every %.1f ms)" % (
        1000 * found, polls, 1000 * period))
    s.hold(0.5, program=p)
    p.kill()
    for label, shot in (("before", before), ("shown", regions)):
        if shot:
            save_regions(os.path.join(s.shots, label), boxes, shot)
    return found, period


def run(s):
    # The program runs in the session's own folder: a relative path would
    # name no file there.
    document = os.path.abspath(sys.argv[1])
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 5
    first = s.start(document)
    x, y, w, h = s.geometry(s.main_window)
    page_box = (x + w // 4, y + 120, w // 2, h // 2)
    s.exit(first)
    screen = Screen(s.display)
    try:
        results = [first_page_seconds(s, screen, document, page_box)
                   for _ in range(runs)]
    finally:
        screen.close()
    times = [t for t, _ in results]
    print("start to first page: median %.0f ms, min %.0f ms, max %.0f ms (%d runs; "
          "a poll every %.1f ms)" % (
              1000 * statistics.median(times), 1000 * min(times), 1000 * max(times), runs,
              1000 * statistics.median(period for _, period in results)))


e2e.main(run)
