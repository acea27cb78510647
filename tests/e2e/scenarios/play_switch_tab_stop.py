"""Play the first document, switch to the second document's tab, Stop
(Ctrl+T): the sound stops, though another tab is active."""
import e2e
import scores

FIRST_TAB, SECOND_TAB = (1580, 95), (1580, 140)  # tabs "first" and "second", on the screen


def run(s):
    first = s.write_file("first.musicxml", scores.musicxml("First", measures=24))
    second = s.write_file("second.musicxml", scores.musicxml("Second", notes="GFEDC"))
    p = s.start(first, second)
    s.activate(s.main_window)
    s.click(*FIRST_TAB)
    s.key("ctrl+l")
    playing = s.record("playing")
    s.hold(3.0, program=p)
    _, peak, loud = s.stop_record(playing)
    e2e.need(loud >= 2, f"the first document did not play (peak {peak})")
    s.click(*SECOND_TAB)
    s.shot("second-tab")
    s.key("ctrl+t")
    s.hold(1.0, program=p)
    after = s.record("after-stop")
    s.hold(2.0, program=p)
    _, peak, loud = s.stop_record(after)
    s.shot("after-stop")
    e2e.need(loud == 0, f"the sound went on after Stop on another tab (peak {peak})")
    s.exit(p)


e2e.main(run, sound=True)
