"""A real MusicXML file written elsewhere (two voices on one staff, slurs,
fermatas and lyrics) opens from the command line and shows its staves and lets the program end cleanly."""
import os
import e2e

CORPUS = os.path.join(os.path.dirname(os.path.abspath(__file__)), *[os.pardir] * 4,
                      "shared", "corpus", "musicxml-suite")
FILE = "42a-MultiVoice-TwoVoicesOnStaff-Lyrics.xml"


def run(s):
    path = os.path.normpath(os.path.join(CORPUS, FILE))
    e2e.need(os.path.exists(path), f"the corpus file {path} is missing")
    p = s.start(path)
    s.settle()
    e2e.need(s.score_ink(s.shot("opened")) > 0.002, f"{FILE} shows no score")
    s.exit(p)


e2e.main(run)
