"""Play with no sound server: a message says once that the music cannot be
heard, and the music plays on for the eye (the notes in the playing colour
move on, and lose that colour at Stop); a second Play says nothing again."""
import e2e
import scores

PLAYING = "#FF0000"  # the playing colour of a first start
SCORE = (330, 150, 1150, 500)  # the first page's systems, on the screen


def run(s):
    score = s.write_file("tune.musicxml", scores.musicxml(measures=24))
    p = s.start(score)
    s.activate(s.main_window)
    s.key("ctrl+l")
    s.answer("^Play$", program=p, shot="told")
    s.hold(1.0, program=p)
    early = s.colour_box(s.shot("playing"), PLAYING, SCORE, fuzz=20)
    s.hold(2.0, program=p)
    later = s.colour_box(s.shot("playing-later"), PLAYING, SCORE, fuzz=20)
    print(f"notes in the playing colour: {early}, then {later}")
    e2e.need(early and later, "no note is shown playing")
    e2e.need(later != early, "the music stood still")

    s.activate(s.main_window)
    s.key("ctrl+t")
    s.hold(0.5, program=p)
    left = s.colour_box(s.shot("stopped"), PLAYING, SCORE, fuzz=20)
    e2e.need(left is None, f"notes stay in the playing colour after Stop: {left}")
    s.key("ctrl+l")
    e2e.need(s.stays_absent("^Play$", seconds=3.0), "the message came again at the second Play")
    s.key("ctrl+t")
    s.exit(p)


e2e.main(run)
