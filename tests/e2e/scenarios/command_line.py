"""Files named on the command line: a relative path is kept as the file's
whole path, so File > Reopen finds it after a start from another folder; a
missing file, a MIDI file cut short and a file that is no score each bring a
message that Return closes; the cut MIDI file opens with what it holds."""
import os
import re
import e2e
import scores


def run(s):
    s.write_file("song.musicxml", scores.musicxml("Song"))
    s.write_file("cut.mid", scores.midi()[:80])  # four of its eight notes
    s.write_file("picture.xml", b"\x89PNG\r\n\x1a\n" + bytes(range(256)) * 4)

    p = s.start("song.musicxml", cwd=s.files)
    e2e.need(s.score_ink(s.shot("relative-opened")) > 0.002, "song.musicxml did not open")
    s.exit(p)
    stored = open(os.path.join(s.config, *e2e.SETTINGS_FILE), encoding="utf-8").read()
    e2e.need(os.path.join(s.files, "song.musicxml") in stored,
             "the recent file was not stored with its whole path:\n" + stored[:2000])

    p = s.start()  # from the work folder, where no song.musicxml lies
    s.menu(e2e.MENU_FILE, "Down", "Down", "Right", "Return")  # Reopen, its newest entry
    s.settle()
    e2e.need(s.score_ink(s.shot("reopened")) > 0.002,
             "File > Reopen did not find the file named by a relative path")
    s.exit(p)

    # In the order named, each answered by Return: the missing file's message,
    # the MIDI import options, the cut MIDI file's message, the picture's.
    p = s.launch("missing.musicxml", "cut.mid", "picture.xml", cwd=s.files)
    s.main_window = s.wait_window(e2e.MAIN_TITLE, program=p, timeout=40)

    def others():
        p.check_alive()
        return [(wid, t) for wid, t in s.windows() if t and not re.search(e2e.MAIN_TITLE, t)]
    for what in ("missing", "midi-import-options", "cut-midi", "not-a-score"):
        wid = e2e.wait_until(f"the {what} window", others, timeout=20)[0][0]
        s.wait_drawn(wid)
        s.activate(wid)
        s.shot(what)
        s.key("Return")
        # The next message may carry the same title: this window must go.
        e2e.wait_until(f"the {what} window to close",
                       lambda: wid not in [w for w, _ in others()])
    s.hold(2.0, program=p)
    e2e.need(not others(), f"one window too many: {others()}")
    e2e.need(s.score_ink(s.shot("cut-midi-opened")) > 0.002,
             "the cut MIDI file opened no score")
    s.exit(p)


e2e.main(run)
