"""The open Helper explains the settings dialog while it shows: its page
changes to the settings' topic and it stands beside the dialog, not under
it; after the dialog closes it explains the window again."""
import e2e


def run(s):
    p = s.start()
    s.menu(e2e.MENU_HELP, "Down", "Down", "Return")  # Contents, Helper
    helper = s.wait_window("^Helper$", program=p)
    s.settle()

    def page(label):
        x, y, w, h = s.geometry(helper)
        return s.dark_fraction(s.shot(label), (x, y + 20, w, h - 60)), (x, w)

    window_page, _ = page("helper-window")
    s.menu(e2e.MENU_SERVICE, "Down", "Return")  # Settings
    dialog = s.wait_window("^Settings$", program=p)
    s.settle()
    settings_page, (hx, hw) = page("helper-settings")
    e2e.need(abs(settings_page - window_page) > 0.005,
             "the Helper's page did not change for the settings dialog")
    dx, _, dw, _ = s.geometry(dialog)
    e2e.need(hx + hw <= dx + 20 or hx >= dx + dw - 20,
             f"the Helper stands under the dialog (helper {hx}+{hw}, dialog {dx}+{dw})")
    s.activate(dialog)
    s.key("Escape")
    s.wait_no_window("^Settings$", program=p)
    back, _ = page("helper-after")
    e2e.need(abs(back - window_page) < 0.002, "the Helper did not go back to the window's page")
    s.exit(p)


e2e.main(run)
