"""Play the first document (only C4), switch to the second (only A4) and
press Play there: no second playback starts, only C4 is heard; Stop on the
second tab silences everything; then Play on the second tab plays A4.

Which document sounds is told from the recording by the power at each
document's pitch: the two pitches share no partials."""
import array
import math

import e2e
import scores

FIRST_TAB, SECOND_TAB = (1580, 95), (1580, 140)  # tabs "first" and "second", on the screen
C4, A4 = 261.63, 440.0
RATE = 44100


def pitch_powers(path, frequency, window=4410):
    """The recording's power at frequency in each window of 0.1 s."""
    samples = array.array("h")
    with open(path, "rb") as f:
        samples.frombytes(f.read())
    mono = [samples[i] + samples[i + 1] for i in range(0, len(samples) - 1, 2)]
    coeff = 2 * math.cos(2 * math.pi * frequency / RATE)
    powers = []
    for start in range(0, len(mono) - window + 1, window):
        s1 = s2 = 0.0
        for x in mono[start:start + window]:
            s1, s2 = x + coeff * s1 - s2, s1
        powers.append(s1 * s1 + s2 * s2 - coeff * s1 * s2)
    return powers


def listen(s, name, seconds, program):
    """Records for seconds; answers (loud seconds, peak, share of A4 in C4 + A4).
    The share is the median over the windows: a click of a loaded machine's
    sound server is loud at every pitch, but only for a window or two."""
    path = s.record(name)
    s.hold(seconds, program=program)
    _, peak, loud = s.stop_record(path)
    shares = sorted(a / (a + c) if a + c > 0 else 0.0
                    for c, a in zip(pitch_powers(path, C4), pitch_powers(path, A4)))
    share = shares[len(shares) // 2] if shares else 0.0
    print(f"{name}: {loud} loud seconds, peak {peak}, A4 share {share:.3f} "
          f"(windows from {shares[0] if shares else 0:.3f} to {shares[-1] if shares else 0:.3f})")
    return loud, peak, share


def run(s):
    first = s.write_file("first.musicxml", scores.musicxml("First", measures=24, notes="C"))
    second = s.write_file("second.musicxml", scores.musicxml("Second", measures=24, notes="A"))
    p = s.start(first, second)
    s.activate(s.main_window)
    s.click(*FIRST_TAB)
    s.key("ctrl+l")
    s.hold(1.0, program=p)
    loud, peak, alone = listen(s, "first-alone", 2.0, p)
    e2e.need(loud >= 2, f"the first document did not play (peak {peak})")
    e2e.need(alone < 0.25, f"the first document's C4 is not what was heard (A4 share {alone:.3f})")

    s.click(*SECOND_TAB)
    s.key("ctrl+l")
    s.hold(1.0, program=p)
    s.shot("second-tab-after-play")
    loud, peak, both = listen(s, "second-play-refused", 2.0, p)
    e2e.need(loud >= 2, f"the first document stopped when Play was pressed on another tab "
             f"(peak {peak})")
    e2e.need(both < 0.25, f"Play on the second tab started a second playback (A4 share {both:.3f})")

    s.key("ctrl+t")
    s.hold(1.0, program=p)
    loud, peak, _ = listen(s, "after-stop", 2.0, p)
    s.shot("after-stop")
    e2e.need(loud == 0, f"the sound went on after Stop on the second tab (peak {peak})")

    # The measure itself: the second document, played alone, is heard as A4.
    s.key("ctrl+l")
    s.hold(1.0, program=p)
    loud, peak, second_alone = listen(s, "second-alone", 2.0, p)
    s.shot("second-playing")
    e2e.need(loud >= 2, f"Play on the second tab did not play once nothing else did (peak {peak})")
    e2e.need(second_alone > 0.75, f"the second document's A4 was not heard (A4 share "
             f"{second_alone:.3f})")
    s.key("ctrl+t")
    s.exit(p)


e2e.main(run, sound=True)
