/*
 * Drives the help viewer with mouse input on a shown form and checks its page, history, scrolling
 * and layout. The fixture writes a container of three linked topics and attaches handlers that
 * record events, but leaves the viewer empty, so each test loads a file itself. Clicks find the
 * box of a piece of text, turn its document position into a view position and send the mouse
 * there. What the page shows is then read back from the list of boxes or of nodes.
 */
#include <gtest/gtest.h>

#include "components/help/KaXMLHelp.h"
#include "platform/gui/Application.h"
#include "platform/gui/Forms.h"
#include "platform/gui/Input.h"
#include "platform/rtl/CodePages.h"
#include "support/HelpFileWriter.h"
#include "support/TempDir.h"

#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace nv::test {
namespace {

class HelpViewer : public ::testing::Test
{
protected:
  void SetUp() override
  {
    THelpFileWriter W;
    // Home is also first in the order of names, so it opens when no topic is asked for. The fold
    // sets its captions by attributes: More when closed, Less when open.
    W.AddTopic("Home", "<xml><text>Welcome. Read <href url=http://example.org/>web</href> or "
                       "<gref url=Second>second</gref></text>"
                       "<more open=More close=Less><text>hidden one</text><text>hidden two</text>"
                       "</more><text>after</text></xml>");
    W.AddTopic("Second", "<xml><text>Second page <gref url=Third>third</gref></text></xml>");
    W.AddTopic("Third", "<xml><text>Third page</text></xml>");
    File = Dir / "help.xcf";
    W.SaveToFile(File);
    Form = std::make_unique<TForm>(nullptr);
    Form->SetBounds(0, 0, 400, 300);
    Help = new TKaXMLHelp(Form.get());
    Help->SetParent(Form.get());
    Help->SetBounds(10, 10, 300, 200);
    Help->SetColor(clWhite);
    // Attached before a file is loaded, so the first page is counted too.
    Help->OnHistory = [this](TObject *) { ++HistoryEvents; };
    Help->OnClickRef = [this](TObject *, const std::string &Ref) { Refs.push_back(Ref); };
    Form->Show();
    Application().ProcessMessages();
  }

  // Returns the first box with exactly this text, or null. The pointer leads into the viewer's own
  // list, so look the box up again after anything that lays the page out anew.
  const THelpBox *Box(const std::string &Piece) const
  {
    for (const THelpBox &B : Help->Boxes())
      if (B.Piece == Piece)
        return &B;
    return nullptr;
  }

  // Joins the texts in the order of the boxes and passes over boxes without text. Long text may be
  // split where it wraps, so tests search for a single word such as "Welcome." rather than compare
  // a whole sentence.
  std::string Pieces() const
  {
    std::string S;
    for (const THelpBox &B : Help->Boxes())
      if (!B.Piece.empty())
        S += (S.empty() ? "" : "|") + B.Piece;
    return S;
  }

  // Gives the centre in the viewer's own coordinates, by taking the scroll position off the
  // document position.
  TPoint Centre(const std::string &Piece) const
  {
    const THelpBox *B = Box(Piece);
    // ASSERT cannot be used in a function that returns a value, so a missing piece is reported
    // here and the point (0, 0) is returned.
    EXPECT_TRUE(B) << Piece;
    if (!B)
      return {};
    const TPoint S = Help->ScrollPos();
    return TPoint{(B->Rect.Left + B->Rect.Right) / 2 - S.X,
                  (B->Rect.Top + B->Rect.Bottom) / 2 - S.Y};
  }

  // Does not scroll first, so the centre of the piece has to be in view already.
  void Click(const std::string &Piece)
  {
    const TPoint P = Centre(Piece);
    SendClick(*Help, P.X, P.Y);
  }

  TempDir Dir;
  std::string File;
  // Declared after Dir, so the form and the viewer on it go before the temporary folder does.
  std::unique_ptr<TForm> Form;
  TKaXMLHelp *Help = nullptr;
  int HistoryEvents = 0;
  std::vector<std::string> Refs;
};

TEST_F(HelpViewer, TopicLinksWalkTheHistoryBackAndForward)
{
  Help->SetFileName(File);
  EXPECT_TRUE(Help->ContainerMode());
  // Positions count from 1, and loading the file makes the first entry.
  EXPECT_EQ(Help->HistoryPosition(), 1);
  EXPECT_EQ(HistoryEvents, 1);
  Help->Back(); // nothing before the first page
  EXPECT_EQ(Help->HistoryPosition(), 1);
  EXPECT_NE(Pieces().find("Welcome."), std::string::npos);

  Click("second");
  EXPECT_EQ(Help->Topics(), std::vector<std::string>{"Second"});
  EXPECT_EQ(Pieces(), "Second page|third");
  Click("third");
  EXPECT_EQ(Pieces(), "Third page");
  EXPECT_EQ(Help->HistoryPosition(), 3);
  EXPECT_EQ(Help->HistoryCount(), 3);

  Help->Back();
  EXPECT_EQ(Pieces(), "Second page|third");
  EXPECT_EQ(Help->HistoryPosition(), 2);
  Help->Back();
  EXPECT_NE(Pieces().find("Welcome."), std::string::npos);
  Help->Back();
  EXPECT_EQ(Help->HistoryPosition(), 1);
  Help->Forward();
  EXPECT_EQ(Pieces(), "Second page|third");
  Help->Forward();
  Help->Forward(); // nothing after the last page
  EXPECT_EQ(Pieces(), "Third page");
  EXPECT_EQ(Help->HistoryPosition(), 3);

  // A new link from the middle of the history drops what came after it.
  Help->Back();
  Help->Back();
  const int Before = HistoryEvents;
  Click("second");
  // The history stood at page 1 of 3. The link makes Second entry 2 and the old Third is dropped,
  // so the count falls from 3 to 2.
  EXPECT_EQ(Help->HistoryPosition(), 2);
  EXPECT_EQ(Help->HistoryCount(), 2);
  EXPECT_EQ(HistoryEvents - Before, 2); // the new entry, then one dropped
  // The same file again changes nothing.
  Help->SetFileName(File);
  // Naming the file that is already open must not add an entry.
  EXPECT_EQ(Help->HistoryCount(), 2);
  // Links between topics are followed inside the viewer and do not reach OnClickRef.
  EXPECT_TRUE(Refs.empty());
}

TEST_F(HelpViewer, WebLinksAreReportedNotFollowed)
{
  Help->SetFileName(File);
  Click("web");
  EXPECT_EQ(Refs, std::vector<std::string>{"http://example.org/"});
  // The page and the history stay as they were; opening the address is left to the handler.
  EXPECT_EQ(Help->HistoryPosition(), 1);
  EXPECT_NE(Pieces().find("Welcome."), std::string::npos);
  // A press takes the focus.
  EXPECT_TRUE(Help->Focused());
  // The hand over links and folds, the arrow elsewhere.
  const TPoint Link = Centre("web");
  SendMouseMove(*Help, {}, Link.X, Link.Y);
  EXPECT_EQ(Help->Cursor(), crHandPoint);
  // A point near the lower right corner of the 300 by 200 viewer, away from the short text at the
  // top.
  SendMouseMove(*Help, {}, 290, 190);
  EXPECT_EQ(Help->Cursor(), crDefault);
}

TEST_F(HelpViewer, FoldsOpenIntoViewAndTheWheelScrolls)
{
  // A height of 60 makes the opened page taller than the view; otherwise there would be nothing to
  // scroll.
  Help->SetBounds(10, 10, 300, 60);
  Help->SetFileName(File);
  EXPECT_FALSE(Box("hidden one"));
  const int Closed = Help->DocumentHeight();
  Click("More");
  ASSERT_TRUE(Box("Less"));
  ASSERT_TRUE(Box("hidden two"));
  EXPECT_GT(Help->DocumentHeight(), Closed);
  // The opened content's bottom is in view.
  EXPECT_GE(Help->ScrollPos().Y + Help->ClientHeight(), Box("hidden two")->Rect.Bottom);

  // Wheel: one notch up from the top stays at the top; down is clamped.
  SendMouseWheel(*Help, -120, {}, 10, 10);
  // A negative delta scrolls down, and the furthest position is the document height less the
  // client height.
  EXPECT_EQ(Help->ScrollPos().Y, Help->DocumentHeight() - Help->ClientHeight());
  // Three notches up are enough to get back to the top, and any surplus is cut off at 0.
  for (int I = 0; I < 3; ++I)
    SendMouseWheel(*Help, 120, {}, 10, 10);
  EXPECT_EQ(Help->ScrollPos().Y, 0);

  // Dragging the page moves it, within the document.
  SendMouseDown(*Help, mbLeft, {}, 250, 50);
  // The page follows the mouse: moving from y = 50 up to 40 scrolls by 10. The far move to -500
  // then stops at the end of the document.
  SendMouseMove(*Help, {ssLeft}, 250, 40);
  EXPECT_EQ(Help->ScrollPos().Y, 10);
  SendMouseMove(*Help, {ssLeft}, 250, -500);
  EXPECT_EQ(Help->ScrollPos().Y, Help->DocumentHeight() - Help->ClientHeight());
  SendMouseUp(*Help, mbLeft, {}, 250, -500);
  Click("Less");
  EXPECT_FALSE(Box("hidden one"));
  // Closing the fold shortens the page while it is scrolled to its end, so the position has to be
  // pulled back, and to 0 if the page now fits.
  EXPECT_EQ(Help->ScrollPos().Y, std::max(0, Help->DocumentHeight() - Help->ClientHeight()));
}

TEST_F(HelpViewer, AnUpdateLoadsAndLaysOutOnceAtTheEnd)
{
  Help->SetFileName(File);
  const int Height = Help->DocumentHeight();
  Help->BeginUpdate();
  Help->ClearTopics();
  Help->OpenTopic("Third");
  // Topic names ignore case here too, while "Nowhere" matches no topic and adds nothing to the
  // page.
  Help->OpenTopic("second");
  Help->OpenTopic("Nowhere");
  // Until EndUpdate the old page stays, both its height and its text.
  EXPECT_EQ(Help->DocumentHeight(), Height);
  EXPECT_NE(Pieces().find("Welcome."), std::string::npos);
  Help->EndUpdate();
  EXPECT_EQ(Pieces(), "Third page|Second page|third");
}

TEST_F(HelpViewer, ItsCodePageReadsThe8BitTextOfItsFile)
{
  const std::string Page = Dir / "page.xml";
  std::ofstream(Page, std::ios::binary) << Utf8ToCodePage("<xml>Нотный стан</xml>", 1251);
  Help->SetFileName(Page);
  ASSERT_EQ(Help->Nodes().size(), 1u);
  // The bytes are in code page 1251, so under the default page they decode to other letters.
  EXPECT_NE(Help->Nodes()[0]->Text, "Нотный стан") << "read as Windows-1252";
  // Setting the code page has to read the file again by itself, as the file name is not set a
  // second time.
  Help->SetCodePage(1251);
  ASSERT_EQ(Help->Nodes().size(), 1u);
  EXPECT_EQ(Help->Nodes()[0]->Text, "Нотный стан");
  EXPECT_NE(Pieces().find("Нотный"), std::string::npos) << "laid out anew";
}

TEST_F(HelpViewer, AutosizeAndParagraphRelayout)
{
  Help->SetFileName(File);
  // At 60 pixels the text wraps into many lines. Autosize lets the lines run their full length, so
  // the page becomes lower and wider.
  Help->SetBounds(10, 10, 60, 200);
  const int Wrapped = Help->DocumentHeight();
  Help->SetAutosize(true);
  EXPECT_LT(Help->DocumentHeight(), Wrapped);
  EXPECT_GT(Help->DocumentWidth(), 60);
  Click("More");
  // Kept as a number because the new layout replaces the boxes.
  const int Deep = Box("hidden one")->Rect.Left;
  Help->SetParagraph(20);
  // The folded text is indented by the paragraph step, so a step of 20 moves it 12 pixels right of
  // where the default step had put it.
  EXPECT_EQ(Box("hidden one")->Rect.Left, Deep + 12);
  // A file that is not there shows an empty page.
  Help->SetFileName(Dir / "missing.xcf");
  EXPECT_TRUE(Help->Boxes().empty());
  EXPECT_EQ(Help->DocumentHeight(), 0);
}

} // namespace
} // namespace nv::test
