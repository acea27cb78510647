"""The caret blinks over the page without leaving a trace: the score view
draws the caret straight onto the window, turning the page's pixels under it,
and turns them back when it blinks off or moves on. Where the caret stood at
the end of a song, the page looks the same with the caret blinked off as after
the caret has gone to the start."""
import e2e
import scores

CARET = "#0000FF"
SCORE_AREA = (290, 85, 1260, 775)  # the rulers and the page, on the screen


def run(s):
    p = s.start(s.write_file("song.musicxml", scores.musicxml(measures=3)))
    s.activate(s.main_window)
    s.key("ctrl+End")
    on = off = box = None
    for attempt in range(16):  # catch it shown and blinked off
        shot = s.shot(f"blink-{attempt}")
        found = s.colour_box(shot, CARET, SCORE_AREA)
        if found:
            on, box = shot, found
        elif box:
            off = shot
        if on and off:
            break
        s.settle(0.15)
    e2e.need(box is not None, "no caret is shown at the end of the song")
    e2e.need(off is not None, "the caret does not blink")
    x, y, w, h = box
    around = (x - 12, y - 4, w + 24, h + 8)
    e2e.need(s.differing_pixels(on, off, around) > 0, "the shown caret changes no pixel")
    s.key("ctrl+Home")
    s.settle(0.3)
    moved = s.shot("caret-at-start")
    e2e.need(s.colour_box(moved, CARET, around) is None, "the caret stayed at the end")
    e2e.need(s.differing_pixels(off, moved, around) == 0,
             "the blinked-off caret left pixels of its own on the page")
    s.exit(p)


e2e.main(run)
