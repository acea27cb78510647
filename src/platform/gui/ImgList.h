// Image lists: `TImageList`, a row of small pictures of one size, shared by
// the toolbars, menus, tabs and trees of several forms through their Images
// property (never owned by them). Images are added from a strip that is cut
// into pieces of the list's width; a mask colour makes their background
// transparent. Those who show the images register a `TChangeLink` and hear
// of every change.
#pragma once

#include "platform/graphics/GraphicsTypes.h"
#include "platform/rtl/Classes.h"

#include <memory>
#include <vector>

namespace nv {

class TBitmap;
class TCanvas;
class TCustomImageList;

// A listener of an image list's changes.
class TChangeLink : public TObject
{
public:
  TChangeLink() = default;
  // Leaves the list it listens to.
  ~TChangeLink() override;

  TCustomImageList *Sender() const { return FSender; }
  // Raised with the list as the sender.
  TNotifyEvent OnChange;

private:
  friend class TCustomImageList;
  TCustomImageList *FSender = nullptr;
};

class TCustomImageList;
// Points Field at Value: Link listens to the new list instead of the old
// one, and Owner hears (Notification) when the new one is freed. Answers
// whether the list changed.
bool ReplaceImageList(TCustomImageList *&Field, TCustomImageList *Value, TChangeLink &Link,
                      TComponent &Owner);

class TCustomImageList : public TComponent
{
public:
  explicit TCustomImageList(TComponent *AOwner);
  ~TCustomImageList() override;

  int Width() const { return FWidth; }
  int Height() const { return FHeight; }
  // A new size empties the list; sides below 1 are 1.
  void SetSize(int AWidth, int AHeight);
  void SetWidth(int Value) { SetSize(Value, FHeight); }
  void SetHeight(int Value) { SetSize(FWidth, Value); }
  int Count() const { return int(FImages.size()); }

  // Adds Image cut into pieces of Width (at least one; a short last piece is
  // padded transparent), each as tall as the list; answers the index of the
  // first piece.
  int Add(TBitmap &Image);
  // As Add, with the pixels of MaskColor transparent; clDefault takes the
  // colour of the image's bottom-left pixel.
  int AddMasked(TBitmap &Image, TColor MaskColor);
  // Out of range: nothing.
  void Delete(int Index);
  void Clear();

  // Copies image Index into Bitmap (resized to the list's size, its
  // transparent pixels in clBtnFace); false, with Bitmap unchanged, out of
  // range.
  bool GetBitmap(int Index, TBitmap &Bitmap) const;
  // Draws image Index with its top-left at (X, Y); a disabled image is drawn
  // greyed. Out of range: nothing.
  void Draw(TCanvas &Canvas, int X, int Y, int Index, bool Enabled = true) const;
  // Draws the shape of image Index (its opaque pixels) in one colour, as
  // the shadow under a raised glyph. Out of range: nothing.
  void DrawSilhouette(TCanvas &Canvas, int X, int Y, int Index, TColor Color) const;

  void RegisterChanges(TChangeLink *Link);
  void UnRegisterChanges(TChangeLink *Link);

protected:
  // Tells the change links.
  virtual void Change();

private:
  void AddPieces(TBitmap &Image, bool Masked, TColor MaskColor);
  int FWidth = 16;
  int FHeight = 16;
  std::vector<std::unique_ptr<TBitmap>> FImages; // 32-bit with alpha
  std::vector<TChangeLink *> FLinks;
};

class TImageList : public TCustomImageList
{
public:
  using TCustomImageList::TCustomImageList;
};

} // namespace nv
