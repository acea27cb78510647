// The program's message box: `ShowMessageBlock` builds a `TFMessageBlock` for
// a caption, a text, an icon and a set of buttons, shows it modally and
// answers the button's modal result. The box breaks its text into lines at
// a width chosen by the text's length and sizes itself to them; the
// captions of its Yes, No, Cancel and extra buttons come from its record in
// the language file ("FMessageBlock", message strings 0 to 3), in English
// where the file gives none. Esc closes the box with mrCancel; the button
// added last (Yes of a question) has the focus first and leads the tab
// order, so Enter answers with it. Main thread only.
#pragma once

#include "platform/gui/Forms.h"

#include <cstdint>
#include <functional>
#include <string>

namespace nv {

class TCanvas;
class TImage;
class TImageList;
class TKaFormLanguage;
class TLabel;
class TStringList;

// Buttons of ShowMessageBlock's Flags, added right to left in this order.
constexpr std::uint16_t mbExtra = 0x40;  // message string 0; does not close the box
constexpr std::uint16_t mbCancel = 0x04; // string 1, mrCancel
constexpr std::uint16_t mbOk = 0x02;     // "Ok", mrOk
constexpr std::uint16_t mbNo = 0x20;     // string 3, mrNo
constexpr std::uint16_t mbYes = 0x10;    // string 2, mrYes

// Icons: 0 the warning picture, 1 and 2 the question picture; any other
// value shows both at the same place.
constexpr std::uint8_t miWarning = 0;
constexpr std::uint8_t miQuestion = 1;

class TFMessageBlock : public TForm
{
public:
  explicit TFMessageBlock(TComponent *AOwner);
  ~TFMessageBlock() override;

  // Wraps the text into the text area and sizes the form to it.
  void SetMessage(const std::string &Text);
  // Hides the picture the icon does not show.
  void SetIcon(std::uint8_t Icon);
  // The lines the text was broken into.
  const TStringList &MessageLines() const { return *FLines; }

  TImage *IQuestion;
  TImage *IWarning;
  TKaFormLanguage *FLMessageBlock;
  TLabel *MMessageBlock;
  TImageList *ILMessageBlock;

protected:
  // Puts the cream colour on the form.
  void DoCreate() override;

private:
  std::unique_ptr<TStringList> FLines;
};

// Called with the built box before it is shown.
using TMessageBlockHook = std::function<void(TFMessageBlock &)>;

// Shows the box and answers its modal result (mrCancel for Esc); a
// ModalAnswer<TFMessageBlock> hook answers in the user's place.
int ShowMessageBlock(const std::string &Caption, const std::string &Text, std::uint8_t Icon,
                     std::uint16_t Flags, const TMessageBlockHook &Hook = {});

// The width, in pixels, that a text is wrapped at: 200 up to 50 characters,
// 300 up to 100, 400 beyond.
int MessageWrapWidth(const std::string &Text);

// Breaks Text into Lines (cleared first) of at most Width pixels as Canvas
// measures each character alone: a line ends after the last " ", ")", ","
// or ";" that keeps it within the width, else after the first one beyond
// it; text without one stays on its line. Line breaks in the text end a
// line; lines are trimmed, blank ones left out.
void WrapMessageText(TCanvas &Canvas, const std::string &Text, int Width, TStringList &Lines);

} // namespace nv
