"""Service > Settings: Escape (Cancel) drops a change, Return (Ok, the default
button) keeps it, and a kept change is there after a restart."""
import e2e

GET_NEWS = (30, 70)  # the "Get news" box on the General page, in the dialog


def run(s):
    def open_settings(p, label):
        s.menu(e2e.MENU_SERVICE, "Down", "Return")
        wid = s.wait_window("^Settings$", program=p)
        s.activate(wid)
        x, y, _, _ = s.geometry(wid)
        ink = s.dark_fraction(s.shot(label), (x + GET_NEWS[0] - 6, y + GET_NEWS[1] - 6, 12, 12))
        return wid, ink > 0.15

    def close(p, key):
        s.key(key)
        s.wait_no_window("^Settings$", program=p)

    p = s.start()
    wid, news = open_settings(p, "settings")
    e2e.need(news, "\"Get news\" is not ticked on a first start")
    s.click(*GET_NEWS, wid=wid)
    close(p, "Escape")
    wid, news = open_settings(p, "after-cancel")
    e2e.need(news, "Cancel kept the change")
    s.click(*GET_NEWS, wid=wid)
    close(p, "Return")
    wid, news = open_settings(p, "after-ok")
    e2e.need(not news, "Ok did not keep the change")
    close(p, "Escape")
    s.exit(p)

    p = s.start()
    wid, news = open_settings(p, "after-restart")
    e2e.need(not news, "the change was not stored")
    close(p, "Escape")
    s.exit(p)


e2e.main(run)
