"""The toolbar's preview button on an open score: the preview window shows the page, and
Escape closes it; the program goes on."""
import e2e
import scores

PREVIEW_BUTTON = (83, 64)  # on the toolbar, on the screen


def run(s):
    score = s.write_file("song.musicxml", scores.musicxml(measures=8))
    p = s.start(score)
    s.activate(s.main_window)
    s.click(*PREVIEW_BUTTON)
    wid = s.wait_window("^Preview$", program=p)
    s.activate(wid)
    shot = s.shot("preview")
    x, y, w, h = s.geometry(wid)
    e2e.need(s.dark_fraction(shot, (x + w // 8, y + h // 8, w * 3 // 4, h * 3 // 4)) > 0.001,
             "the preview shows no music")
    s.key("Escape")
    s.wait_no_window("^Preview$", program=p)
    s.exit(p)


e2e.main(run)
