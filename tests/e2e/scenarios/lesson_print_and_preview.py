"""The print preview lesson over an open score, in English and in German:
the lesson opens the preview from the File menu, shows two sheets, turns a
page and closes the preview again before its last page."""
import e2e
import lessons
import scores

PREVIEW_TITLE = r"^(Preview|Vorschau|Druckvorschau)$"


def run(s):
    score = s.write_file("song.musicxml", scores.musicxml())
    p = s.start()
    s.open_file(score, p)
    sizes = {}
    for language in ("ENU", "DEU"):
        if language != "ENU":
            lessons.switch_language(s, language)
        sizes[language] = lessons.play(s, p, "PrintAndPreview", language, score_open=True)
        lessons.need_pages(sizes[language], 7, "PrintAndPreview", language)
        e2e.need(s.find_window(PREVIEW_TITLE) is None,
                 f"the lesson left the preview open ({language})")
        lessons.close_helper(s, language)
    lessons.need_translated(sizes["ENU"], sizes["DEU"], "PrintAndPreview")
    s.exit(p)


e2e.main(run)
