/*
 * Keeps a GIF in memory and shows it, still or animated. Loading goes through ReadGIF, which fills
 * the frames and a shared image list of decoded pictures and masks. For an animation, DrawFrame
 * composes each frame into a screen picture and mask, and UndrawFrame removes it by its disposal
 * before the next frame is drawn. CheckTimeAt advances the frames on a timer. Draw turns the
 * screen, or frame 1 of a still image, into bitmaps and blits them with raster operations. Copies
 * share the image list and the screen until OwnScreen gives a copy its own screen.
 */
#include "images/gif_image.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>

#include "images/bitmap_conversion.h"
#include "images/color_reduction.h"
#include "images/display_palette.h"
#include "images/gif_lzw.h"
#include "images/image_log.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/gdi.h"
#include "platform/core/clock.h"
#include "platform/core/exception.h"
#include "platform/core/stream.h"

namespace lark {

namespace {

bool MaskBit(const PixelImage& mask, int x, int y) { return mask.PixelIndex(x, y) != 0; }

// `delay` x 100 / `speed` rounded, as MulDiv does; a speed below 1 counts as 1.
int ScaledDelay(int delay, int speed) {
  speed = std::max(1, speed);
  // The 64-bit product keeps a large delay times 100 from overflowing. The speed / 2 rounds half
  // up: delay 5 at speed 200 gives (500 + 100) / 200 = 3, and delay 10 at speed 30 gives 1015 / 30
  // = 33.
  return static_cast<int>((int64_t{delay} * 100 + speed / 2) / speed);
}

// A 1-bit mask as a picture of black and white palette entries, so that
// raster operations read it as colours.
PixelImage MaskAsColors(const PixelImage& mask, int width, int height) {
  PixelImage colors(width, height, PixelDepth::k8Bit);
  colors.Palette = {{0, 0, 0}, {255, 255, 255}};
  // The bounds take the smaller of the two sizes, so reads never go past the mask.
  for (int y = 0; y < height && y < mask.Height(); ++y)
    for (int x = 0; x < width && x < mask.Width(); ++x)
      if (MaskBit(mask, x, y)) colors.ScanLine(y)[x] = 1;
  return colors;
}

// Bytes of one pixel of the composed screen: an index, or B, G, R.
size_t PixelBytes(const PixelImage& screen) { return size_t(BitsPerPixel(screen.Format())) / 8; }

// One row of a frame onto the screen: each opaque pixel writes its index's
// `Bytes` bytes of `colors`.
template <size_t Bytes>
void ComposeRow(const uint8_t* source, const uint8_t* clear, const uint8_t* colors, uint8_t* target, int width) {
  // A pixel's bytes go as one fixed-size copy, and an opaque frame (the
  // common case) tests no mask bits.
  if (!clear) {
    // Each index selects an entry of `Bytes` bytes. The colour table has 256 entries, so any
    // source byte stays inside it.
    for (int x = 0; x < width; ++x, target += Bytes) std::memcpy(target, colors + size_t{source[x]} * Bytes, Bytes);
    return;
  }
  // Mask bits run from the high bit down: x = 10 reads byte 1, bit 5 (0x20). A set bit is
  // see-through, and the screen keeps what it had.
  for (int x = 0; x < width; ++x, target += Bytes)
    if (!((clear[x >> 3] >> (7 - (x & 7))) & 1)) std::memcpy(target, colors + size_t{source[x]} * Bytes, Bytes);
}

// The screen mask's bits from `left` on turn opaque where the frame's are.
void ShowOpaque(const uint8_t* clear, uint8_t* shown, int left, int width) {
  // A null `clear` marks the whole row opaque. The bit is taken at the screen column: left 3 and x
  // 6 give column 9, and 0x40 of byte 1 is cleared.
  for (int x = 0; x < width; ++x)
    if (!clear || !((clear[x >> 3] >> (7 - (x & 7))) & 1)) shown[(left + x) >> 3] &= uint8_t(~(0x80 >> ((left + x) & 7)));
}

}  // namespace

TgfFrame::TgfFrame(const TgfFrame& source, TGIFImage* owner)
    : frLeft(source.frLeft),
      frTop(source.frTop),
      frWidth(source.frWidth),
      frHeight(source.frHeight),
      ColorBits(source.ColorBits),
      frDelay(source.frDelay),
      frDisposal(source.frDisposal),
      frLocalColors(source.frLocalColors),
      frInterlaced(source.frInterlaced),
      frTransparent(source.frTransparent),
      frTransIndex(source.frTransIndex),
      frTransColor(source.frTransColor),
      frColorTable(source.frColorTable),
      frOwner(owner),
      frReduce(source.frReduce),
      ImageIndex(source.ImageIndex) {
  // Only frBitmap and frMask are deep-copied. frSaveBitmap and frSaveMask stay null in the copy,
  // so its UndrawFrame has nothing saved to restore until its own DrawFrame saves it.
  auto copy = [](const std::unique_ptr<PixelImage>& image) {
    return image ? std::make_unique<PixelImage>(*image) : nullptr;
  };
  frBitmap = copy(source.frBitmap);
  frMask = copy(source.frMask);
}

TGIFImage::TGIFImage() : ImageList_(std::make_shared<TgfImageList>()), Screen_(std::make_shared<TGIFScreen>()) {}

TGIFImage::~TGIFImage() = default;

std::unique_ptr<TGIFImage> TGIFImage::CreateCopy(const TGIFImage& source) {
  auto copy = std::make_unique<TGIFImage>();
  TGIFImage& image = *copy;
  image.Animated = source.Animated;
  image.Empty = source.Empty;
  image.Width = source.Width;
  image.Height = source.Height;
  image.NumFrames = source.NumFrames;
  image.LoopLimit = source.LoopLimit;
  image.AnimateSpeed = source.AnimateSpeed;
  image.IsTransparent = source.IsTransparent;
  image.Visible = source.Visible;
  image.BitsPerPixel = source.BitsPerPixel;
  image.ColorTable = source.ColorTable;
  image.HeaderOnly = source.HeaderOnly;
  image.Dither = source.Dither;
  // Shared, not copied. IsCopy then keeps ClearFrames from replacing the list for this image.
  image.ImageList_ = source.ImageList_;
  image.IsCopy = true;
  // Each frame's owner is set to the new image rather than the source.
  for (const auto& frame : source.Frames) image.Frames.push_back(std::make_unique<TgfFrame>(*frame, &image));
  if (image.Animated && !image.Empty && !image.HeaderOnly) {
    // Sharing only works when the source screen still holds frame 1 on a blank screen. Otherwise
    // the copy composes its own, so it always starts at frame 1.
    if (source.ScreenFresh_) {
      image.Screen_ = source.Screen_;  // a copy of it waits for the first change
    } else {
      image.MakeBuffers();
      image.DrawFrame(1);
    }
    image.ScreenFresh_ = true;
  }
  return copy;
}

void TGIFImage::LoadFromMemory(const uint8_t* data, size_t size, bool headerOnly) {
  HeaderOnly = headerOnly;
  // A false result from ReadGIF becomes a GIFException with kCorruptGIF.
  if (!ReadGIF(data, size)) throw GIFException(kCorruptGIF);
}

void TGIFImage::LoadFromStream(TStream& stream, bool headerOnly) {
  // The rest of the stream is read into memory, because parsing works on one contiguous buffer.
  const std::string data = stream.ReadRest();
  LoadFromMemory(reinterpret_cast<const uint8_t*>(data.data()), data.size(), headerOnly);
}

void TGIFImage::LoadFromFile(const std::string& fileName, bool headerOnly) {
  TMemoryStream stream;
  stream.LoadFromFile(fileName);
  LoadFromStream(stream, headerOnly);
}

// An animation draws its composed buffers; a still image its one frame,
// whose see-through pixels are black.
void TGIFImage::MakeDrawBitmaps() {
  // The bitmaps stay cached until DrawFrame, UndrawFrame or ClearFrames sets DrawStale_.
  if (!DrawStale_ && DrawPicture_) return;
  if (Animated) {
    DrawPicture_ = ToBitmap(Screen_->Picture);
    // An animation draws with its mask only when the image is transparent.
    DrawMask_ = IsTransparent ? ToBitmap(MaskAsColors(Screen_->Mask, Width, Height)) : nullptr;
  } else {
    const TgfFrame& frame = *Frames[0];
    DrawPicture_ = ToBitmap(*frame.frBitmap);
    // A still image uses its frame's own mask and size.
    DrawMask_ = frame.frTransparent && frame.frMask ? ToBitmap(MaskAsColors(*frame.frMask, frame.frWidth, frame.frHeight))
                                                    : nullptr;
  }
  DrawStale_ = false;
}

void TGIFImage::Draw(TCanvas& Canvas, int X, int Y, int W, int H) {
  // The rectangle is recorded before any early return, so a later tick knows which area to
  // repaint.
  ScreenRect = {X, Y, W, H};
  if (!Visible || Empty || HeaderOnly || Frames.empty()) return;
  if (!Animated && !Frames[0]->frBitmap) return;
  MakeDrawBitmaps();
  SetStretchBltMode(Canvas, COLORONCOLOR);
  if (!DrawMask_) {
    StretchBlt(Canvas, X, Y, W, H, &DrawPicture_->Canvas(), 0, 0, DrawPicture_->Width(), DrawPicture_->Height(),
               SRCCOPY);
    return;
  }
  // Disposal 0 or 1 leaves earlier frames on screen, so the background saved at frame 1 stays
  // valid.
  const bool keptFrames = Frame(CurrentFrame).frDisposal <= 1;
  // Only a raster display can be read back with BitBlt, and a zero or negative size cannot hold a
  // saved background.
  if (keptFrames && GetDeviceCaps(Canvas, TECHNOLOGY) == DT_RASDISPLAY && W > 0 && H > 0)
    DrawOverSavedBackground(Canvas, X, Y, W, H);
  else
    ComposeOnto(Canvas, X, Y, W, H);
}

// What lies under the see-through pixels survives: (D xor P) and M or P,
// with the picture P black wherever the mask M is white.
void TGIFImage::ComposeOnto(TCanvas& canvas, int X, int Y, int W, int H) {
  const int width = DrawPicture_->Width();
  const int height = DrawPicture_->Height();
  // With P = picture, M = mask and D = destination: where M is white, P is black, so D xor 0 = D,
  // D and white = D, and D or 0 = D. Where M is black, (D xor P) and 0 = 0, then 0 or P = P.
  StretchBlt(canvas, X, Y, W, H, &DrawPicture_->Canvas(), 0, 0, width, height, SRCINVERT);
  StretchBlt(canvas, X, Y, W, H, &DrawMask_->Canvas(), 0, 0, width, height, SRCAND);
  StretchBlt(canvas, X, Y, W, H, &DrawPicture_->Canvas(), 0, 0, width, height, SRCPAINT);
}

void TGIFImage::DrawOverSavedBackground(TCanvas& canvas, int X, int Y, int W, int H) {
  const TGIFRect rect{X, Y, W, H};
  const bool moved = BackgroundRect_.Left != X || BackgroundRect_.Top != Y || BackgroundRect_.Width != W ||
                     BackgroundRect_.Height != H;
  // The background is taken again at frame 1, on the first draw, or when the rectangle changed.
  if (CurrentFrame == 1 || !Background_ || moved) {
    Background_ = std::make_unique<TBitmap>(W, H);
    BitBlt(Background_->Canvas(), 0, 0, W, H, &canvas, X, Y, SRCCOPY);
    BackgroundRect_ = rect;
  }
  // Composing in an off-screen copy and then doing a single BitBlt means the canvas never shows
  // the intermediate XOR and AND results.
  TBitmap composed;
  composed.Assign(*Background_);
  SetStretchBltMode(composed.Canvas(), COLORONCOLOR);
  ComposeOnto(composed.Canvas(), 0, 0, W, H);
  BitBlt(canvas, X, Y, W, H, &composed.Canvas(), 0, 0, SRCCOPY);
}

void TGIFImage::ClearFrames() {
  Frames.clear();
  // A copy keeps the shared list, since other images still read it.
  if (!IsCopy) ImageList_ = std::make_shared<TgfImageList>();
  NumFrames = 0;
  CurrentFrame = 1;
  LoopLimit = 1;
  CurrentIteration = 1;
  FirstTime = true;
  BitsPerPixel = 0;
  IsTransparent = false;
  Empty = true;
  ScreenFresh_ = false;
  Bitmap_.reset();
  MaskedBitmap_.reset();
  CurrentBitmap_.reset();
  // Marks the draw bitmaps for rebuilding, because the frames they came from are gone.
  DrawStale_ = true;
}

void TGIFImage::MakeBuffers() {
  // Replacing the pointer drops any sharing with a copy. Every caller then composes into the new
  // buffers.
  Screen_ = std::make_shared<TGIFScreen>();
  Screen_->Picture.Resize(Width, Height, ImageList_->ScreenDepth);
  Screen_->Picture.Palette = ImageList_->ScreenPalette;
  if (!IsTransparent) return;
  PixelImage& mask = Screen_->Mask;
  mask.Resize(Width, Height, PixelDepth::k1Bit);
  mask.Palette = {{0, 0, 0}, {255, 255, 255}};
  // Filling with 0xFF makes every mask bit see-through, so areas no frame has covered show the
  // background.
  for (int y = 0; y < Height; ++y) std::fill_n(mask.ScanLine(y), mask.RowBytes(), 0xFF);
}

// A shared screen holds frame 1 as composed on a blank one: composing that
// again costs what the frame covers, where copying the screen would write
// every page of it.
TGIFScreen& TGIFImage::OwnScreen() {
  // A count above 1 means a copy holds the same screen. That screen is fresh frame 1, so
  // rebuilding and recomposing frame 1 gives the same picture.
  if (Screen_.use_count() > 1) {
    MakeBuffers();
    DrawFrame(1);
  }
  return *Screen_;
}

// Composes a frame over the buffers: its opaque pixels replace what is there.
void TGIFImage::DrawFrame(int number) {
  TgfFrame& frame = Frame(number);
  DrawStale_ = true;
  // Frames with no picture or a zero size change nothing, but the draw bitmaps are still marked
  // stale.
  if (frame.ImageIndex < 0 || frame.frWidth == 0 || frame.frHeight == 0) return;
  const PixelImage& picture = ImageList_->Pictures[frame.ImageIndex];
  const PixelImage& mask = ImageList_->Masks[frame.ImageIndex];
  if (picture.Empty()) return;
  TGIFScreen& screen = OwnScreen();
  const size_t bytes = PixelBytes(screen.Picture);
  const TGIFRect area{frame.frLeft, frame.frTop, frame.frWidth, frame.frHeight};
  // Disposal 3 saves the covered area, picture and mask bits, before composing, so UndrawFrame can
  // put it back.
  if (frame.frDisposal == 3) {
    frame.frSaveBitmap = std::make_unique<PixelImage>(area.Width, area.Height, screen.Picture.Format());
    frame.frSaveMask = std::make_unique<PixelImage>(area.Width, area.Height, PixelDepth::k1Bit);
    for (int y = 0; y < area.Height; ++y) {
      // A row's offset is Left pixels times the pixel's byte count: 1 for indices, 3 for B, G, R.
      std::copy_n(screen.Picture.ScanLine(area.Top + y) + area.Left * bytes, area.Width * bytes,
                  frame.frSaveBitmap->ScanLine(y));
      if (IsTransparent)
        for (int x = 0; x < area.Width; ++x)
          frame.frSaveMask->SetPixelIndex(x, y, screen.Mask.PixelIndex(area.Left + x, area.Top + y));
    }
  }
  // Row pointers and bit tests in place: a frame can cover millions of pixels.
  const bool masked = frame.frTransparent && !mask.Empty();
  const uint8_t* colors = ImageList_->ScreenColors[frame.ImageIndex].data();
  for (int y = 0; y < area.Height; ++y) {
    uint8_t* target = screen.Picture.ScanLine(area.Top + y) + area.Left * bytes;
    // The frame's mask rows are frame-relative, while the target rows are offset by the frame's
    // Top.
    const uint8_t* clear = masked ? mask.ScanLine(y) : nullptr;
    if (bytes == 1) ComposeRow<1>(picture.ScanLine(y), clear, colors, target, area.Width);
    else ComposeRow<3>(picture.ScanLine(y), clear, colors, target, area.Width);
    // A null `clear` makes ShowOpaque mark the whole row as opaque.
    if (IsTransparent) ShowOpaque(clear, screen.Mask.ScanLine(area.Top + y), area.Left, area.Width);
  }
}

// Takes a frame away before the next one, as its disposal says.
void TGIFImage::UndrawFrame(int number) {
  // Read before it is reset below, since the disposal choice depends on it.
  const bool fresh = ScreenFresh_;
  // OwnScreen comes first, so a copy sharing the fresh screen gets its own screen before anything
  // is cleared.
  TGIFScreen& screen = OwnScreen();  // every change starts here
  TgfFrame& frame = Frame(number);
  DrawStale_ = true;
  ScreenFresh_ = false;
  // Frame 1 of a fresh screen lies on a blank one, which restoring gives
  // back (a copy that shared the screen saved nothing).
  const bool restored = frame.frDisposal == 3 && frame.frSaveBitmap && !fresh;
  // The cases are: disposal 2 clears; disposal 3 on a fresh screen clears (frame 1 lay on a blank
  // screen); disposal 3 with a save restores; anything else leaves the screen as it is.
  if (frame.frDisposal != 2 && !(frame.frDisposal == 3 && fresh) && !restored) return;
  const size_t bytes = PixelBytes(screen.Picture);
  const TGIFRect area{frame.frLeft, frame.frTop, frame.frWidth, frame.frHeight};
  for (int y = 0; y < area.Height; ++y) {
    uint8_t* target = screen.Picture.ScanLine(area.Top + y) + area.Left * bytes;
    if (restored) std::copy_n(frame.frSaveBitmap->ScanLine(y), area.Width * bytes, target);
    else std::fill_n(target, area.Width * bytes, 0);  // index 0 is black, as is 24-bit 0
    if (IsTransparent)
      for (int x = 0; x < area.Width; ++x)
        screen.Mask.SetPixelIndex(area.Left + x, area.Top + y, restored ? frame.frSaveMask->PixelIndex(x, y) : 1);
  }
}

// The result is at least 1: a delay of 0 at any speed still gives an interval of 1.
int TGIFImage::FrameInterval(int number) const { return std::max(1, ScaledDelay(Frames[number - 1]->frDelay, AnimateSpeed)); }

void TGIFImage::SetAnimate(bool value) {
  if (value == Animate) return;
  Animate = value;
  // Turning animation on or off restarts the loop count.
  CurrentIteration = 1;
  if (value && NumFrames > 1) {
    CurrentInterval = std::max(1, Frame(CurrentFrame).frDelay * 100 / std::max(1, AnimateSpeed));
    // The interval is counted from now, so the first CheckTimeAt fires one full interval later.
    LastTime = timeGetTime();
  }
}

void TGIFImage::SetCurrentFrame(int frame) {
  if (frame == CurrentFrame || NumFrames == 0) return;
  // The current frame is taken away by its own disposal before the number changes.
  if (Animated && !Empty) UndrawFrame(CurrentFrame);
  // Out-of-range numbers wrap: with 5 frames, 6 gives 1 and 0 gives 5.
  CurrentFrame = frame > NumFrames ? 1 : frame < 1 ? NumFrames : frame;
  if (Animated && !Empty) DrawFrame(CurrentFrame);
}

bool TGIFImage::CheckTime() { return CheckTimeAt(timeGetTime()); }

bool TGIFImage::CheckTimeAt(uint32_t now) {
  if (!Animate || Empty || HeaderOnly || NumFrames < 2) return false;
  // Unsigned subtraction survives the timer wrapping: LastTime 0xFFFFFFF0 and now 0x10 give 32.
  if (static_cast<int64_t>(now - LastTime) < CurrentInterval) return false;
  LastTime = now;
  // A LoopLimit below 1 never ends the animation.
  if (LoopLimit >= 1 && CurrentFrame == NumFrames) {
    if (CurrentIteration >= LoopLimit) {
      Animate = false;  // the last frame stays
      return false;
    }
    ++CurrentIteration;
  }
  bool changed = false;
  // Frame 1 is already composed, so the first due tick only starts the timing.
  if (FirstTime) {
    FirstTime = false;
  } else {
    UndrawFrame(CurrentFrame);
    // Wraps to the first frame: with 4 frames, frame 4 is followed by 1.
    CurrentFrame = CurrentFrame % NumFrames + 1;
    DrawFrame(CurrentFrame);
    changed = true;
  }
  CurrentInterval = FrameInterval(CurrentFrame);
  return changed;
}

const PixelImage* TGIFImage::GetBitmap() {
  if (Empty || HeaderOnly || Frames.empty() || !Frames[0]->frBitmap) return nullptr;
  // Made once and kept until ClearFrames drops it, whatever frame is currently shown.
  if (!Bitmap_) Bitmap_ = std::make_unique<PixelImage>(*Frames[0]->frBitmap);
  return Bitmap_.get();
}

const PixelImage* TGIFImage::GetMaskedBitmap() {
  if (Empty || HeaderOnly || Frames.empty() || !Frames[0]->frMask) return nullptr;
  if (!MaskedBitmap_) MaskedBitmap_ = std::make_unique<PixelImage>(*Frames[0]->frMask);
  return MaskedBitmap_.get();
}

const PixelImage* TGIFImage::GetCurrentBitmap() {
  if (Empty || HeaderOnly || Frames.empty() || !Frames[0]->frBitmap) return nullptr;
  if (CurrentBitmap_) return CurrentBitmap_.get();
  const TgfFrame& frame = *Frames[0];
  // The viewer palette is used only on an 8-bit display. Otherwise the result is 24-bit.
  const HPALETTE viewer = ColorBits() == 8 ? ThePalette() : nullptr;
  auto bitmap = std::make_unique<PixelImage>(frame.frWidth, frame.frHeight, viewer ? PixelDepth::k8Bit : PixelDepth::k24Bit);
  // Caches each distinct colour, so GetNearestPaletteIndex runs once per colour instead of once
  // per pixel.
  std::unordered_map<uint32_t, uint8_t> nearest;  // a frame has few colours
  auto viewerIndex = [&](const TRGB& color) {
    const TColor rgb = RGB(color.R, color.G, color.B);
    auto [entry, added] = nearest.try_emplace(rgb);
    if (added) entry->second = static_cast<uint8_t>(GetNearestPaletteIndex(viewer, rgb));
    return entry->second;
  };
  const PixelImage* mask = frame.frTransparent && frame.frMask ? frame.frMask.get() : nullptr;
  std::vector<uint8_t> row(size_t(frame.frWidth) * 3);
  for (int y = 0; y < frame.frHeight; ++y) {
    uint8_t* target = bitmap->ScanLine(y);
    // For 8-bit output the B, G, R row goes to scratch and is then mapped to indices. For 24-bit
    // output it is written straight into the result.
    uint8_t* bgr = viewer ? row.data() : target;
    frame.frBitmap->ReadRow24(y, bgr);
    const uint8_t* clear = mask ? mask->ScanLine(y) : nullptr;
    for (int x = 0; x < frame.frWidth; ++x) {
      uint8_t* pixel = bgr + x * 3;
      // See-through pixels get the transparent colour from the file, not the black they hold in
      // frBitmap.
      if (clear && ((clear[x >> 3] >> (7 - (x & 7))) & 1)) {
        pixel[0] = frame.frTransColor.B;
        pixel[1] = frame.frTransColor.G;
        pixel[2] = frame.frTransColor.R;
      }
      // The bytes are in B, G, R order, so they are reversed to build the TRGB.
      if (viewer) target[x] = viewerIndex(TRGB{pixel[2], pixel[1], pixel[0]});
    }
  }
  if (viewer) bitmap->Palette = PaletteColors(viewer);
  CurrentBitmap_ = std::move(bitmap);
  return CurrentBitmap_.get();
}

std::unique_ptr<TGIFImage> CreateAGifFromStream(bool& NonAnimated, const uint8_t* data, size_t size) {
  try {
    auto image = std::make_unique<TGIFImage>();
    // The first pass reads only the header, to learn Animated and BitsPerPixel before the full
    // load.
    image->LoadFromMemory(data, size, true);
    image->Animate = false;
    image->Visible = false;
    NonAnimated = !image->Animated;
    // Dithering is chosen only on an 8-bit display for images of 2 or more bits per pixel, and
    // only a single-frame image gets it.
    if (ColorBits() == 8 && image->BitsPerPixel >= 2) image->Dither = NonAnimated;
    // The full load reads the same data again.
    image->LoadFromMemory(data, size, false);
    return image;
  } catch (const Exception& e) {
    // Any load failure is logged and ends in a null result.
    LogImageRefused(e.Message);
  } catch (const std::bad_alloc&) {
    LogImageRefused("Out of memory");
  }
  return nullptr;
}

std::unique_ptr<TGIFImage> CreateAGif(const std::string& FileName, bool& NonAnimated) {
  TMemoryStream stream;
  try {
    stream.LoadFromFile(FileName);
  } catch (const Exception&) {
    // A file that cannot be opened returns null without being logged.
    return nullptr;
  }
  return CreateAGifFromStream(NonAnimated, static_cast<const uint8_t*>(stream.Memory()), size_t(stream.Size()));
}

}  // namespace lark
