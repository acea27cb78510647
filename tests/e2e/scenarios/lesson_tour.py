"""The tour of the main window, in English and then in German (switched at
run time): the lesson runs to its end through its eight pages, each shown in
the language in force."""
import e2e
import lessons


def run(s):
    p = s.start()
    english = lessons.play(s, p, "Tour", "ENU")
    lessons.need_pages(english, 8, "Tour", "ENU")
    lessons.close_helper(s, "ENU")
    lessons.switch_language(s, "DEU")
    german = lessons.play(s, p, "Tour", "DEU")
    lessons.need_pages(german, 8, "Tour", "DEU")
    lessons.need_translated(english, german, "Tour")
    s.shot("ended")
    s.exit(p)


e2e.main(run)
