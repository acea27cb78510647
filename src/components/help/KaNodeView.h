// `TKaNodeView`: what the help viewer and the news viewer share. It owns a
// node list, lays it out into boxes whenever the nodes, the size or the
// settings change, paints the boxes through an off-screen bitmap, scrolls
// when the page is dragged or the wheel turns, opens and closes folds, and
// hands clicks on links to the viewer. While updating (BeginUpdate), loads,
// layouts and paints are only marked and run once at the last EndUpdate.
//
// Links are never opened here: the viewer reports them to its owner.
#pragma once

#include "components/help/HelpNodes.h"
#include "components/help/NodeLayout.h"
#include "platform/gui/Controls.h"
#include "platform/rtl/CodePages.h"

#include <string>
#include <vector>

namespace nv {

// Sender and the link target that was clicked.
using TKaRefEvent = TEvent<const std::string &>;

class TKaNodeView : public TCustomControl
{
public:
  ~TKaNodeView() override;

  const std::string &FileName() const { return FFileName; }
  virtual void SetFileName(const std::string &Value) = 0;
  // Nothing wraps at the client width.
  bool Autosize() const { return FAutosize; }
  void SetAutosize(bool Value);
  // Indent in pixels of each deeper paragraph level.
  int Paragraph() const { return FParagraph; }
  void SetParagraph(int Value);
  // The code page the file's 8-bit text is read in: that of the file's
  // language (LanguageCodePage); UTF-8 text is read as UTF-8 whatever it is.
  unsigned CodePage() const { return FCodePage; }
  void SetCodePage(unsigned Value);

  int DocumentWidth() const { return FDocumentWidth; }
  int DocumentHeight() const { return FDocumentHeight; }
  TPoint ScrollPos() const { return TPoint{FScrollX, FScrollY}; }
  const THelpNodes &Nodes() const { return FNodes; }
  const std::vector<THelpBox> &Boxes() const { return FBoxes; }

  // The first box that holds the client point; nullptr when none does.
  const THelpBox *NodeAt(TPoint ClientPoint) const;

  void LoadFile();
  void LayoutNodes();
  void RequestPaint();
  void ClampScroll();

  // Draws the visible part of the document on Canvas in client pixels.
  void PaintTo(TCanvas &Canvas);

  TKaRefEvent OnClickRef;
  // Never raised by the news viewer.
  TNotifyEvent OnHistory;

protected:
  TKaNodeView(TComponent *AOwner, bool News);

  void BeginUpdate() { ++FUpdateCount; }
  void EndUpdate();
  bool Updating() const { return FUpdateCount > 0; }
  void StoreFileName(const std::string &Value) { FFileName = Value; }

  // Fills Nodes from the file (it exists or not); HighestLevel starts at 0.
  virtual void LoadNodes(THelpNodes &Nodes, int &HighestLevel) = 0;
  // A press on a box whose node has a link target.
  virtual void LinkPressed(const THelpNode &Node) = 0;

  void Paint() override;
  void Resize() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  bool DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) override;
  bool WantsDialogKey(std::uint16_t Key) const override;

private:
  void DrawContent(TCanvas &Canvas);
  void ToggleFold(THelpNode &Fold);

  const bool FNews;
  std::string FFileName;
  int FScrollX = 0;
  int FScrollY = 0;
  bool FAutosize = false;
  int FParagraph = 8;
  unsigned FCodePage = kDefaultCodePage;
  int FHighestLevel = 0;
  int FUpdateCount = 0;
  bool FReloadPending = false;
  bool FRelayoutPending = false;
  bool FRepaintPending = false;
  int FDocumentWidth = 0;
  int FDocumentHeight = 0;
  THelpNodes FNodes;
  std::vector<THelpBox> FBoxes;
  bool FDragging = false;
  TPoint FDragPoint;
  const THelpNode *FFoldIntoView = nullptr;
};

} // namespace nv
