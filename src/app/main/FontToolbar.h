// The main window's font toolbar MTSettings (band 5 of the cool bar): its
// fields follow the note style and font settings, and its values at the end
// of start-up are brought back at shut-down; the cool bar's layout is written
// then too. A layer of TFProgramModule, over its panels.
#pragma once

#include <cstdint>
#include <string>

#include "app/main/ProgramPanels.h"

namespace nv {

// The font toolbar's values at the end of start-up (kept by the main
// window, brought back at shut-down); size and scale follow typed changes.
struct TFontToolbarCopy
{
  std::int32_t NoteStyle = 0;
  std::int32_t TextColor = 0;
  std::uint8_t Style = 0;
  std::string Name;
  std::int32_t Size = 10;
  std::int32_t Scale = 100;
};

class TProgramFontToolbar : public TProgramPanels
{
public:
  using TProgramPanels::TProgramPanels;

  // Store the setting and show it in the fields.
  void SetNoteStyle(const std::int32_t &Value);
  void SetFontName(const std::string &Value);
  void SetFontSize(const std::int32_t &Value);
  void SetFontScale(const std::int32_t &Value);
  void SetTextColor(const std::int32_t &Value);
  void SetFontStyle(std::uint8_t Flags);
  void EFontSizeChange();
  void EFontScaleChange();
  // Half 0: the up part, 1: the down part.
  void MIFontSizeDropDownClick(int Half);
  void MIFontScaleDropDownClick(int Half);
  // Copies the six values aside (the end of start-up) and brings them back
  // at shut-down.
  void CopyFontToolbar();
  void RestoreFontToolbar();
  void SaveToolbarLayout();
  void LoadToolbarLayout() {}

protected:
  void BuildFontToolbar();
  void ShowFontToolbarValues();

private:
  TFontToolbarCopy FFontCopy;
};

} // namespace nv
