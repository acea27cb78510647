"""A MIDI file opened from the command line: the "Import MIDI" dialog comes
first, Return takes its options, the imported score is shown; opened again
through the open dialog, Escape in the import dialog opens nothing."""
import e2e
import scores


def run(s):
    song = s.write_file("song.mid", scores.midi())
    p = s.start(song)
    s.answer("^Import MIDI$", program=p, shot="import-dialog")
    e2e.need(s.score_ink(s.shot("imported")) > 0.002, "no score after the import")
    s.activate(s.main_window)
    s.key("ctrl+w")
    s.open_file(song, p)
    s.answer("^Import MIDI$", "Escape", program=p)
    e2e.need(s.score_ink(s.shot("cancelled")) < 0.0005, "a score opened after Escape")
    s.exit(p)


e2e.main(run)
