"""First start with empty settings: the start-up dialog closes on Return (its
only button is "Ok") and on Escape; the example document opens, the choice
is kept: the next start shows no dialog."""
import os
import e2e


def run(s):
    for key in ("Return", "Escape"):
        s.forget_settings()
        p = s.start(answer=False)
        s.answer(e2e.START_TITLE, key, program=p, shot=f"start-dialog-{key}")
        shot = s.shot(f"examples-after-{key}")
        # The example document fills the score area with notation.
        x, y, w, h = s.geometry(s.main_window)
        e2e.need(s.dark_fraction(shot, (x + 100, y + 150, w - 200, h - 400)) > 0.002,
                 f"no score is drawn after {key} in the start-up dialog")
        s.exit(p)
        e2e.need(os.path.exists(os.path.join(s.config, *e2e.SETTINGS_FILE)),
                 "no settings were stored")

    p = s.start(answer=False)
    s.shot("second-start")
    e2e.need(s.stays_absent(e2e.START_TITLE), "the start-up dialog came again on the next start")
    s.exit(p)


e2e.main(run)
