"""A language chosen in the start-up dialog takes effect at once: the dialog
relabels itself under the click (it used to crash there), and the main
window and its settings dialog open in that language."""
import e2e

GERMAN = (30, 280)  # the "German" choice of the Language group, in the dialog
SERVICE_DEU = (136, 38)  # "Extras" on the German menu bar


def run(s):
    p = s.start(answer=False)
    dialog = s.wait_window(e2e.START_TITLE, program=p)
    s.activate(dialog)
    s.click(*GERMAN, wid=dialog)
    s.wait_window("^Grundeinstellungen$", program=p)
    s.shot("start-dialog-german", wid=dialog)
    s.key("Return")
    s.wait_no_window("^Grundeinstellungen$", program=p)
    s.settle(1.5)
    s.menu(SERVICE_DEU, "Down", "Return")  # Einstellungen
    settings = s.wait_window("^Einstellungen$", program=p)
    s.shot("settings-german", wid=settings)
    s.key("Escape")
    s.wait_no_window("^Einstellungen$", program=p)
    s.exit(p)


e2e.main(run)
