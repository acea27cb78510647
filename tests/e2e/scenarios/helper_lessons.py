"""At the first start the Help menu offers the Helper; its first page leads
into the lessons: its Lessons link shows the list, a lesson from it starts
(its pop-up comes, Space takes it on a step, Esc ends it) and the Helper is
back afterwards."""
import re
import e2e

LESSONS_LINK = (115, 80)  # in the Helper's window, on its first page
TOUR_LINK = (78, 81)      # the first lesson on the Lessons page


def run(s):
    p = s.start()
    s.menu(e2e.MENU_HELP)
    s.shot("help-menu")
    s.key("Down", "Down", "Return")  # Contents, Helper
    helper = s.wait_window("^Helper$", program=p)
    s.settle()
    x, y, w, h = s.geometry(helper)
    page = (x, y + 20, w, h - 60)
    first = s.shot("helper-first-page")
    s.click(*LESSONS_LINK, wid=helper)
    s.settle()
    lessons = s.shot("helper-lessons")
    e2e.need(abs(s.dark_fraction(lessons, page) - s.dark_fraction(first, page)) > 0.005,
             "the Helper's Lessons link did not change its page")

    known = set(s.titles())
    s.click(*TOUR_LINK, wid=helper)

    def lesson_window():
        p.check_alive()
        return [wid for wid, t in s.windows()
                if t not in known and not re.search(e2e.MAIN_TITLE, t)]
    popup = e2e.wait_until("the lesson's pop-up", lesson_window, timeout=15)[0]
    s.wait_drawn(popup)
    x, y, w, h = s.geometry(popup)
    step = s.shot("lesson-first-step")
    s.key("space")
    s.hold(1.5, program=p)
    e2e.need(s.mean_level(s.shot("lesson-next-step"), (x, y, w, h))
             != s.mean_level(step, (x, y, w, h)), "Space did not take the lesson on")
    s.key("Escape")
    e2e.wait_until("the lesson to end", lambda: p.check_alive() or not lesson_window())
    s.wait_window("^Helper$", program=p)
    s.shot("lesson-ended")
    s.exit(p)


e2e.main(run)
