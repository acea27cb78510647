"""A short score played to its end: the last note rings out, its sound
fades over a fraction of a second instead of being cut off when the music
ends."""
import e2e
import scores

STEP = 20  # milliseconds per step of the envelope


def run(s):
    score = s.write_file("tune.musicxml", scores.musicxml(measures=2, notes="C"))
    p = s.start(score)
    s.activate(s.main_window)
    path = s.record("to-the-end")
    s.key("ctrl+l")
    s.hold(10.0, program=p)  # two measures last about five seconds
    _, peak, loud = s.stop_record(path)
    e2e.need(loud >= 3, f"the score did not play (peak {peak})")
    levels = e2e.levels(path, STEP)
    e2e.need(levels[-1] == 0, "the music had not ended after 10 s")
    last_sound = max(i for i, v in enumerate(levels) if v > 0)
    last_loud = max(i for i, v in enumerate(levels) if v > 300)
    fade = (last_sound - last_loud) * STEP
    print(f"the last steps: {levels[max(0, last_loud - 5):last_sound + 2]}; "
          f"from above 300 to silence in {fade} ms")
    e2e.need(fade >= 200, f"the last note was cut off: from above 300 to silence in {fade} ms")
    s.exit(p)


e2e.main(run, sound=True)
