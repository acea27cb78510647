"""From the program's start to the first page of a document shown: the real
program under a private Xvfb with a window manager (the end-to-end harness of
tests/e2e), a document named on the command line, the screen captured over
and over from the moment the process is started; the time is that of the
first capture whose main window holds the score's staves (so it includes
the capture's own period, some tens of milliseconds). The first start
answers the start-up dialog once; the timed starts come after it.

    PYTHONPATH=tests/e2e E2E_PROGRAM=build/release/bin/NotavioPressa \\
        python3 bench/first_page.py FILE [RUNS]
"""
import os
import statistics
import subprocess
import sys
import threading
import time

import e2e

# A shown score: the main window's menu bar painted (the bare screen and
# the splash leave it dark) and a light page with some ink on it.
LIGHT = 0.7
INK = 0.002
MENU_BAR = (0, 28, 400, 12)


def capture_until(s, stop, shots):
    """Captures the screen into numbered files until stop is set; each shot
    with the time its capture began, from the program's start."""
    n = 0
    while not stop.is_set():
        path = os.path.join(s.work, f"shot{n:03d}.ppm")
        began = time.monotonic()
        subprocess.run(["import", "-window", "root", path], env=s.env(), capture_output=True)
        shots.append((began, path))
        n += 1


def first_page_seconds(s, document):
    shots, stop = [], threading.Event()
    start = time.monotonic()
    p = s.launch(document)
    capturer = threading.Thread(target=capture_until, args=(s, stop, shots))
    capturer.start()
    try:
        wid = s.wait_window(e2e.MAIN_TITLE, program=p, timeout=30)
        s.hold(2.0, program=p)
    finally:
        stop.set()
        capturer.join()
    x, y, w, h = s.geometry(wid)
    box = (x + w // 4, y + 120, w // 2, h // 2)
    found = None
    for i, (began, path) in enumerate(shots):
        if (s.mean_level(path, MENU_BAR) > LIGHT and s.mean_level(path, box) > LIGHT
                and s.dark_fraction(path, box) > INK):
            found = began - start
            # The one before (not yet shown) and the first shown, for a look.
            for label, (_, shot) in (("before", shots[max(i - 1, 0)]), ("shown", shots[i])):
                subprocess.run(["convert", shot, os.path.join(s.shots, f"{label}.png")])
            break
    period = (shots[-1][0] - shots[0][0]) / max(len(shots) - 1, 1)
    print("first page after %.0f ms (captures every %.0f ms)" % (
        1000 * (found or 0), 1000 * period))
    p.kill()
    for _, path in shots:
        os.remove(path)
    e2e.need(found is not None, "no capture shows the score")
    return found


def run(s):
    # The program runs in the session's own folder: a relative path would
    # name no file there.
    document = os.path.abspath(sys.argv[1])
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 5
    first = s.start(document)
    s.exit(first)
    times = [first_page_seconds(s, document) for _ in range(runs)]
    print("start to first page: median %.0f ms, min %.0f ms, max %.0f ms (%d runs)" % (
        1000 * statistics.median(times), 1000 * min(times), 1000 * max(times), runs))


e2e.main(run)
