"""The lesson that opens a score and plays it, in English and in German: the
Open dialog it brings up takes the typed file, the score shows, the Tools
menu's Play sounds and its Stop ends the sound before the last page."""
import e2e
import lessons
import scores


def run(s):
    score = s.write_file("song.musicxml", scores.musicxml())
    p = s.start()
    sizes = {}
    for language in ("ENU", "DEU"):
        if language != "ENU":
            lessons.switch_language(s, language)
        sound = s.record(f"sound-{language}")
        # The first run leaves its score open: the helper then shows that topic.
        sizes[language] = lessons.play(s, p, "OpenAndPlay", language, score=score,
                                       score_open=language != "ENU")
        _, peak, loud = s.stop_record(sound)
        lessons.need_pages(sizes[language], 4, "OpenAndPlay", language)
        e2e.need(loud >= 1, f"nothing sounded while the lesson played ({language}, peak {peak})")
        lessons.close_helper(s, language)
        e2e.need(s.score_ink(s.shot(f"opened-{language}")) > 0.002,
                 f"no score is shown after the lesson opened one ({language})")
        # Stopped: nothing sounds any more.
        quiet = s.record(f"after-{language}")
        s.hold(2, program=p)
        _, peak, loud = s.stop_record(quiet)
        e2e.need(loud == 0, f"the score still sounds after the lesson's Stop ({language})")
    lessons.need_translated(sizes["ENU"], sizes["DEU"], "OpenAndPlay")
    s.exit(p)


e2e.main(run, sound=True)
