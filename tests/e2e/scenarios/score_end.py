"""The view ends where the music ends: a three-measure song shows one system
and nothing after it on the page (no empty filler staves), and the caret
stops at the last note: Right and End at the end of the music move it no
further. A two-measure MIDI import's system ends with its music too: no
staff lines run on to the right margin."""
import e2e
import scores

CARET = "#0000FF"
SCORE_AREA = (290, 85, 1260, 775)  # the rulers and the page, on the screen
BELOW_FIRST_SYSTEM = (360, 330, 700, 520)  # the page under the first system
# Before the page's right margin, in the first system's band: staff lines that
# ran on after the music would cross it; two measures of a short last system,
# at their natural width, end well before it.
RIGHT_OF_TWO_MEASURES = (960, 150, 150, 200)


def run(s):
    p = s.start(s.write_file("short.musicxml", scores.musicxml(measures=3)))
    s.activate(s.main_window)
    page = s.shot("opened")
    e2e.need(s.score_ink(page) > 0.002, "the song is not shown")
    e2e.need(s.dark_fraction(page, BELOW_FIRST_SYSTEM) < 0.0005,
             "the page shows staves after the music's last measure")

    def caret(label):
        for attempt in range(8):  # it blinks
            box = s.colour_box(s.shot(f"{label}-{attempt}"), CARET, SCORE_AREA)
            if box:
                return box
            s.settle(0.2)
        raise e2e.Checked(f"no caret is shown ({label})")

    s.key("ctrl+End")
    last = caret("at-end")
    s.key("Right", "Right", "Right", "End")
    e2e.need(caret("after-right") == last, "the caret went past the last note")
    s.key("ctrl+Home")
    e2e.need(caret("at-start")[0] < last[0], "Ctrl+Home did not go back to the start")

    s.open_file(s.write_file("two.mid", scores.midi()), p)
    s.answer("^Import MIDI", program=p)
    imported = s.shot("midi-imported")
    e2e.need(s.score_ink(imported) > 0.002, "the MIDI file is not shown")
    # Even the light grey of empty staves counts here.
    e2e.need(s.dark_fraction(imported, RIGHT_OF_TWO_MEASURES, threshold=0.9) < 0.0005,
             "staff lines run on after the MIDI file's last measure")
    s.exit(p)


e2e.main(run)
