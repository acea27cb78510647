// The fixed vocabulary of the MusicXML import: element codes, note types,
// chord kinds, clef signs and step letters. Every lookup trims blanks and
// control characters from both ends and ignores ASCII case.
//
// An element code is also what the import keeps in its context stack (one
// word per nesting depth), so the order of NV_XML_ELEMENTS is binding: the
// n-th entry has code n, 0 stands for a name that is not listed.
// Attribute names ("type", "number", "default-x", ...) share the table.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// X(identifier, name): one entry per element code, in code order.
#define NV_XML_ELEMENTS(X)                                                                         \
  X(Work, "work")                               /* 1 */                                            \
  X(Identification, "identification")           /* 2 */                                            \
  X(PartList, "part-list")                      /* 3 */                                            \
  X(Part, "part")                               /* 4 */                                            \
  X(WorkNumber, "work-number")                  /* 5 */                                            \
  X(WorkTitle, "work-title")                    /* 6 */                                            \
  X(Creator, "creator")                         /* 7 */                                            \
  X(Rights, "rights")                           /* 8 */                                            \
  X(Encoding, "encoding")                       /* 9 */                                            \
  X(ScorePart, "score-part")                    /* 10 */                                           \
  X(Id, "id")                                   /* 11 */                                           \
  X(Measure, "measure")                         /* 12 */                                           \
  X(Type, "type")                               /* 13 */                                           \
  X(Software, "software")                       /* 14 */                                           \
  X(EncodingDate, "encoding-date")              /* 15 */                                           \
  X(PartName, "part-name")                      /* 16 */                                           \
  X(ScoreInstrument, "score-instrument")        /* 17 */                                           \
  X(MidiInstrument, "midi-instrument")          /* 18 */                                           \
  X(MidiChannel, "midi-channel")                /* 19 */                                           \
  X(MidiProgram, "midi-program")                /* 20 */                                           \
  X(Number, "number")                           /* 21 */                                           \
  X(Attributes, "attributes")                   /* 22 */                                           \
  X(Divisions, "divisions")                     /* 23 */                                           \
  X(Key, "key")                                 /* 24 */                                           \
  X(Fifths, "fifths")                           /* 25 */                                           \
  X(Mode, "mode")                               /* 26 */                                           \
  X(Time, "time")                               /* 27 */                                           \
  X(Staves, "staves")                           /* 28 */                                           \
  X(Beats, "beats")                             /* 29 */                                           \
  X(BeatType, "beat-type")                      /* 30 */                                           \
  X(Clef, "clef")                               /* 31 */                                           \
  X(Sign, "sign")                               /* 32 */                                           \
  X(Line, "line")                               /* 33 */                                           \
  X(Note, "note")                               /* 34 */                                           \
  X(Rest, "rest")                               /* 35 */                                           \
  X(Duration, "duration")                       /* 36 */                                           \
  X(Voice, "voice")                             /* 37 */                                           \
  X(Staff, "staff")                             /* 38 */                                           \
  X(Pitch, "pitch")                             /* 39 */                                           \
  X(Step, "step")                               /* 40 */                                           \
  X(Alter, "alter")                             /* 41 */                                           \
  X(Octave, "octave")                           /* 42 */                                           \
  X(Stem, "stem")                               /* 43 */                                           \
  X(Lyric, "lyric")                             /* 44 */                                           \
  X(Syllabic, "syllabic")                       /* 45 */                                           \
  X(Text, "text")                               /* 46 */                                           \
  X(Chord, "chord")                             /* 47 */                                           \
  X(Beam, "beam")                               /* 48 */                                           \
  X(Direction, "direction")                     /* 49 */                                           \
  X(Tie, "tie")                                 /* 50 */                                           \
  X(Backup, "backup")                           /* 51 */                                           \
  X(Forward, "forward")                         /* 52 */                                           \
  X(Notations, "notations")                     /* 53 */                                           \
  X(Slur, "slur")                               /* 54 */                                           \
  X(Articulations, "articulations")             /* 55 */                                           \
  X(Staccato, "staccato")                       /* 56 */                                           \
  X(Portamento, "portamento")                   /* 57 */                                           \
  X(Placement, "placement")                     /* 58 */                                           \
  X(DirectionType, "direction-type")            /* 59 */                                           \
  X(Dynamics, "dynamics")                       /* 60 */                                           \
  X(RelativeY, "relative-y")                    /* 61 */                                           \
  X(RelativeX, "relative-x")                    /* 62 */                                           \
  X(Sound, "sound")                             /* 63 */                                           \
  X(Fff, "fff")                                 /* 64 */                                           \
  X(Ff, "ff")                                   /* 65 */                                           \
  X(F, "f")                                     /* 66 */                                           \
  X(Fp, "fp")                                   /* 67 */                                           \
  X(P, "p")                                     /* 68 */                                           \
  X(Pp, "pp")                                   /* 69 */                                           \
  X(Ppp, "ppp")                                 /* 70 */                                           \
  X(Directive, "directive")                     /* 71 */                                           \
  X(Wedge, "wedge")                             /* 72 */                                           \
  X(Barline, "barline")                         /* 73 */                                           \
  X(BarStyle, "bar-style")                      /* 74 */                                           \
  X(Repeat, "repeat")                           /* 75 */                                           \
  X(Ending, "ending")                           /* 76 */                                           \
  X(Location, "location")                       /* 77 */                                           \
  X(TimeModification, "time-modification")      /* 78 */                                           \
  X(ActualNotes, "actual-notes")                /* 79 */                                           \
  X(NormalNotes, "normal-notes")                /* 80 */                                           \
  X(Dot, "dot")                                 /* 81 */                                           \
  X(DoubleDot, "double-dot")                    /* 82 */                                           \
  X(Words, "words")                             /* 83 */                                           \
  X(FontStyle, "font-style")                    /* 84 */                                           \
  X(FontWeight, "font-weight")                  /* 85 */                                           \
  X(Pedal, "pedal")                             /* 86 */                                           \
  X(Print, "print")                             /* 87 */                                           \
  X(NewSystem, "new-system")                    /* 88 */                                           \
  X(NewPage, "new-page")                        /* 89 */                                           \
  X(MovementNumber, "movement-number")          /* 90 */                                           \
  X(MovementTitle, "movement-title")            /* 91 */                                           \
  X(Fermata, "fermata")                         /* 92 */                                           \
  X(Tied, "tied")                               /* 93 */                                           \
  X(Tempo, "tempo")                             /* 94 */                                           \
  X(NormalType, "normal-type")                  /* 95 */                                           \
  X(StaffDetails, "staff-details")              /* 96 */                                           \
  X(StaffLines, "staff-lines")                  /* 97 */                                           \
  X(StaffTuning, "staff-tuning")                /* 98 */                                           \
  X(TuningStep, "tuning-step")                  /* 99 */                                           \
  X(TuningOctave, "tuning-octave")              /* 100 */                                          \
  X(Technical, "technical")                     /* 101 */                                          \
  X(String, "string")                           /* 102 */                                          \
  X(Fret, "fret")                               /* 103 */                                          \
  X(Harmony, "harmony")                         /* 104 */                                          \
  X(Root, "root")                               /* 105 */                                          \
  X(RootStep, "root-step")                      /* 106 */                                          \
  X(RootAlter, "root-alter")                    /* 107 */                                          \
  X(Kind, "kind")                               /* 108 */                                          \
  X(Bass, "bass")                               /* 109 */                                          \
  X(BassStep, "bass-step")                      /* 110 */                                          \
  X(BassAlter, "bass-alter")                    /* 111 */                                          \
  X(Accent, "accent")                           /* 112 */                                          \
  X(InstrumentName, "instrument-name")          /* 113 */                                          \
  X(Grace, "grace")                             /* 114 */                                          \
  X(StealTimePrevious, "steal-time-previous")   /* 115 */                                          \
  X(StealTimeFollowing, "steal-time-following") /* 116 */                                          \
  X(DefaultX, "default-x")                      /* 117 */                                          \
  X(DefaultY, "default-y")                      /* 118 */                                          \
  X(Defaults, "defaults")                       /* 119 */                                          \
  X(Scaling, "scaling")                         /* 120 */                                          \
  X(Millimeters, "millimeters")                 /* 121 */                                          \
  X(Tenths, "tenths")                           /* 122 */                                          \
  X(PageLayout, "page-layout")                  /* 123 */                                          \
  X(PageHeight, "page-height")                  /* 124 */                                          \
  X(PageWidth, "page-width")                    /* 125 */                                          \
  X(PageMargins, "page-margins")                /* 126 */                                          \
  X(SystemLayout, "system-layout")              /* 127 */                                          \
  X(SystemMargins, "system-margins")            /* 128 */                                          \
  X(LeftMargin, "left-margin")                  /* 129 */                                          \
  X(TopMargin, "top-margin")                    /* 130 */                                          \
  X(RightMargin, "right-margin")                /* 131 */                                          \
  X(BottomMargin, "bottom-margin")              /* 132 */                                          \
  X(SystemDistance, "system-distance")          /* 133 */                                          \
  X(StaffLayout, "staff-layout")                /* 134 */                                          \
  X(StaffDistance, "staff-distance")            /* 135 */                                          \
  X(TopSystemDistance, "top-system-distance")   /* 136 */                                          \
  X(Mp, "mp")                                   /* 137 */                                          \
  X(Mf, "mf")                                   /* 138 */                                          \
  X(Sf, "sf")                                   /* 139 */                                          \
  X(Esf, "esf")                                 /* 140 */                                          \
  X(Fz, "fz")                                   /* 141 */                                          \
  X(Sfz, "sfz")                                 /* 142 */                                          \
  X(Orientation, "orientation")                 /* 143 */                                          \
  X(Tuplet, "tuplet")                           /* 144 */                                          \
  X(BezierX, "bezier-x")                        /* 145 */                                          \
  X(BezierY, "bezier-y")                        /* 146 */                                          \
  X(Arpeggiate, "arpeggiate")                   /* 147 */                                          \
  X(Ornaments, "ornaments")                     /* 148 */                                          \
  X(Turn, "turn")                               /* 149 */                                          \
  X(AccidentalMark, "accidental-mark")          /* 150 */                                          \
  X(ScorePartwise, "score-partwise")            /* 151 */                                          \
  X(Version, "version")                         /* 152 */                                          \
  X(Supports, "supports")                       /* 153 */                                          \
  X(Attribute, "attribute")                     /* 154 */                                          \
  X(Element, "element")                         /* 155 */                                          \
  X(Value, "value")                             /* 156 */                                          \
  X(Appearance, "appearance")                   /* 157 */                                          \
  X(LineWidth, "line-width")                    /* 158 */                                          \
  X(NoteSize, "note-size")                      /* 159 */                                          \
  X(MusicFont, "music-font")                    /* 160 */                                          \
  X(FontFamily, "font-family")                  /* 161 */                                          \
  X(FontSize, "font-size")                      /* 162 */                                          \
  X(WordFont, "word-font")                      /* 163 */                                          \
  X(LyricFont, "lyric-font")                    /* 164 */                                          \
  X(Name, "name")                               /* 165 */                                          \
  X(Credit, "credit")                           /* 166 */                                          \
  X(Page, "page")                               /* 167 */                                          \
  X(CreditWords, "credit-words")                /* 168 */                                          \
  X(Justify, "justify")                         /* 169 */                                          \
  X(Valign, "valign")                           /* 170 */                                          \
  X(Halign, "halign")                           /* 171 */                                          \
  X(XmlLang, "xml:lang")                        /* 172 */                                          \
  X(Accidental, "accidental")                   /* 173 */                                          \
  X(Extend, "extend")                           /* 174 */                                          \
  X(Width, "width")                             /* 175 */                                          \
  X(Height, "height")                           /* 176 */                                          \
  X(DamperPedal, "damper-pedal")                /* 177 */                                          \
  X(Offset, "offset")                           /* 178 */                                          \
  X(Spread, "spread")                           /* 179 */                                          \
  X(Slash, "slash")                             /* 180 */                                          \
  X(DisplayOctave, "display-octave")            /* 181 */                                          \
  X(DisplayStep, "display-step")                /* 182 */                                          \
  X(PageNumber, "page-number")                  /* 183 */                                          \
  X(Symbol, "symbol")                           /* 184 */                                          \
  X(LetterSpacing, "letter-spacing")            /* 185 */                                          \
  X(Metronome, "metronome")                     /* 186 */                                          \
  X(Parentheses, "parentheses")                 /* 187 */                                          \
  X(BeatUnit, "beat-unit")                      /* 188 */                                          \
  X(BeatUnitDot, "beat-unit-dot")               /* 189 */                                          \
  X(PerMinute, "per-minute")                    /* 190 */                                          \
  X(Dashes, "dashes")                           /* 191 */                                          \
  X(OctaveShift, "octave-shift")                /* 192 */                                          \
  X(Size, "size")                               /* 193 */                                          \
  X(Implicit, "implicit")                       /* 194 */                                          \
  X(Notehead, "notehead")                       /* 195 */                                          \
  X(Filled, "filled")                           /* 196 */                                          \
  X(Bracket, "bracket")                         /* 197 */                                          \
  X(Cue, "cue")                                 /* 198 */                                          \
  X(StrongAccent, "strong-accent")              /* 199 */                                          \
  X(PrintObject, "print-object")                /* 200 */                                          \
  X(DelayedTurn, "delayed-turn")                /* 201 */                                          \
  X(EndLine, "end-line")                        /* 202 */                                          \
  X(EndParagraph, "end-paragraph")              /* 203 */                                          \
  X(ShowNumber, "show-number")                  /* 204 */                                          \
  X(Unpitched, "unpitched")                     /* 205 */                                          \
  X(NormalDot, "normal-dot")                    /* 206 */                                          \
  X(ClefOctaveChange, "clef-octave-change")     /* 207 */                                          \
  X(Tremolo, "tremolo")                         /* 208 */                                          \
  X(Tenuto, "tenuto")                           /* 209 */                                          \
  X(Staccatissimo, "staccatissimo")             /* 210 */                                          \
  X(TrillMark, "trill-mark")                    /* 211 */                                          \
  X(WavyLine, "wavy-line")                      /* 212 */                                          \
  X(Mordent, "mordent")                         /* 213 */                                          \
  X(InvertedMordent, "inverted-mordent")        /* 214 */                                          \
  X(Segno, "segno")                             /* 215 */                                          \
  X(Coda, "coda")                               /* 216 */                                          \
  X(Rehearsal, "rehearsal")                     /* 217 */                                          \
  X(Fingering, "fingering")                     /* 218 */                                          \
  X(BreathMark, "breath-mark")                  /* 219 */                                          \
  X(UpBow, "up-bow")                            /* 220 */                                          \
  X(DownBow, "down-bow")                        /* 221 */                                          \
  X(MeasureStyle, "measure-style")              /* 222 */                                          \
  X(MultipleRest, "multiple-rest")              /* 223 */                                          \
  X(PartGroup, "part-group")                    /* 224 */                                          \
  X(GroupSymbol, "group-symbol")                /* 225 */                                          \
  X(Pppp, "pppp")                               /* 226 */                                          \
  X(Ppppp, "ppppp")                             /* 227 */                                          \
  X(Ffff, "ffff")                               /* 228 */                                          \
  X(Fffff, "fffff")                             /* 229 */                                          \
  X(Sfp, "sfp")                                 /* 230 */                                          \
  X(Sfpp, "sfpp")                               /* 231 */                                          \
  X(Rf, "rf")                                   /* 232 */                                          \
  X(Rfz, "rfz")                                 /* 233 */                                          \
  X(Sffz, "sffz")                               /* 234 */                                          \
  X(N, "n")                                     /* 235 */                                          \
  X(OtherDynamics, "other-dynamics")            /* 236 */                                          \
  X(Degree, "degree")                           /* 237 */                                          \
  X(DegreeValue, "degree-value")                /* 238 */                                          \
  X(DegreeAlter, "degree-alter")                /* 239 */                                          \
  X(DegreeType, "degree-type")                  /* 240 */                                          \
  X(InvertedTurn, "inverted-turn")              /* 241 */                                          \
  X(CreditType, "credit-type")                  /* 242 */                                          \
  X(Pf, "pf")                                   /* 243 */                                          \
  X(Sfzp, "sfzp")                               /* 244 */                                          \
  X(Caesura, "caesura")                         /* 245 */                                          \
  X(Spiccato, "spiccato")                       /* 246 */                                          \
  X(DetachedLegato, "detached-legato")          /* 247 */                                          \
  X(MidiUnpitched, "midi-unpitched")            /* 248 */                                          \
  X(PartAbbreviation, "part-abbreviation")      /* 249 */                                          \
  X(GroupBarline, "group-barline")              /* 250 */                                          \
  X(Transpose, "transpose")                     /* 251 */                                          \
  X(Chromatic, "chromatic")                     /* 252 */                                          \
  X(OctaveChange, "octave-change")              /* 253 */                                          \
  X(Diatonic, "diatonic")                       /* 254 */                                          \
  X(Harmonic, "harmonic")                       /* 255 */                                          \
  X(Pppppp, "pppppp")                           /* 256 */                                          \
  X(Ffffff, "ffffff")                           /* 257 */                                          \
  X(GroupName, "group-name")                    /* 258 */                                          \
  X(GroupNameDisplay, "group-name-display")     /* 259 */                                          \
  X(PartNameDisplay, "part-name-display")       /* 260 */                                          \
  X(PartAbbreviationDisplay, "part-abbreviation-display")/* 261 */                                 \
  X(DisplayText, "display-text")                /* 262 */                                          \
  X(AccidentalText, "accidental-text")          /* 263 */                                          \
  X(MetronomeNote, "metronome-note")            /* 264 */                                          \
  X(MetronomeType, "metronome-type")            /* 265 */                                          \
  X(MetronomeDot, "metronome-dot")              /* 266 */                                          \
  X(MetronomeRelation, "metronome-relation")    /* 267 */                                          \
  X(MetronomeBeam, "metronome-beam")            /* 268 */                                          \
  X(MetronomeTuplet, "metronome-tuplet")        /* 269 */                                          \
  X(BeatUnitTied, "beat-unit-tied")             /* 270 */                                          \
  X(Glissando, "glissando")                     /* 271 */                                          \
  X(Slide, "slide")                             /* 272 */                                          \
  X(Scoop, "scoop")                             /* 273 */                                          \
  X(Plop, "plop")                               /* 274 */                                          \
  X(Doit, "doit")                               /* 275 */                                          \
  X(Falloff, "falloff")                         /* 276 */                                          \
  X(Stress, "stress")                           /* 277 */                                          \
  X(Unstress, "unstress")                       /* 278 */                                          \
  X(SoftAccent, "soft-accent")                  /* 279 */                                          \
  X(NonArpeggiate, "non-arpeggiate")            /* 280 */                                          \
  X(Schleifer, "schleifer")                     /* 281 */                                          \
  X(Haydn, "haydn")                             /* 282 */                                          \
  X(DelayedInvertedTurn, "delayed-inverted-turn")/* 283 */                                         \
  X(VerticalTurn, "vertical-turn")              /* 284 */                                          \
  X(InvertedVerticalTurn, "inverted-vertical-turn")/* 285 */                                       \
  X(Shake, "shake")                             /* 286 */                                          \
  X(ThumbPosition, "thumb-position")            /* 287 */                                          \
  X(Pluck, "pluck")                             /* 288 */                                          \
  X(DoubleTongue, "double-tongue")              /* 289 */                                          \
  X(TripleTongue, "triple-tongue")              /* 290 */                                          \
  X(Stopped, "stopped")                         /* 291 */                                          \
  X(SnapPizzicato, "snap-pizzicato")            /* 292 */                                          \
  X(HammerOn, "hammer-on")                      /* 293 */                                          \
  X(PullOff, "pull-off")                        /* 294 */                                          \
  X(Bend, "bend")                               /* 295 */                                          \
  X(BendAlter, "bend-alter")                    /* 296 */                                          \
  X(PreBend, "pre-bend")                        /* 297 */                                          \
  X(Release, "release")                         /* 298 */                                          \
  X(Tap, "tap")                                 /* 299 */                                          \
  X(Heel, "heel")                               /* 300 */                                          \
  X(Toe, "toe")                                 /* 301 */                                          \
  X(Fingernails, "fingernails")                 /* 302 */                                          \
  X(OpenString, "open-string")                  /* 303 */                                          \
  X(Arrow, "arrow")                             /* 304 */                                          \
  X(ArrowDirection, "arrow-direction")          /* 305 */                                          \
  X(Hole, "hole")                               /* 306 */                                          \
  X(Golpe, "golpe")                             /* 307 */                                          \
  X(BrassBend, "brass-bend")                    /* 308 */                                          \
  X(Flip, "flip")                               /* 309 */                                          \
  X(Smear, "smear")                             /* 310 */                                          \
  X(Open, "open")                               /* 311 */                                          \
  X(HalfMuted, "half-muted")                    /* 312 */                                          \
  X(HarmonMute, "harmon-mute")                  /* 313 */                                          \
  X(OtherArticulation, "other-articulation")    /* 314 */                                          \
  X(OtherOrnament, "other-ornament")            /* 315 */                                          \
  X(OtherTechnical, "other-technical")          /* 316 */                                          \
  X(Natural, "natural")                         /* 317 */                                          \
  X(Artificial, "artificial")                   /* 318 */                                          \
  X(BasePitch, "base-pitch")                    /* 319 */                                          \
  X(TouchingPitch, "touching-pitch")            /* 320 */                                          \
  X(SoundingPitch, "sounding-pitch")            /* 321 */                                          \
  X(Handbell, "handbell")                       /* 322 */                                          \
  X(TupletActual, "tuplet-actual")              /* 323 */                                          \
  X(TupletNormal, "tuplet-normal")              /* 324 */                                          \
  X(TupletNumber, "tuplet-number")              /* 325 */                                          \
  X(TupletType, "tuplet-type")                  /* 326 */                                          \
  X(GroupAbbreviation, "group-abbreviation")    /* 327 */                                          \
  X(WithBar, "with-bar")                        /* 328 */                                          \
  X(LineDetail, "line-detail")                  /* 329 */

namespace nv {

// Names the element codes for use in comparisons and switch labels. The enum is unscoped, so its
// values convert to int without a cast and can be compared directly with the result of
// XmlElementCode. The 16-bit base type matches the one-word entries that the codes occupy in the
// context stack and in the sorted index. The xe prefix keeps general words from the list, such as
// Time, String or Text, from becoming bare names in the namespace.
enum TNvXmlElement : uint16_t
{
  // Fixes the start of the count. The first generated enumerator follows it and becomes 1, so
  // xeWork is 1, xeIdentification is 2, and so on down the list. Any explicit entry added between
  // this one and the list would shift all the codes.
  xeNone = 0,
// Pastes the identifier onto the prefix and drops the name string, so X(Part, "part") becomes
// xePart. No value is written out: the language gives each enumerator the previous one plus 1, and
// the position in the list alone decides the code. The numbers in the comments beside the entries
// are not seen by the compiler and have to be kept right by hand.
#define NV_XML_ELEMENT_ENUM(Id, Name) xe##Id,
  // An entry inserted in the middle raises the codes of all entries after it; with a new one
  // before "part", xePart would change from 4 to 5. Code that uses the enumerators follows after a
  // rebuild, but numbers written out elsewhere or stored would then mean other elements. The
  // expansion ends with a comma, which an enum allows after its last entry.
  NV_XML_ELEMENTS(NV_XML_ELEMENT_ENUM)
#undef NV_XML_ELEMENT_ENUM
};

// Written out as a number and not derived from the list, so it has to be changed together with it.
// It is both the highest valid code and the length of the name table and the sorted index, and
// XmlElementName uses it as its upper bound. Being inline, it can be defined in a header that
// several source files include.
inline constexpr int kXmlElementCount = 329;
// Catches a count that no longer fits the list. An entry inserted before the last one makes
// xeLineDetail 330 and stops the build until the count is raised. An entry appended after it
// leaves this check satisfied, but the name table then has 330 initialisers for 329 places and
// does not compile. When appending, raise the count and name the new last enumerator here. Two
// swapped entries go unnoticed unless the last one is involved.
static_assert(xeLineDetail == kXmlElementCount, "the last name closes the table");
// Guards the casts to 16 bits in the sorted index: a code above 65535 would wrap there and a
// lookup would return the wrong element. With 329 entries there is ample room.
static_assert(kXmlElementCount <= 0xFFFF, "element codes are context words");

// Text without blanks and control characters (bytes up to 32) at its ends.
std::string_view TrimXmlText(std::string_view Text);
// A text for the text faces, which have no music signs: the flat, sharp
// and natural that names and words write ("Clarinet in B\u266D") become b,
// # and nothing.
std::string WithoutMusicSigns(std::string_view Text);

// The element code of a name, 1-kXmlElementCount; 0 when it is not in the table.
int XmlElementCode(std::string_view Name);
// The name of a code as the table spells it; "" outside the table.
std::string_view XmlElementName(int Code);

// Note value in ticks of a note type: "whole" 512, "half" 256, "quarter"
// 128, "eighth" 64, "16th" 32, "32nd" 16, "64th" 8; anything else
// ("128th", "256th", "breve", "") 64.
int XmlNoteTypeValue(std::string_view Text);
// The same with Unknown for a name without a value in the table.
int XmlNoteTypeValue(std::string_view Text, int Unknown);

// Index 0-20 of a chord kind ("major" 0, "minor" 1, ... "minor-13th" 20);
// a kind not in the table counts as "minor" (1).
int XmlChordKind(std::string_view Text);

// Clef Kind of a clef sign: "G" 1, "F" 2, "C" 3, "TAB" 13, "percussion" 14;
// any other sign 1.
int XmlClefKind(std::string_view Text);

// Step 0-6 of a step letter C D E F G A B; any other text 0.
int XmlStep(std::string_view Text);

} // namespace nv
