"""Bookmark keys: Ctrl+Shift+3 sets bookmark 3 where the caret is (a flag on
the vertical ruler), Ctrl+3 goes back to it from the end of the score."""
import e2e
import scores

RULER = (310, 100, 22, 760)  # the vertical ruler beside the page, on the screen


def run(s):
    score = s.write_file("long.musicxml", scores.musicxml(measures=120))
    p = s.start(score)
    s.activate(s.main_window)
    s.click(700, 300)  # the caret into the score
    plain = s.dark_fraction(s.shot("before"), RULER)
    s.key("ctrl+shift+3")
    marked = s.shot("marked")
    e2e.need(s.dark_fraction(marked, RULER) > plain + 0.002,
             "Ctrl+Shift+3 put no bookmark flag on the ruler")
    s.key("ctrl+End")
    s.settle()
    at_end = s.shot("at-end")
    s.key("ctrl+3")
    s.settle()
    back = s.shot("back")
    e2e.need(abs(s.dark_fraction(back, RULER) - s.dark_fraction(marked, RULER)) < 0.001
             and abs(s.dark_fraction(at_end, RULER) - s.dark_fraction(marked, RULER)) >= 0.001,
             "Ctrl+3 did not go back to the bookmark")
    s.exit(p)


e2e.main(run, expected_to_fail="the bookmark keys do nothing in the score view (issue E3)")
