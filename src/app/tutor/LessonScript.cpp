// The lesson reader: the keyword table, the walk over the tokens and the
// steps it carries out.
#include "app/tutor/LessonScript.h"

#include <array>
#include <charconv>
#include <cstdlib>
#include <span>
#include <vector>

#include "platform/rtl/TextCase.h"

namespace nv {

namespace {

// The order must match TLessonWord from lwXml on, since a word's number is its place here counted
// from 1: "control" stands ninth and lwControl is 9.
constexpr std::array<const char *, lwCount> LessonWords = {
    "xml",     "name",   "time",        "x",     "y",     "index",  "button",   "moveto",
    "control", "click",  "doubleclick", "down",  "up",    "type",   "press",    "help",
    "show",    "wait",   "window",      "state", "n",     "offset", "position", "createnew",
    "measure", "dole",   "height",      "page",  "piece", "part",   "staff",    "string",
    "fret",    "octave", "note",        "tone",  "rule",  "kind",   "tmpfile",  "ok",
    "context", "exit",   "scroll"};

// The keywords one of which must stand at a lower level for a name to count
// (empty: it counts anywhere).
std::span<const int> InsideOf(int Word)
{
  // These arrays are static because the returned spans still point at them after the function has
  // ended.
  static constexpr int Target[] = {lwControl, lwButton};
  static constexpr int Timed[] = {lwMoveTo, lwClick, lwDown, lwUp, lwShow, lwType, lwWait};
  static constexpr int Shifted[] = {lwOffset, lwControl};
  static constexpr int Indexed[] = {lwControl, lwClick};
  static constexpr int Buttons[] = {lwControl, lwClick, lwMoveTo};
  static constexpr int Move[] = {lwMoveTo};
  static constexpr int Stated[] = {lwClick, lwShow};
  static constexpr int Control[] = {lwControl};
  static constexpr int Created[] = {lwCreateNew};
  switch (Word) {
  case lwName:
    return Target;
  case lwTime:
    return Timed;
  case lwX:
  case lwY:
    return Shifted;
  case lwIndex:
    return Indexed;
  case lwButton:
    return Buttons;
  case lwControl:
  case lwOffset:
  case lwPosition:
    return Move;
  case lwState:
    return Stated;
  case lwMeasure:
  case lwDole:
  case lwHeight:
  case lwPage:
  case lwPiece:
  case lwPart:
  case lwStaff:
  case lwRule:
  case lwScroll:
    return Control;
  case lwKind:
    return Created;
  default:
    return {};
  }
}

// The keyword stored at the nearest level below Level that is one of Words;
// lwNone when none is.
int FindEnclosingKeyword(const std::vector<int> &Levels, int Level, std::span<const int> Words)
{
  // The search begins one level below the word's own and goes down to 0, so the innermost match
  // wins. The order inside Words does not matter, as a level holds a single keyword.
  for (int L = Level - 1; L >= 0; --L)
    for (int W : Words)
      if (Levels[L] == W)
        return W;
  return lwNone;
}

} // namespace

int LessonNumber(const std::string &Text)
{
  // from_chars skips no blanks and accepts no plus sign, so both are passed over first.
  std::size_t I = 0;
  while (I < Text.size() && (Text[I] == ' ' || Text[I] == '\t'))
    ++I;
  if (I < Text.size() && Text[I] == '+')
    ++I;
  int Value = 0;
  const char *End = Text.data() + Text.size();
  auto [Ptr, Ec] = std::from_chars(Text.data() + I, End, Value);
  // The number must reach the end of the text: "+20" gives 20, while "20px" or "20" with a blank
  // after it gives 0, as does a number too large for int.
  return Ec == std::errc() && Ptr == End ? Value : 0;
}

bool IsPlainLessonName(std::string_view Name)
{
  // A zero byte is refused because a C string made from the name would end there. A dot further
  // in, as in "a.b", is allowed.
  return !Name.empty() && Name.front() != '.' && Name.find('/') == std::string_view::npos &&
         Name.find('\\') == std::string_view::npos && Name.find('\0') == std::string_view::npos;
}

namespace {

bool HasDot(const std::string &Name)
{
  return Name.find('.') != std::string::npos;
}

// Walks one script: the keyword of each level and the step being filled.
class TLessonWalk
{
public:
  // One entry per level. Run caps the level at kMaxTagLevel before it is used as an index, which
  // keeps it inside the vector.
  explicit TLessonWalk(TLessonHost &Host) : FHost(Host), FLevels(kMaxTagLevel + 2, lwNone) {}

  void Run(const TTagTokens &Tokens)
  {
    int Previous = 0;
    for (const TTagToken &T : Tokens) {
      if (FHost.StopRequested())
        break;
      const int Level = std::min<int>(T.Level, kMaxTagLevel);
      // A token at level 0 or 1 that is no deeper than the one before it ends the step. With
      // levels 0, 1, 2, 1 the second 1 does so, as 1 <= 2. A first token at level 0 passes the
      // test too, but the step is still empty then and has no effect.
      if (Level <= Previous && Level <= 1)
        FinishStep();
      Previous = Level;
      if (T.Kind == tkStartTag || T.Kind == tkAttribute || T.Kind == tkEmptyTag)
        Name(T.Text, Level);
      else if (T.Kind == tkText)
        Value(T.Text, Level);
    }
    // No later token closes the last step, so it is carried out here.
    FinishStep();
  }

private:
  void FinishStep()
  {
    PerformLessonStep(FStep, FHost);
    FStep.Reset();
  }

  void Name(const std::string &Text, int Level)
  {
    const int Word = LessonWordIndex(TrimBlanks(Text));
    const std::span<const int> Inside = InsideOf(Word);
    int Enclosing = lwNone;
    if (!Inside.empty()) {
      Enclosing = FindEnclosingKeyword(FLevels, Level, Inside);
      if (Enclosing == lwNone)
        return;
    }
    // An unknown word has number 0 and no condition, so it gets here as well and puts lwNone in
    // place of the level's former keyword. A text inside it then falls through to the levels
    // below.
    FLevels[Level] = Word;
    TLessonStep &S = FStep;
    switch (Word) {
    // The nearest enclosing word decides. In a control inside a moveto the control is found first,
    // and the target kind stays ltkControl.
    case lwButton:
      if (Enclosing == lwMoveTo)
        S.TargetKind = ltkWindowPart;
      break;
    case lwMoveTo:
      S.Action = TLessonAction::Move;
      break;
    case lwControl:
      S.TargetKind = ltkControl;
      break;
    case lwOffset:
      S.TargetKind = ltkOffset;
      break;
    case lwPosition:
      S.TargetKind = ltkPosition;
      break;
    case lwClick:
      S.Action = TLessonAction::Click;
      break;
    case lwDoubleClick:
      S.Action = TLessonAction::DoubleClick;
      break;
    case lwDown:
      S.Action = TLessonAction::Down;
      break;
    case lwUp:
      S.Action = TLessonAction::Up;
      break;
    case lwType:
      S.Action = TLessonAction::Type;
      break;
    case lwPress:
      S.Action = TLessonAction::Press;
      break;
    case lwShow:
      S.Action = TLessonAction::Show;
      break;
    case lwWait:
      S.Action = TLessonAction::Wait;
      break;
    case lwWindow:
      S.Action = TLessonAction::Window;
      break;
    case lwN:
      S.Action = TLessonAction::N;
      break;
    case lwCreateNew:
      S.Action = TLessonAction::CreateNew;
      break;
    case lwOk:
      S.Action = TLessonAction::Ok;
      break;
    case lwExit:
      S.Action = TLessonAction::Exit;
      break;
    // The other words only carry a value, which Take reads when the text arrives.
    default:
      break;
    }
  }

  // Takes the value for the keyword; answers whether the walk goes on.
  bool Take(int Word, const std::string &Text)
  {
    TLessonStep &S = FStep;
    switch (Word) {
    case lwName:
      TargetName(TrimBlanks(Text));
      return false;
    case lwTime:
      S.Time = LessonNumber(Text);
      return false;
    case lwX:
      S.X = LessonNumber(Text);
      return false;
    case lwY:
      S.Y = LessonNumber(Text);
      return false;
    case lwIndex:
      S.Index = LessonNumber(Text);
      return false;
    case lwButton:
      S.ButtonText = TrimBlanks(Text);
      return false;
    case lwType:
      S.TypeText = TrimBlanks(Text);
      return false;
    // Shares its field with type, so the one read last replaces the other; Action tells the host
    // which was meant.
    case lwPress:
      S.TypeText = TrimBlanks(Text);
      return false;
    case lwHelp:
      S.HelpPage = TrimBlanks(Text);
      return false;
    case lwShow:
    case lwWindow:
    case lwCreateNew:
      S.Topic = TrimBlanks(Text);
      return false;
    // ContainsText looks for a part of the text, so one value can set both flags. A value with
    // neither word clears both.
    case lwState:
      S.Modal = ContainsText(Text, "modal");
      S.Stop = ContainsText(Text, "stop");
      return false;
    case lwMeasure:
      S.Measure = LessonNumber(Text);
      return false;
    case lwDole:
      S.Dole = LessonNumber(Text);
      return false;
    case lwHeight:
      S.Height = LessonNumber(Text);
      return false;
    // Kept as written, blanks included, unlike the other stored texts.
    case lwPage:
      S.PageText = Text;
      return false;
    case lwPiece:
      S.Piece = LessonNumber(Text);
      return false;
    case lwPart:
      S.Part = LessonNumber(Text);
      return false;
    case lwStaff:
      S.Staff = LessonNumber(Text);
      return false;
    case lwString:
      S.String = LessonNumber(Text);
      return false;
    case lwFret:
      S.Fret = LessonNumber(Text);
      return false;
    case lwOctave:
      S.Octave = LessonNumber(Text);
      return false;
    case lwNote:
      S.Note = LessonNumber(Text);
      return false;
    case lwTone:
      S.Tone = LessonNumber(Text);
      return false;
    case lwRule:
      S.Rule = TrimBlanks(Text);
      return false;
    // The comparison respects case. Any other value leaves Kind as it was, which is ldkNormal
    // unless an earlier kind in the same step changed it.
    case lwKind: {
      const std::string K = TrimBlanks(Text);
      if (K == "normal")
        S.Kind = ldkNormal;
      else if (K == "drum")
        S.Kind = ldkDrum;
      else if (K == "tabulature")
        S.Kind = ldkTabulature;
      return false;
    }
    // This word, context and scroll take the text and still pass it on to the levels below: the
    // text of a context inside a show also becomes the Topic.
    case lwTmpFile:
      S.TmpFile = TrimBlanks(Text);
      return true;
    case lwContext:
      S.Context = TrimBlanks(Text);
      return true;
    case lwScroll:
      S.Scroll = TrimBlanks(Text);
      return true;
    default: // no value entry: the walk goes on
      return true;
    }
  }

  void Value(const std::string &Text, int Level)
  {
    // Offers the text to the innermost keyword first and goes outward until one keeps it. With
    // wait at level 1 and time at level 2, the text "200" at level 3 sets Time to 200 and never
    // reaches wait.
    for (int L = Level - 1; L >= 0; --L)
      if (!Take(FLevels[L], Text))
        return;
  }

  // A window part's undotted name is the button text; a dotted name names a
  // form of its own, which lessons cannot reach.
  void TargetName(const std::string &Name)
  {
    if (HasDot(Name)) {
      FHost.ClearComponent();
      return;
    }
    // TargetKind is read at this moment, so the button must come before its name in the script. A
    // button directly inside a click does not set this kind, and its name goes on to
    // FindComponent.
    if (FStep.TargetKind == ltkWindowPart) {
      FStep.ButtonText = Name;
      FHost.ClearComponent();
      return;
    }
    FHost.FindComponent(Name);
  }

  TLessonHost &FHost;
  std::vector<int> FLevels;
  TLessonStep FStep;
};

} // namespace

int LessonWordIndex(std::string_view Word)
{
  return TagIndex(Word, LessonWords);
}

void TLessonStep::Reset()
{
  // The other fields take their defaults, such as Index -1 and Octave 5. A field added to the step
  // is therefore reset too, unless it is moved across here.
  TLessonStep Fresh;
  Fresh.HelpPage = std::move(HelpPage);
  Fresh.TypeText = std::move(TypeText);
  Fresh.TmpFile = std::move(TmpFile);
  *this = std::move(Fresh);
}

TPoint NextPointerStep(TPoint Pointer, TPoint Target, int N)
{
  // Keeps the division below from dividing by zero; with N at 1 the step lands exactly on Target.
  if (N < 1)
    N = 1;
  // The lost fractions are made up by later steps, as each one divides the distance still left.
  // From 0 to 100 with N = 3, 2, 1 the pointer goes to 33, then 33 + 67 / 2 = 66, then 100.
  return {Pointer.X + (Target.X - Pointer.X) / N, Pointer.Y + (Target.Y - Pointer.Y) / N};
}

int GlidePointer(TLessonHost &Host, TPoint Target, int Time)
{
  if (Time < 1) {
    Host.SetPointer(Target);
    return 1;
  }
  // A Time of 200 gives N = 20. N counts down below, so the shares of the remaining distance grow
  // and the glide stays even.
  int N = Time / 10;
  int Steps = 0;
  while (!Host.StopRequested()) {
    // The position is read back from the host each time, so a move that the screen cut short is
    // allowed for in the next step.
    const TPoint P = Host.Pointer();
    if (std::abs(Target.X - P.X) <= 2 && std::abs(Target.Y - P.Y) <= 2)
      break;
    const std::int64_t Begin = Host.Now();
    Host.SetPointer(NextPointerStep(P, Target, N));
    ++Steps;
    const TPoint Moved = Host.Pointer();
    Host.Sleep(int(10 + (Host.Now() - Begin)));
    // An unmoved pointer proves nothing while N is larger: a distance of 5 with N = 20 rounds to a
    // step of 0. Only at N = 1, when the whole distance was asked for, does it mean that the
    // pointer is stuck.
    if (Moved == P && N == 1)
      break; // the pointer cannot get any closer
    if (N > 1)
      --N;
  }
  return Steps;
}

void PerformLessonStep(const TLessonStep &Step, TLessonHost &Host)
{
  // An empty context puts no condition on the step. The word is matched with its case.
  if (!Step.Context.empty() && Step.Context.find("Orlenza") == std::string::npos)
    return;
  switch (Step.Action) {
  // Only a control or an offset moves the pointer; other target kinds do nothing. An offset counts
  // from where the pointer stands when the step is carried out, not when it is read.
  case TLessonAction::Move: {
    TPoint Target;
    if (Step.TargetKind == ltkControl) {
      if (Host.TargetPoint(Step, Target))
        GlidePointer(Host, Target, Step.Time);
    } else if (Step.TargetKind == ltkOffset) {
      const TPoint P = Host.Pointer();
      GlidePointer(Host, {P.X + Step.X, P.Y + Step.Y}, Step.Time);
    }
    break;
  }
  case TLessonAction::Click:
  case TLessonAction::Down:
  case TLessonAction::Up:
  case TLessonAction::Press:
  case TLessonAction::Type:
  case TLessonAction::Show:
    Host.Perform(Step);
    break;
  case TLessonAction::Wait:
    // A wait with no time, or with one that LessonNumber cannot read, has Time 0 and gets the
    // default.
    Host.Sleep(Step.Time < 1 ? kDefaultWaitMs : Step.Time);
    break;
  case TLessonAction::Window:
    // 101 checks have 100 sleeps of 100 ms between them, so the sleeps add up to 10 seconds at
    // most. The lesson then goes on whether the window came or not.
    for (int I = 0; I < kWindowChecks && !Host.StopRequested(); ++I) {
      if (Host.ActiveFormIs(Step.Topic))
        break;
      if (I + 1 < kWindowChecks)
        Host.Sleep(kWindowCheckMs);
    }
    break;
  case TLessonAction::Ok:
    Host.CloseActiveWindow();
    break;
  case TLessonAction::Exit:
    Host.RequestStop();
    break;
  // The walk reads these actions, but they have no effect here.
  case TLessonAction::CreateNew:
  case TLessonAction::DoubleClick:
  case TLessonAction::N:
  case TLessonAction::None:
    break;
  }
}

TTagTokens CloseEmptyLessonElements(TTagTokens Tokens)
{
  TTagTokens Out;
  Out.reserve(Tokens.size());
  int Closed = 0;
  for (std::size_t I = 0; I < Tokens.size(); ++I) {
    TTagToken T = std::move(Tokens[I]);
    // Closed counts the marks found so far. After one mark a tag at level 2 becomes level 1, where
    // Run can see that a new step begins. The count is raised after this line, so the token with
    // the mark is not lowered by its own mark.
    T.Level = std::uint16_t(std::max(0, int(T.Level) - Closed));
    // Only a value or attribute right at the end of its tag: the next token
    // is no attribute of the same tag.
    const bool TagEnds = I + 1 == Tokens.size() || Tokens[I + 1].Kind != tkAttribute;
    // A lone "/" attribute is only the mark, so the token is dropped whole.
    if (T.Kind == tkAttribute && T.Text == "/" && TagEnds) {
      ++Closed;
      continue;
    }
    // Tokens[I - 1] has been moved from, so only its Kind may be read, not its Text. A value that
    // is just "/" is left alone.
    if (T.Kind == tkText && I > 0 && Tokens[I - 1].Kind == tkAttribute && TagEnds &&
        T.Text.size() > 1 && T.Text.back() == '/') {
      // "200/" becomes "200"; with the slash LessonNumber would answer 0.
      T.Text.pop_back();
      ++Closed;
    }
    Out.push_back(std::move(T));
  }
  return Out;
}

void RunLessonTokens(const TTagTokens &Tokens, TLessonHost &Host)
{
  // Each call gets a new walk, so neither keywords nor the texts kept between steps pass from one
  // lesson to the next.
  TLessonWalk(Host).Run(Tokens);
}

} // namespace nv
