// The subcommands of nvtool, one unit each (DumpCommand.cpp, ...), and what
// they share. A command takes the arguments after its name, writes its JSON
// to Out and its errors to Err, and answers the process exit status:
// kExitOk, kExitFailed (the document could not be read, with the message on
// Err) or kExitUsage (wrong arguments).
#pragma once

#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

#include "nvtool/CommandList.h"
#include "platform/gui/Controls.h"

namespace nv {
class TNvScore;
class TNvWindow;
} // namespace nv

namespace nv::tool {

using TToolArgs = std::vector<std::string>;
using TToolCommand = int (*)(const TToolArgs &Args, std::ostream &Out, std::ostream &Err);

// nvtool dump FILE: the model of the document as JSON (ModelDump.h).
int RunDump(const TToolArgs &Args, std::ostream &Out, std::ostream &Err);
// nvtool layout FILE: the measure columns of the laid-out document as JSON
// (LayoutDump.h).
int RunLayout(const TToolArgs &Args, std::ostream &Out, std::ostream &Err);
// nvtool play FILE: every piece's play order as JSON (PlayDump.h).
int RunPlay(const TToolArgs &Args, std::ostream &Out, std::ostream &Err);
// nvtool perform FILE [--wav OUT.wav] [--seconds N]: plays the document on
// the playback thread with a virtual clock and prints every MIDI message as
// a JSON line (PerformCommand.cpp).
int RunPerform(const TToolArgs &Args, std::ostream &Out, std::ostream &Err);
// nvtool render FILE [--page N] [--zoom Z] OUT.png: one laid-out page as a
// PNG picture (RenderCommand.cpp).
int RunRender(const TToolArgs &Args, std::ostream &Out, std::ostream &Err);
// nvtool pdf FILE OUT.pdf: every laid-out page printed into a PDF file.
int RunPdf(const TToolArgs &Args, std::ostream &Out, std::ostream &Err);

// Loads a document into Score as the program does (TNvScore::LoadFromFile),
// the score answered as a document tab with the default settings answers
// it: a file that cannot be opened or read raises an error that says why.
void LoadDocument(TNvScore &Score, const std::string &FileName);

// A whole decimal number, all of Text.
bool ParseNumber(const std::string &Text, int &Value);

// A hidden score view bound to a loaded score, as the program prints and
// plays.
class TOffscreenView
{
public:
  explicit TOffscreenView(TNvScore &Score);
  TNvWindow &View() { return *FView; }

private:
  TWinControl FForm{nullptr};
  TNvWindow *FView; // owned by the form
};

// Runs Body and answers its status; an exception's message goes to Err as
// one line and the answer is kExitFailed.
int RunReporting(std::ostream &Err, const std::function<int()> &Body);

} // namespace nv::tool
