"""Small scores the scenarios write into their own folders (the shared
corpus may be absent on a newcomer's clone)."""


def musicxml(title="Little song", measures=4, notes="CDEFGABC"):
    """A one-part MusicXML score of quarter notes, four to a measure."""
    body = []
    steps = list(notes)
    for m in range(1, measures + 1):
        attrs = ""
        if m == 1:
            attrs = ("<attributes><divisions>1</divisions><key><fifths>0</fifths></key>"
                     "<time><beats>4</beats><beat-type>4</beat-type></time>"
                     "<clef><sign>G</sign><line>2</line></clef></attributes>")
        ns = "".join(
            f"<note><pitch><step>{steps[(m * 4 + i) % len(steps)]}</step><octave>4</octave>"
            f"</pitch><duration>1</duration><type>quarter</type></note>" for i in range(4))
        body.append(f'<measure number="{m}">{attrs}{ns}</measure>')
    return ('<?xml version="1.0" encoding="UTF-8"?>\n'
            '<!DOCTYPE score-partwise PUBLIC "-//Recordare//DTD MusicXML 3.1 Partwise//EN" '
            '"http://www.musicxml.org/dtds/partwise.dtd">\n'
            f'<score-partwise version="3.1"><work><work-title>{title}</work-title></work>'
            '<part-list><score-part id="P1"><part-name>Piano</part-name></score-part>'
            f'</part-list><part id="P1">{"".join(body)}</part></score-partwise>\n')


def midi(notes=(60, 62, 64, 65, 67, 69, 71, 72), ticks=480):
    """A format-0 Standard MIDI File: quarter notes on a piano."""
    def var(n):
        out = [n & 0x7F]
        n >>= 7
        while n:
            out.insert(0, (n & 0x7F) | 0x80)
            n >>= 7
        return bytes(out)

    track = bytearray(b"\x00\xff\x51\x03\x07\xa1\x20")  # 120 quarters a minute
    track += b"\x00\xff\x58\x04\x04\x02\x18\x08"        # 4/4
    track += b"\x00\xc0\x00"                             # piano
    for n in notes:
        track += b"\x00" + bytes([0x90, n, 90])
        track += var(ticks) + bytes([0x80, n, 0])
    track += b"\x00\xff\x2f\x00"
    return (b"MThd" + (6).to_bytes(4, "big") + (0).to_bytes(2, "big") + (1).to_bytes(2, "big")
            + ticks.to_bytes(2, "big") + b"MTrk" + len(track).to_bytes(4, "big") + bytes(track))
