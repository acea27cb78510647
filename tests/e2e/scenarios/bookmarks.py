"""Bookmark keys on the digit row, whatever the keyboard layout types there:
Ctrl+Shift+3 sets bookmark 3 where the caret is (a flag on the vertical
ruler, level with the caret), Ctrl+3 brings the caret back to it from the end
of the score. On a German layout Shift+3 types "§", on a French one the
unshifted key types '"'."""
import e2e
import scores

CARET = "#0000FF"
FLAG = "#FFFFE1"  # a bookmark's flag on the vertical ruler
SCORE_AREA = (290, 85, 1260, 775)  # the rulers and the page, on the screen
# Per layout: where to put the caret, the keys of toggle and go to bookmark 3
# (xdotool adds Shift where the layout needs it for the named character).
LAYOUTS = (
    ("us", (700, 300), "ctrl+shift+3", "ctrl+3"),
    ("de", (760, 370), "ctrl+shift+3", "ctrl+3"),
    ("fr", (820, 430), "ctrl+3", "ctrl+quotedbl"),
)


def run(s):
    score = s.write_file("long.musicxml", scores.musicxml(measures=120))
    p = s.start(score)

    def caret(label):
        # The caret blinks: a few shots until one shows it.
        for attempt in range(8):
            box = s.colour_box(s.shot(f"{label}-{attempt}"), CARET, SCORE_AREA)
            if box:
                return box
            s.settle(0.2)
        raise e2e.Checked(f"no caret is shown ({label})")

    def flag(png):
        return s.colour_box(png, FLAG, SCORE_AREA)

    for layout, place, toggle, goto in LAYOUTS:
        s.keyboard_layout(layout)
        s.activate(s.main_window)
        s.click(*place)
        marked_at = caret(f"{layout}-caret")
        s.key(toggle)
        s.settle(0.5)
        marked = flag(s.shot(f"{layout}-marked"))
        e2e.need(marked and abs(marked[1] + marked[3] / 2 - marked_at[1] - marked_at[3] / 2) < 12,
                 f"{layout}: {toggle} put no bookmark flag beside the caret")
        s.key("ctrl+End")
        e2e.need(caret(f"{layout}-at-end")[:2] != marked_at[:2], f"{layout}: Ctrl+End did not move")
        s.key(goto)
        s.settle(0.5)
        back = caret(f"{layout}-back")
        flag_now = flag(s.shot(f"{layout}-back-flag"))
        # The view may have scrolled: the caret is back beside the flag, at
        # the same place across the system.
        e2e.need(flag_now and back[0] == marked_at[0]
                 and back[1] - flag_now[1] == marked_at[1] - marked[1],
                 f"{layout}: {goto} did not go back to bookmark 3")
    s.keyboard_layout("us")
    s.exit(p)


e2e.main(run)
