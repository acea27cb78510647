"""`NotavioPressa FILE /p` at a normal start: the print dialog comes at once,
while the splash is still up and goes on its timer; Return prints every page
to the default printer (the CUPS service's PDF printer), and the program
goes on and ends cleanly."""
import e2e
import scores


def run(s):
    score = s.write_file("long.musicxml", scores.musicxml(measures=48))
    p = s.start()  # past the first start's dialog: a normal start follows
    s.exit(p)

    p = s.launch(score, "/p")
    dialog = s.wait_window("^Print", program=p, timeout=40)
    s.shot("print-dialog")
    # The splash frees itself on its timer while the dialog is up; the
    # dialog must outlive it.
    s.hold(4.0, program=p)
    s.wait_window("^Print", program=p, timeout=1)
    s.activate(dialog)
    s.key("Return")
    s.wait_no_window("^Print", program=p)
    pdf = s.wait_printed()
    pages = s.pdf_pages(pdf)
    expected = s.nvtool_pages(score)
    e2e.need(pages == expected, f"{pages} pages printed, the score has {expected}")
    s.shot("after-print")
    s.exit(p)


e2e.main(run, printer=True)
