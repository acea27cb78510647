"""`NotavioPressa FILE /a`: the score plays at once after the start, and the
sound server records it; Ctrl+T stops it, and the sound stops with it."""
import e2e
import scores


def run(s):
    score = s.write_file("tune.musicxml", scores.musicxml(measures=16))
    p = s.start()
    s.exit(p)

    recording = s.record("playing")
    p = s.launch(score, "/a")
    s.wait_window(e2e.MAIN_TITLE, program=p, timeout=40)
    s.hold(6.0, program=p)
    s.shot("playing")
    seconds, peak, loud = s.stop_record(recording)
    e2e.need(loud >= 2, f"no music was heard: {loud} loud seconds of {seconds:.1f} "
             f"(peak {peak})")
    s.activate(s.main_window)
    s.key("ctrl+t")
    s.hold(1.0, program=p)
    quiet = s.record("stopped")
    s.hold(2.0, program=p)
    seconds, peak, loud = s.stop_record(quiet)
    e2e.need(loud == 0, f"the sound went on after Stop (peak {peak})")
    s.shot("stopped")
    s.key("ctrl+e")
    p.exit_ok()


e2e.main(run, sound=True)
