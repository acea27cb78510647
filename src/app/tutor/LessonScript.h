// Lesson scripts: tagged text whose elements right inside the outermost one
// are the steps of a lesson (move the pointer to a target, click, type, show
// an explanation page, wait, ...). The reader walks the tokens, fills one
// step at a time and hands it to PerformLessonStep when the next one begins.
// It knows nothing of windows: whatever touches the user interface goes
// through a TLessonHost, so the reader runs the same against the program's
// forms and against a test's recording host.
#pragma once

#include "components/help/TagText.h"
#include "platform/graphics/GraphicsTypes.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace nv {

// The lesson keywords, numbered as the scripts' table has them.
enum TLessonWord : int
{
  lwNone = 0,
  lwXml,
  lwName,
  lwTime,
  lwX,
  lwY,
  lwIndex,
  lwButton,
  lwMoveTo,
  lwControl,
  lwClick,
  lwDoubleClick,
  lwDown,
  lwUp,
  lwType,
  lwPress,
  lwHelp,
  lwShow,
  lwWait,
  lwWindow,
  lwState,
  lwN,
  lwOffset,
  lwPosition,
  lwCreateNew,
  lwMeasure,
  lwDole,
  lwHeight,
  lwPage,
  lwPiece,
  lwPart,
  lwStaff,
  lwString,
  lwFret,
  lwOctave,
  lwNote,
  lwTone,
  lwRule,
  lwKind,
  lwTmpFile,
  lwOk,
  lwContext,
  lwExit,
  lwScroll,
  lwCount = lwScroll
};

// The keyword's number without regard to case; 0 for any other word.
int LessonWordIndex(std::string_view Word);
// A value's text as a whole number; 0 for anything else (a quoted number too).
int LessonNumber(const std::string &Text);
// Whether a lesson or page name stays inside the lessons' folder: not empty,
// no folder delimiters, no leading ".".
bool IsPlainLessonName(std::string_view Name);

enum class TLessonAction : std::uint8_t
{
  None,
  Move,
  Click,
  DoubleClick,
  Down,
  Up,
  Press,
  Type,
  Show,
  Wait,
  Window,
  CreateNew,
  Ok,
  Exit,
  N
};

enum TLessonTargetKind : int
{
  ltkNone = 0,
  ltkWindowPart = 7,
  ltkControl = 9,
  ltkOffset = 22,
  ltkPosition = 23
};

enum TLessonDocumentKind : int
{
  ldkNormal = 0,
  ldkDrum = 10,
  ldkTabulature = 20
};

// One step as the script describes it. Reset after every step, except the
// page name, the text to type and the temporary-file text, which carry over.
struct TLessonStep
{
  TLessonAction Action = TLessonAction::None;
  int TargetKind = ltkNone;
  int X = 0, Y = 0;
  int Index = -1;
  int Piece = 0, Part = 0, Staff = 0, Measure = 0, Dole = 0, Height = 0;
  std::string PageText;
  int String = 0, Fret = 0, Octave = 5, Note = 0, Tone = 0;
  std::string Rule, Context, Scroll;
  std::string ButtonText;
  int Kind = ldkNormal;
  bool Modal = false, Stop = false;
  int Time = 0;
  // The explanation topic, the window to wait for or the new document's name.
  std::string Topic;
  // Kept from step to step.
  std::string HelpPage, TypeText, TmpFile;

  // Back to the defaults, keeping what carries over.
  void Reset();
};

// What a lesson does to the program. Every call comes from the lesson's own
// thread; the host carries out on the main thread whatever reads or drives
// the windows. The host keeps the step's component: the target that the
// latest name found, which click, down, up, press and type act on.
class TLessonHost
{
public:
  virtual ~TLessonHost() = default;

  virtual bool StopRequested() const = 0;
  virtual void RequestStop() = 0;
  // Sleeps, ending early when a stop is requested.
  virtual void Sleep(int Ms) = 0;
  // Milliseconds of a steady clock.
  virtual std::int64_t Now() = 0;

  // Where the lesson's pointer is, in screen pixels, and moving it there
  // (a point the screen cannot hold leaves it at the nearest one).
  virtual TPoint Pointer() = 0;
  virtual void SetPointer(TPoint P) = 0;

  // A target name was read: it becomes the component (none when it finds
  // nothing).
  virtual void FindComponent(const std::string &Name) = 0;
  // Forgets the component.
  virtual void ClearComponent() = 0;
  // The screen point of the component for a move step; false when there is
  // none, or it is not visible, or it has no point for the step.
  virtual bool TargetPoint(const TLessonStep &Step, TPoint &Point) = 0;
  // Click, down, up, press, type (on the component) and show.
  virtual void Perform(const TLessonStep &Step) = 0;
  // Whether the active form of the program has this name, without regard
  // to case.
  virtual bool ActiveFormIs(const std::string &Name) = 0;
  // Asks the program's active dialog to close.
  virtual void CloseActiveWindow() = 0;
};

// The pointer's next position on its way to Target with N steps left:
// (Target - Pointer) / N on each axis, rounded toward zero.
TPoint NextPointerStep(TPoint Pointer, TPoint Target, int N);
// Glides the host's pointer to Target in Time / 10 steps of about 10 ms (a
// jump for Time below 1); stops within 2 pixels of it, when the pointer
// cannot get closer, or at a stop request. Answers the number of steps.
int GlidePointer(TLessonHost &Host, TPoint Target, int Time);

// Carries out one step (a step whose context lacks the word "Orlenza" does
// nothing).
void PerformLessonStep(const TLessonStep &Step, TLessonHost &Host);

// Lessons write "/" right before a tag's ">" also after its attributes
// (<wait time=200/>), where the tokenizer keeps it in the last value (or as
// an attribute "/") and leaves the element open: the mark is taken off and
// everything after it drops the level it would otherwise keep.
TTagTokens CloseEmptyLessonElements(TTagTokens Tokens);

// Plays the lesson of these tokens (after CloseEmptyLessonElements) to its
// end or a stop request; the step pending then is still carried out.
void RunLessonTokens(const TTagTokens &Tokens, TLessonHost &Host);

// The wait of a wait step, and the checks of a window step.
inline constexpr int kDefaultWaitMs = 1000;
inline constexpr int kWindowChecks = 101;
inline constexpr int kWindowCheckMs = 100;

} // namespace nv
