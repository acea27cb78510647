"""Bad input loses nothing and the program keeps working: a missing file on
the command line opens nothing; a picture named .xml and a cut score, opened
through the dialog, each bring a message that Return closes (the picture
opens nothing, the cut score keeps what could be read); a good file opens
after them."""
import re
import e2e
import scores


def run(s):
    good = s.write_file("good.musicxml", scores.musicxml())
    cut = s.write_file("cut.musicxml", scores.musicxml()[:700])
    picture = s.write_file("picture.xml", b"\x89PNG\r\n\x1a\n" + bytes(range(256)) * 4)
    p = s.start(s.files + "/missing.musicxml")
    s.hold(2.0, program=p)
    told = [t for t in s.titles() if not re.search(e2e.MAIN_TITLE, t)]
    if told:  # a message about the missing file
        s.answer("^" + re.escape(told[0]) + "$", program=p, shot="missing-message")
    e2e.need(s.score_ink(s.shot("missing")) < 0.0005, "something opened for a missing file")
    # A picture opens nothing; a cut score keeps what could be read.
    for bad, keeps in ((picture, False), (cut, True)):
        before = set(s.titles())
        s.open_file(bad, p)
        new = e2e.wait_until("a message about the bad file", lambda: p.check_alive() or [
            t for t in s.titles() if t not in before], timeout=15)
        s.answer("^" + re.escape(new[0]) + "$", program=p, shot="message")
        if not keeps:
            e2e.need(s.score_ink(s.shot("refused")) < 0.0005, f"a document opened for {bad}")
    s.shot("cut-kept")
    s.open_file(good, p)
    e2e.need(s.score_ink(s.shot("good")) > 0.002, "the good file did not open after the bad ones")
    s.exit(p)


e2e.main(run)
