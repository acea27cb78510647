"""Windows > Tools > Navigator and Playing turn their panel over: a click on
the checked entry hides the panel (nothing of the docked navigator stays
drawn in the tool area), the next one shows it again."""
import e2e
import scores

# The navigator's ruler at the bottom of the window, on the screen.
NAVIGATOR_RULER = (10, 925, 1580, 30)


def run(s):
    p = s.start(s.write_file("song.musicxml", scores.musicxml(measures=40)))

    def tools_entry(downs, label):
        # Windows, Tools, then the entry: Navigator is the first shown.
        s.menu(e2e.MENU_WINDOWS, "Down", "Right", *(["Down"] * downs))
        s.shot(f"{label}-menu")
        s.key("Return")
        s.settle()
        return s.shot(label)

    shown = s.dark_fraction(s.shot("navigator-shown"), NAVIGATOR_RULER)
    e2e.need(shown > 0.05, "the navigator's ruler is not shown at first start")
    hidden = tools_entry(0, "navigator-hidden")
    e2e.need(s.dark_fraction(hidden, NAVIGATOR_RULER) < shown / 4,
             "hiding the navigator left its ruler drawn")
    again = tools_entry(0, "navigator-again")
    e2e.need(s.dark_fraction(again, NAVIGATOR_RULER) > shown * 0.8,
             "the navigator did not come back")

    # Playing (a floating panel at first start): shown, then hidden again.
    tools_entry(1, "playing-shown")
    s.wait_window("^Playback$", program=p)
    tools_entry(1, "playing-hidden")
    s.wait_no_window("^Playback$", program=p)
    s.exit(p)


e2e.main(run)
