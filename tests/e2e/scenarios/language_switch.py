"""Switching the language at run time relabels every open window: the main
window with a score's tab, the floating playback panel and the helper panel
follow English -> German -> Russian, and back in English every text is as
it was at the start."""
import e2e
import scores

# The Service menu's title per language, and its entries in Down presses.
SERVICE_MENU = {"ENU": e2e.MENU_SERVICE, "DEU": (136, 38), "RUS": (154, 38)}
LANGUAGE_ENTRY = {"ENU": 2, "DEU": 3, "RUS": 6}
TITLES = {"ENU": ("Playback", "Helper"), "DEU": ("Wiedergabe", "Helfer"),
          "RUS": ("Воспроизведение", "Помощник")}
# The menu bar's titles and the project tree's column captions, on the screen.
MENU_BAR = (0, 28, 300, 20)
TREE_HEADER = (40, 88, 140, 36)
AWAY = (800, 900)  # the pointer rests on the navigator, away from what is compared


def run(s):
    score = s.write_file("song.musicxml", scores.musicxml())
    p = s.start()
    s.open_file(score, p)
    s.activate(s.main_window)
    s.key("alt+l")  # the playback panel
    panel = s.wait_window("^Playback$", program=p)
    s.menu(e2e.MENU_HELP, "Down", "Down", "Return")  # Contents, Helper
    helper = s.wait_window("^Helper$", program=p)
    s.settle()
    pictures = {}
    language = "ENU"
    def shot(label):
        s.activate(s.main_window)
        s.xdotool("mousemove", "--sync", *AWAY)
        s.settle(0.5)
        return s.shot(label)

    for after in ("DEU", "RUS", "ENU"):
        pictures[language] = shot(language)
        s.menu(SERVICE_MENU[language], *(["Down"] * LANGUAGE_ENTRY[after]), "Return")
        s.settle()
        language = after
        e2e.need((s.window_name(panel), s.window_name(helper)) == TITLES[language],
                 f"in {language} the panels are titled {s.window_name(panel)!r} and "
                 f"{s.window_name(helper)!r}")
    back = shot("ENU-again")
    for box in (MENU_BAR, TREE_HEADER):
        for other in ("DEU", "RUS"):
            e2e.need(s.differing_pixels(pictures["ENU"], pictures[other], box) > 20,
                     f"{box} looks the same in English and in {other}")
        e2e.need(s.differing_pixels(pictures["ENU"], back, box) == 0,
                 f"{box} is not as it was once English is back")
    s.exit(p)


e2e.main(run)
