"""The shipped lessons played as a user follows them: started from the
helper's Lessons topic, Space on every page that waits, a file typed into
the Open dialog that a lesson brings up. Points are those of the maximised
main window and of the helper panel beside it."""
import time

import e2e

# The Help menu's title on the menu bar and the helper's title, per language.
HELP_MENU = {"ENU": (197, 38), "DEU": (224, 38)}
HELPER_TITLE = {"ENU": "^Helper$", "DEU": "^Helfer$"}
# The Service menu's entry of a language, in Down presses (Settings first).
LANGUAGE_ENTRY = {"ENU": 2, "DEU": 3}
# The helper's link to its Lessons topic, with no score open and with one.
LESSONS_LINK = {("ENU", False): (80, 81), ("ENU", True): (45, 95),
                ("DEU", False): (60, 95), ("DEU", True): (40, 107)}
# The lesson links of the Lessons topic.
LESSON_LINK = {"Tour": (60, 83), "OpenAndPlay": (60, 95), "PrintAndPreview": (60, 107)}
# The explanation pop-up and the Open dialog.
PAGE_TITLE = r"^NotavioPressa$"
OPEN_TITLE = r"^(Open|Öffnen)$"


def switch_language(s, language):
    """Service > the language; the menu bar relabels at once."""
    s.menu(e2e.MENU_SERVICE, *(["Down"] * LANGUAGE_ENTRY[language]), "Return")
    s.settle()


def waits_for_space(s, png, geometry):
    """Whether the page, at geometry (x, y, w, h) of the screen picture png,
    shows its buttons: their separator line runs across the pop-up 51 pixels
    above its bottom."""
    x, y, w, h = geometry
    return s.dark_fraction(png, (x + 10, y + h - 51, w - 20, 1)) > 0.9


def play(s, program, lesson, language, score=None, score_open=False, timeout=90.0):
    """Starts the lesson from the helper panel and follows it to its end (the
    helper comes back with its Lessons topic); answers the sizes of the pages
    that waited for Space, in their order."""
    s.menu(HELP_MENU[language], "Down", "Down", "Return")  # Contents, Helper
    helper = s.wait_window(HELPER_TITLE[language], program=program)
    s.settle()
    s.click(*LESSONS_LINK[(language, score_open)], wid=helper)
    s.settle()
    s.shot(f"{lesson}-{language}-lessons", wid=helper)
    s.click(*LESSON_LINK[lesson], wid=helper)
    # A lesson closes the helper when it starts.
    e2e.wait_until(f"the lesson {lesson} ({language}) to start",
                   lambda: s.find_window(HELPER_TITLE[language]) is None, 10)
    pages = []
    end = time.monotonic() + timeout
    while True:
        program.check_alive()
        e2e.require(time.monotonic() < end,
                    f"the lesson {lesson} ({language}) did not end within {timeout:g} s "
                    f"(windows: {s.titles()})")
        page = s.find_window(PAGE_TITLE)
        if page:
            s.wait_drawn(page)
            answered = False

            def closed_or_answered():
                # On a busy machine the first picture may precede the page's
                # buttons: look again until the page either closes at its
                # time or shows that it waits for Space.
                nonlocal answered
                if s.find_window(PAGE_TITLE) != page:
                    return True
                if not answered:
                    try:
                        geometry = s.geometry(page)
                    except e2e.Failure:
                        return False  # closing meanwhile
                    # The whole screen: a capture of the window itself hangs
                    # when the page closes during it.
                    png = s.shot(f"{lesson}-{language}-page")
                    if waits_for_space(s, png, geometry):
                        pages.append(tuple(geometry[2:]))
                        s.activate(page)
                        s.key("space")
                        answered = True
                return False

            e2e.wait_until("the lesson's page to close", closed_or_answered, 10, step=0.3)
            continue
        dialog = s.find_window(OPEN_TITLE)
        if dialog:
            e2e.require(score, f"the lesson {lesson} opened the Open dialog")
            s.activate(dialog)
            s.type(score)
            s.key("Return")
            s.wait_no_window(OPEN_TITLE, program=program)
            continue
        if pages and s.find_window(HELPER_TITLE[language]):
            return pages
        time.sleep(0.2)


def close_helper(s, language):
    """The helper panel's close button (its caption's right end)."""
    helper = s.find_window(HELPER_TITLE[language])
    if helper:
        _, _, w, _ = s.geometry(helper)
        s.click(w - 9, 8, wid=helper)
        s.wait_no_window(HELPER_TITLE[language])


def need_pages(pages, count, lesson, language):
    e2e.need(len(pages) == count,
             f"{lesson} ({language}) showed {len(pages)} pages that wait for Space, "
             f"not {count}: {pages}")


def need_translated(english, german, lesson):
    """German pages are German: their sizes differ from the English ones'."""
    e2e.need(english != german,
             f"{lesson}: the German pages have the English pages' sizes: {german}")
