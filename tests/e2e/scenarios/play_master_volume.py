"""The master volume on the Tools toolbar while a score plays: a press on
the lower part of its left end turns the music down (to 30000 of 65535), one
on its right end up to full again; the level is kept for the next start."""
import os
import re

import e2e
import scores

# The volume bar on the screen, the main window maximised: its left and
# right ends, on its lower part (presses more than 16 pixels below its top
# step the level).
VOLUME_LEFT, VOLUME_RIGHT = (222, 73), (290, 73)


def level(s, name, program):
    """The median of the peaks of 0.1 s over two seconds of recording."""
    path = s.record(name)
    s.hold(2.0, program=program)
    s.stop_record(path)
    peaks = sorted(e2e.levels(path, 100))
    middle = peaks[len(peaks) // 2] if peaks else 0
    print(f"{name}: median peak {middle}")
    return middle


def stored_volume(s):
    with open(os.path.join(s.config, *e2e.SETTINGS_FILE), encoding="utf-8") as f:
        # "[Play]" ... "Volume = integer 30000", before the next section
        found = re.search(r"(?ms)^\[Play\]$(?:(?!^\[).)*?^Volume = integer (\d+)$", f.read())
    return int(found.group(1)) if found else None


def run(s):
    score = s.write_file("tune.musicxml", scores.musicxml(measures=24, notes="C"))
    p = s.start(score)
    s.activate(s.main_window)
    s.key("ctrl+l")
    s.hold(1.0, program=p)
    full = level(s, "full", p)
    e2e.need(full > 300, f"the score did not play (median peak {full})")

    s.click(*VOLUME_LEFT)
    s.hold(0.5, program=p)
    s.shot("turned-down")
    down = level(s, "turned-down", p)
    e2e.need(down < 0.7 * full, f"the left end did not turn the music down ({full} -> {down})")
    e2e.need(down > 0.2 * full, f"the left end silenced the music ({full} -> {down})")

    s.click(*VOLUME_RIGHT)
    s.hold(0.5, program=p)
    up = level(s, "turned-up", p)
    # 65535 / 30000 = 2.2 up from the lower level; a loaded machine's sound varies by a fifth.
    e2e.need(up > 1.6 * down, f"the right end did not turn the music up ({down} -> {up})")

    s.click(*VOLUME_LEFT)
    s.activate(s.main_window)
    s.key("ctrl+t")
    s.exit(p)
    e2e.need(stored_volume(s) == 30000, f"the level kept is {stored_volume(s)}, not 30000")


e2e.main(run, sound=True)
