"""The Helper panel (Help > Helper) open while the menu bar is used: each
click on File opens its menu."""
import e2e

FILE_MENU = (10, 50, 120, 200)  # where the File menu drops down, on the screen


def run(s):
    p = s.start()
    s.menu(e2e.MENU_HELP)
    s.shot("help-menu")
    s.key("Down", "Down", "Return")  # Contents, Helper, Latest News, About
    s.wait_window("^Helper$", program=p)
    s.settle()
    closed = s.dark_fraction(s.shot("helper"), FILE_MENU)
    # The fault comes and goes: every one of several tries must open the menu.
    for attempt in range(4):
        s.menu(e2e.MENU_FILE)
        opened = s.dark_fraction(s.shot(f"file-menu-{attempt}"), FILE_MENU)
        s.key("Escape")
        s.settle(0.5)
        e2e.need(opened > closed + 0.01,
                 f"File opened no menu while the Helper panel is shown (try {attempt + 1})")
    s.exit(p)


e2e.main(run)
