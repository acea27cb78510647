// The lesson reader against a recording host: which steps a script makes,
// what they carry, how the pointer glides and when a lesson ends.
#include <gtest/gtest.h>

#include "app/tutor/LessonScript.h"

#include <cstdlib>
#include <string>
#include <vector>

namespace nv {
namespace {

// Records what the reader asks of the program; the pointer moves freely
// inside a 1000 x 800 screen.
class TRecordingHost : public TLessonHost
{
public:
  std::vector<std::string> Found;     // names looked up ("" for a cleared component)
  std::vector<TLessonStep> Performed; // click, down, up, press, type, show
  std::vector<int> Sleeps;
  std::vector<TPoint> Moves;
  TPoint At{10, 10};
  TPoint TargetAt{500, 300};
  std::string Component;
  int ActiveAfterChecks = -1; // the window step's form is active at this check
  int Checks = 0;
  int Closes = 0;
  bool Stop = false;
  std::int64_t Clock = 0;
  // A stop request once this many sleeps have passed (-1: never).
  int StopAfterSleeps = -1;

  bool StopRequested() const override { return Stop; }
  void RequestStop() override { Stop = true; }
  void Sleep(int Ms) override
  {
    Sleeps.push_back(Ms);
    Clock += Ms;
    if (StopAfterSleeps >= 0 && int(Sleeps.size()) >= StopAfterSleeps)
      Stop = true;
  }
  std::int64_t Now() override { return Clock; }
  TPoint Pointer() override { return At; }
  void SetPointer(TPoint P) override
  {
    At = {std::clamp(P.X, 0, 999), std::clamp(P.Y, 0, 799)};
    Moves.push_back(At);
  }
  void FindComponent(const std::string &Name) override
  {
    Found.push_back(Name);
    Component = Name;
  }
  void ClearComponent() override
  {
    Found.push_back("");
    Component.clear();
  }
  bool TargetPoint(const TLessonStep &, TPoint &Point) override
  {
    Point = TargetAt;
    return !Component.empty();
  }
  void Perform(const TLessonStep &Step) override { Performed.push_back(Step); }
  bool ActiveFormIs(const std::string &) override { return Checks++ == ActiveAfterChecks; }
  void CloseActiveWindow() override { ++Closes; }
};

void Play(const std::string &Script, TLessonHost &Host)
{
  int MaxLevel = 0;
  RunLessonTokens(CloseEmptyLessonElements(TokenizeTagString(Script, 0, MaxLevel)), Host);
}

TEST(LessonScript, GlidesToTheNamedControlThenClicksIt)
{
  TRecordingHost Host;
  Play("<xml><moveto time=500><control name=BBOk/></moveto><click/></xml>", Host);
  EXPECT_EQ(Host.Found, std::vector<std::string>{"BBOk"});
  // About 50 steps of about 10 ms, ending within 2 pixels of the target.
  EXPECT_GE(Host.Moves.size(), 45u);
  EXPECT_LE(Host.Moves.size(), 50u);
  EXPECT_LE(std::abs(Host.At.X - 500), 2);
  EXPECT_LE(std::abs(Host.At.Y - 300), 2);
  for (int Ms : Host.Sleeps)
    EXPECT_GE(Ms, 10);
  // Each move gets closer on both axes.
  for (std::size_t I = 1; I < Host.Moves.size(); ++I) {
    EXPECT_GE(Host.Moves[I].X, Host.Moves[I - 1].X);
    EXPECT_GE(Host.Moves[I].Y, Host.Moves[I - 1].Y);
  }
  ASSERT_EQ(Host.Performed.size(), 1u);
  EXPECT_EQ(Host.Performed[0].Action, TLessonAction::Click);
}

TEST(LessonScript, TheStepsCarryWhatTheirTagsSay)
{
  struct TCase
  {
    const char *Script;
    std::vector<int> Sleeps;
  };
  const TCase Cases[] = {
      {"<xml><wait/></xml>", {1000}},
      {"<xml><wait time=200/></xml>", {200}},
      // Quotes stay in the value: no number, the default wait.
      {"<xml><wait time=\"200\"/></xml>", {1000}},
      {"<xml><wait time=-5/></xml>", {1000}},
      {"<xml><wait time=12abc/></xml>", {1000}},
      // The context gate: a context must hold the word, with its case.
      {"<xml><wait time=50 context=\"Orlenza lesson\"/><wait time=60 context=other/>"
       "<wait time=70 context=orlenza/></xml>",
       {50}},
      // Names outside their elements count for nothing: a time at the top
      // level, an index inside a wait.
      {"<xml><time>5</time><wait index=3 time=30/></xml>", {30}},
      // Each element right inside the outermost one is one step.
      {"<xml><wait time=1/><wait time=2/><wait time=3/></xml>", {1, 2, 3}},
  };
  for (const TCase &C : Cases) {
    TRecordingHost Host;
    Play(C.Script, Host);
    EXPECT_EQ(Host.Sleeps, C.Sleeps) << C.Script;
  }
}

TEST(LessonScript, StepStateAndWhatCarriesOver)
{
  TRecordingHost Host;
  Play("<xml>"
       "<click state=modal button=right time=40 index=2/>"
       "<help>Intro</help>"
       "<type time=100>  hello  </type>"
       "<show time=300 state=\"modal stop\">First</show>"
       "<press>Esc</press>"
       "<down/>"
       "</xml>",
       Host);
  ASSERT_EQ(Host.Performed.size(), 5u);
  const TLessonStep &Click = Host.Performed[0];
  EXPECT_EQ(Click.Action, TLessonAction::Click);
  EXPECT_TRUE(Click.Modal);
  EXPECT_FALSE(Click.Stop);
  EXPECT_EQ(Click.ButtonText, "right");
  EXPECT_EQ(Click.Time, 40);
  EXPECT_EQ(Click.Index, 2);
  const TLessonStep &Type = Host.Performed[1];
  EXPECT_EQ(Type.Action, TLessonAction::Type);
  EXPECT_EQ(Type.TypeText, "hello");
  EXPECT_EQ(Type.HelpPage, "Intro");
  EXPECT_EQ(Type.Index, -1); // reset after the click
  EXPECT_EQ(Type.ButtonText, "");
  EXPECT_FALSE(Type.Modal);
  const TLessonStep &Show = Host.Performed[2];
  EXPECT_EQ(Show.Action, TLessonAction::Show);
  EXPECT_EQ(Show.Topic, "First");
  EXPECT_EQ(Show.HelpPage, "Intro"); // the page name carries over
  EXPECT_TRUE(Show.Modal);
  EXPECT_TRUE(Show.Stop);
  EXPECT_EQ(Show.Time, 300);
  EXPECT_EQ(Host.Performed[3].TypeText, "Esc");
  // The key or text of the latest step carries over too.
  EXPECT_EQ(Host.Performed[4].Action, TLessonAction::Down);
  EXPECT_EQ(Host.Performed[4].TypeText, "Esc");
  EXPECT_EQ(Host.Performed[4].Time, 0);
}

TEST(LessonScript, TargetsAndTheirNames)
{
  TRecordingHost Host;
  Play("<xml>"
       // A window part's name is its button text and finds no component.
       "<moveto><button name=Close/></moveto>"
       // A dotted name asks for another form, which lessons cannot reach.
       "<moveto><control name=FOther.BBOk/></moveto>"
       "<moveto time=0><control name=LBItems index=3 x=4 y=-2/></moveto>"
       "<moveto time=0><offset x=7 y=9/></moveto>"
       "<moveto time=0><position/></moveto>"
       "</xml>",
       Host);
  EXPECT_EQ(Host.Found, (std::vector<std::string>{"", "", "LBItems"}));
  // The control target jumps (time 0), the offset adds to where it is; the
  // window part and the position move nothing.
  ASSERT_EQ(Host.Moves.size(), 2u);
  EXPECT_EQ(Host.Moves[0], (TPoint{500, 300}));
  EXPECT_EQ(Host.Moves[1], (TPoint{507, 309}));
}

TEST(LessonScript, PointerMotion)
{
  // One step of the glide: a share of the way, rounded toward zero.
  EXPECT_EQ(NextPointerStep({0, 0}, {100, -100}, 3), (TPoint{33, -33}));
  EXPECT_EQ(NextPointerStep({10, 10}, {0, 0}, 1), (TPoint{0, 0}));
  EXPECT_EQ(NextPointerStep({10, 10}, {12, 10}, 4), (TPoint{10, 10}));

  TRecordingHost Host;
  EXPECT_EQ(GlidePointer(Host, {400, 400}, 0), 1); // time 0: a jump
  EXPECT_EQ(Host.At, (TPoint{400, 400}));
  EXPECT_TRUE(Host.Sleeps.empty());

  // A target off the screen: the pointer stops at the edge and the glide
  // ends once a last step cannot move it.
  TRecordingHost Off;
  const int Steps = GlidePointer(Off, {5000, 400}, 100);
  EXPECT_EQ(Off.At.X, 999);
  EXPECT_LE(Steps, 12);

  // A stop request ends a glide at once.
  TRecordingHost Stopped;
  Stopped.StopAfterSleeps = 3;
  EXPECT_EQ(GlidePointer(Stopped, {900, 700}, 1000), 3);
}

TEST(LessonScript, WindowOkAndExitSteps)
{
  TRecordingHost Host;
  Host.ActiveAfterChecks = 2;
  Play("<xml><window>FImportMidi</window><ok/><exit/><wait time=5/></xml>", Host);
  EXPECT_EQ(Host.Checks, 3);
  // The wait whose name was read with the exit is the pending step: it still
  // runs, without the time read after the stop (a real lesson's sleep ends
  // at once once stopped).
  EXPECT_EQ(Host.Sleeps, (std::vector<int>{100, 100, 1000}));
  EXPECT_EQ(Host.Closes, 1);
  EXPECT_TRUE(Host.Stop);

  // A form that never comes: 101 checks, 100 ms apart.
  TRecordingHost Never;
  Play("<xml><window>FNone</window></xml>", Never);
  EXPECT_EQ(Never.Checks, kWindowChecks);
  EXPECT_EQ(int(Never.Sleeps.size()), kWindowChecks - 1);
}

TEST(LessonScript, AStopEndsTheLessonAfterItsPendingStep)
{
  TRecordingHost Host;
  Host.StopAfterSleeps = 1;
  Play("<xml><wait time=10/><click/><wait time=20/></xml>", Host);
  // The wait asked for the stop while the click was being read: the click
  // is still carried out, nothing after it.
  EXPECT_EQ(Host.Sleeps, std::vector<int>{10});
  EXPECT_EQ(Host.Performed.size(), 1u);
}

TEST(LessonScript, DeepOrDamagedScriptsEndQuietly)
{
  std::string Deep = "<xml><wait time=7/>";
  for (int I = 0; I < 5000; ++I)
    Deep += "<moveto><control name=X>";
  TRecordingHost Host;
  Play(Deep, Host);
  EXPECT_EQ(Host.Sleeps, std::vector<int>{7});

  for (const char *Damaged : {"", "no tags at all", "<", "<xml", "</xml></xml><wait/>",
                              "<xml><moveto time=99999999999999><control name=/></moveto>"}) {
    TRecordingHost Any;
    Play(Damaged, Any);
    EXPECT_TRUE(Any.Performed.empty()) << Damaged;
  }
}

TEST(LessonScript, LessonNames)
{
  for (const char *Plain : {"Intro", "First steps", "lesson.2"})
    EXPECT_TRUE(IsPlainLessonName(Plain)) << Plain;
  for (const char *Leaving : {"", "..\\Secret", "../x", "a/b", ".hidden", "C:\\x"})
    EXPECT_FALSE(IsPlainLessonName(Leaving)) << Leaving;
  EXPECT_EQ(LessonWordIndex("MoveTo"), lwMoveTo);
  EXPECT_EQ(LessonWordIndex("scroll"), lwScroll);
  EXPECT_EQ(LessonWordIndex("teacher"), lwNone);
}

} // namespace
} // namespace nv
