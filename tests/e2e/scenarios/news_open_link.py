"""Help > Latest News, then the news item's "cmd://Open" link: the open
dialog comes while the news panel closes itself on losing the focus; the
dialog must survive that, open the typed file and the program go on."""
import e2e
import scores


def run(s):
    score = s.write_file("song.musicxml", scores.musicxml())
    p = s.start()
    e2e.need(s.score_ink(s.shot("empty")) < 0.0005, "the window is not empty at start")
    s.menu(e2e.MENU_HELP)
    s.shot("help-menu")
    s.key("Down", "Down", "Down", "Return")  # Contents, Helper, Latest News
    news = s.wait_window("(?i)latest news", program=p)
    s.click(206, 26, wid=news)  # the first item's ">>" unfolds it
    s.shot("news-item")
    s.click(40, 73, wid=news)  # its link "cmd://Open"
    dialog = s.wait_window("Open", program=p)
    s.shot("open-dialog")
    s.activate(dialog)
    s.type(score)
    s.key("Return")
    s.wait_no_window("^Open", program=p)
    p.check_alive()
    e2e.need(s.score_ink(s.shot("opened")) > 0.002, "no score is shown after the open")
    s.exit(p)

e2e.main(run)
