// Inline images: attributes, obtaining the picture, sizing, drawing the
// visible part, late arrival and rollover looks.
#include "html/image_obj.h"

#include <algorithm>
#include <cstdlib>

#include "html/attribute_list.h"
#include "html/document_utils.h"
#include "html/font_run.h"
#include "html/form_control_image.h"
#include "html/id_name_list.h"
#include "html/image_loader.h"
#include "html/properties.h"
#include "html/url_target.h"
#include "images/bitmap_conversion.h"
#include "images/gif_image.h"
#include "platform/core/string_routines.h"
#include "platform/graphics/gdi.h"
#include "platform/windows/control.h"

namespace lark {

namespace {

// kPlaceholderMinimum is both the left offset of the ALT text and the smallest width and height a
// placeholder box gets; the picture inside a placeholder sits kPlaceholderInset pixels in.
constexpr int kPlaceholderInset = 4;
constexpr int kPlaceholderMinimum = 24;

// The ALT text of a picture not (yet) shown, in the element's code page.
void UsePlaceholderFont(TFont& font, int codePage) {
  font.SetName("Arial");
  font.SetSize(8);
  font.SetCodePage(codePage);
}
// kFloatSpace is the horizontal space a floating image gets when no HSPACE is given;
// kMaxImageSpace caps HSPACE and VSPACE.
constexpr int kFloatSpace = 3;
constexpr int kMaxImageSpace = 40;

// Held to [0, kMaxImageSide], so a negative attribute gives 0 and a huge one the largest side.
int ClampSide(std::int64_t value) { return static_cast<int>(std::clamp<std::int64_t>(value, 0, kMaxImageSide)); }

// a x b / c rounded half away from zero, in 64 bits, held to an image side.
int ScaleSide(std::int64_t a, std::int64_t b, std::int64_t c) {
  // A zero or negative divisor, as from a picture with no width or height, gives 0. Example: (50 x
  // 30 + 20) / 40 = 38, the rounded value of 37.5.
  if (c <= 0) return 0;
  return ClampSide((a * b + c / 2) / c);
}

int ImageSpace(std::int32_t value) {
  // The sign is dropped and the result capped: -7 gives 7, 100 gives 40. Widening first lets llabs
  // take the most negative int.
  return static_cast<int>(std::min<std::int64_t>(kMaxImageSpace, std::llabs(std::int64_t{value})));
}

// The columns (or rows) of the source that each visible target pixel shows.
std::vector<int> SourceIndex(int visibleStart, int targetStart, int count, int sourceSize, int targetSize) {
  // Each target pixel maps to source pixel offset x sourceSize / targetSize, truncated. Example:
  // visibleStart 10, targetStart 0, source 100, target 200 gives 5, 5, 6, 6, and so on; with the
  // visible part inside the target the offset stays below targetSize, so the index stays below
  // sourceSize.
  std::vector<int> index(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    const std::int64_t offset = std::int64_t{visibleStart} - targetStart + i;
    index[static_cast<std::size_t>(i)] = static_cast<int>(offset * sourceSize / targetSize);
  }
  return index;
}

void PutPixel(std::uint8_t* row, int x, TColor color) {
  // Four bytes per pixel: bits 16 to 23 of the color go to the first byte, bits 8 to 15 to the
  // second, the low byte to the third, and the fourth is set opaque.
  std::uint8_t* pixel = row + static_cast<std::ptrdiff_t>(x) * 4;
  pixel[0] = static_cast<std::uint8_t>(color >> 16);
  pixel[1] = static_cast<std::uint8_t>(color >> 8);
  pixel[2] = static_cast<std::uint8_t>(color);
  pixel[3] = 0xFF;
}

// The visible part of `image` scaled to (x, y, w, h), drawn through `mask`
// when there is one. Memory is taken for the visible part only.
void DrawScaledPart(TCanvas& canvas, const TBitmap& image, const TBitmap* mask, int x, int y, int w, int h) {
  // An empty target or source draws nothing; w > 0 also keeps SourceIndex's division valid.
  if (w <= 0 || h <= 0 || image.Width() <= 0 || image.Height() <= 0) return;
  const TRect clip = canvas.ClipRect();
  // The visible part is the target rectangle cut to the clip rectangle; right and bottom are
  // summed in 64 bits so x + w does not overflow before the cut.
  const TRect visible{std::max(x, clip.Left), std::max(y, clip.Top),
                      static_cast<int>(std::min<std::int64_t>(std::int64_t{x} + w, clip.Right)),
                      static_cast<int>(std::min<std::int64_t>(std::int64_t{y} + h, clip.Bottom))};
  if (visible.IsEmpty()) return;
  const int vw = visible.Width(), vh = visible.Height();
  const std::vector<int> columns = SourceIndex(visible.Left, x, vw, image.Width(), w);
  const std::vector<int> rows = SourceIndex(visible.Top, y, vh, image.Height(), h);
  TBitmap piece(vw, vh);
  piece.SetPixelFormat(pf32bit);
  TBitmap pieceMask(vw, vh);
  pieceMask.SetPixelFormat(pf32bit);
  // A mask smaller than the image is not used, and the part is drawn opaque.
  const bool masked = mask && mask->Width() >= image.Width() && mask->Height() >= image.Height();
  // A source row is read once however many target rows show it.
  std::vector<TColor> colors(static_cast<std::size_t>(vw)), see(static_cast<std::size_t>(vw));
  int lastRow = -1;
  for (int j = 0; j < vh; ++j) {
    const int sy = rows[static_cast<std::size_t>(j)];
    // The row map never decreases, so equal neighbours reuse the colors read last: a picture
    // doubled in height maps rows 0, 0, 1, 1 and reads the bitmap for two of them.
    if (sy != lastRow)
      for (std::size_t i = 0; i < colors.size(); ++i) {
        colors[i] = image.Pixel(columns[i], sy);
        // Only pure white, with the top byte ignored, stays white in the mask; every other color
        // becomes black.
        if (masked) see[i] = (mask->Pixel(columns[i], sy) & 0xFFFFFF) == clWhite ? clWhite : clBlack;
      }
    lastRow = sy;
    auto* row = static_cast<std::uint8_t*>(piece.ScanLine(j));
    auto* maskRow = static_cast<std::uint8_t*>(pieceMask.ScanLine(j));
    for (int i = 0; i < vw; ++i) {
      PutPixel(row, i, colors[static_cast<std::size_t>(i)]);
      if (masked) PutPixel(maskRow, i, see[static_cast<std::size_t>(i)]);
    }
  }
  if (masked)
    PrintTransparentBitmap(canvas, visible.Left, visible.Top, vw, vh, piece, pieceMask);
  else
    canvas.Draw(visible.Left, visible.Top, piece);
}

// The placeholders are the shared default and error bitmaps, told apart by address.
bool IsPlaceholderBitmap(const TBitmap* bitmap) { return bitmap == &DefBitmap() || bitmap == &ErrorBitmap(); }

}  // namespace

void DrawTransparentBitmap(TCanvas& canvas, const TBitmap& image, const TBitmap& mask, int x, int y, int w, int h) {
  DrawScaledPart(canvas, image, &mask, x, y, w, h);
}

TImageObj::TImageObj(TSectionList& masterList) : MasterList(&masterList) {}

TImageObj::TImageObj(TSectionList& masterList, int position, const TAttributeList& attributes)
    : MasterList(&masterList) {
  Pos = position;
  ReadAttributes(attributes);
}

void TImageObj::ReadAttributes(const TAttributeList& attributes) {
  bool hSpaceGiven = false;
  for (const auto& attribute : attributes) {
    const std::int32_t value = attribute->Value;
    switch (attribute->Which) {
      case AlignSy: ObjAlign = ObjectAlignment(attribute->Name, ObjAlign); break;
      case SrcSy: Source = Trim(attribute->Name); break;
      case AltSy: Alt = Title = attribute->Name; break;
      case WidthSy:
        // A width without '%' is taken in pixels and clamped; a percentage counts only from 1 to
        // 100 and is otherwise ignored, leaving any earlier width.
        if (attribute->Name.find('%') == std::string::npos) {
          SpecWidth = ClampSide(value);
        } else if (value >= 1 && value <= 100) {
          SpecWidth = value;
          PercentWidth = true;
        }
        break;
      // HEIGHT=0 or a negative height becomes 1.
      case HeightSy: SpecHeight = std::max(1, ClampSide(value)); break;
      case HSpaceSy:
        HSpaceL = ImageSpace(value);
        hSpaceGiven = true;
        break;
      case VSpaceSy: VSpaceT = ImageSpace(value); break;
      // Only BORDER=0 suppresses the border; any other value clears NoBorder.
      case BorderSy: NoBorder = value == 0; break;
      case TranspSy: Transparent = trCorner; break;
      case IsMapSy: IsMap = true; break;
      case UseMapSy: {
        UseMap = true;
        // The map name is upper-cased and loses one leading '#', so USEMAP="#nav" matches a map
        // named "nav" in GetURL, which upper-cases map names too.
        std::string name = UpperCase(Trim(attribute->Name));
        if (!name.empty() && name[0] == '#') name.erase(0, 1);
        MapName = name;
        break;
      }
      case ActiveSy: Active = true; break;
      case NameSy:
        if (MasterList->IDNameList) MasterList->IDNameList->AddObject(attribute->Name, this);
        break;
      default: break;
    }
  }
  // TITLE wins over ALT for Title wherever it stands among the attributes, since it is read after
  // the loop.
  if (const TAttribute* title = attributes.Find(TitleSy)) Title = title->Name;
  if (MasterList->IDNameList) MasterList->IDNameList->AddIDOf(attributes, this);
  // Set after the loop, when every attribute is read; the right and bottom spacing then mirror the
  // left and top.
  if (!hSpaceGiven) HSpaceL = Floats() ? kFloatSpace : 0;
  HSpaceR = HSpaceL;
  VSpaceB = VSpaceT;
}

std::unique_ptr<TImageObj> TImageObj::SimpleCreate(TSectionList& masterList, const std::string& url) {
  std::unique_ptr<TImageObj> image(new TImageObj(masterList));
  image->Source = url;
  image->NoBorder = true;
  return image;
}

TImageObj::~TImageObj() {
  // The form control's pointer back to this image is cleared, the GIF and the object leave the
  // master list, and only an original releases the cache entry it holds.
  if (MyFormControl) MyFormControl->MyImage = nullptr;
  if (gif_) MasterList->ForgetGif(gif_.get());
  MasterList->ForgetObject(this);
  if (!IsCopy() && !heldKey_.empty()) MasterList->ReleaseImage(heldKey_);
}

void TImageObj::ProcessProperties(const TProperties& prop) {
  TextCodePage = prop.CodePage();
  // A vertical-align picks the alignment and a left or right float overrides it; a float with no
  // right spacing gets kFloatSpace on both sides. The lambda runs again after the styled margins,
  // so margins that set a float's right spacing to 0 give way to kFloatSpace.
  auto applyAlignment = [&] {
    AlignmentType align = ANone;
    if (prop.GetVertAlign(align)) {
      if (align == ATop) ObjAlign = aTop;
      else if (align == AMiddle) ObjAlign = aMiddle;
      else if (align == ABottom) ObjAlign = aBottom;
      else if (align == ABaseline) ObjAlign = aBaseline;
    }
    if (prop.GetFloat(align) && (align == ALeft || align == ARight)) {
      ObjAlign = align == ALeft ? aLeft : aRight;
      if (HSpaceR == 0) HSpaceL = HSpaceR = kFloatSpace;
    }
  };
  applyAlignment();
  if (Title.empty()) Title = prop.PropTitle;
  const TBoxValues box = prop.GetBoxValues(200, 200);
  // The converted box reads an unset length as auto or 0, which would wipe
  // HSPACE, VSPACE, WIDTH and HEIGHT of every image without a style.
  TVMarginArray styled;
  prop.GetVMarginArray(styled);
  auto isStyled = [&](int index) {
    const TPropValue& value = styled[static_cast<std::size_t>(index)];
    const int* number = AsInt(value);
    return !IsEmpty(value) && !(number && *number == NullValue);
  };
  auto margin = [&](int index, std::int32_t& field) {
    const int value = box.M[static_cast<std::size_t>(index)];
    // Only a styled, concrete length is written; auto, null and ParagraphSpace keep the spacing
    // from the attributes.
    if (isStyled(index) && value != NullValue && value != AutoValue && value != ParagraphSpace) field = value;
  };
  margin(css::MarginLeft, HSpaceL);
  margin(css::MarginRight, HSpaceR);
  margin(css::MarginTop, VSpaceT);
  margin(css::MarginBottom, VSpaceB);
  const int width = box.M[css::Width], height = box.M[css::Height];
  if (isStyled(css::Width)) {
    // A styled auto width becomes 0, which SizeFor reads as not given; a styled width is in
    // pixels, so the percentage flag is cleared.
    SpecWidth = width == AutoValue ? 0 : ClampSide(width);
    PercentWidth = false;
  }
  if (isStyled(css::Height)) SpecHeight = height == AutoValue ? 0 : ClampSide(height);
  applyAlignment();
}

std::unique_ptr<TFloatingObj> TImageObj::CreateCopy(TSectionList& list) const {
  // The copy shares the bitmap and mask pointers but gets its own GIF; heldKey_ is not copied, so
  // only the original releases the cache entry, and tried_ is, so the copy does not load again.
  std::unique_ptr<TImageObj> copy(new TImageObj(list));
  copy->Pos = Pos;
  copy->ImageHeight = ImageHeight;
  copy->ImageWidth = ImageWidth;
  copy->ObjAlign = ObjAlign;
  copy->HSpaceL = HSpaceL;
  copy->HSpaceR = HSpaceR;
  copy->VSpaceT = VSpaceT;
  copy->VSpaceB = VSpaceB;
  copy->Title = Title;
  copy->Source = Source;
  copy->ImageKnown = ImageKnown;
  copy->ObjHeight = ObjHeight;
  copy->ObjWidth = ObjWidth;
  copy->SpecHeight = SpecHeight;
  copy->SpecWidth = SpecWidth;
  copy->PercentWidth = PercentWidth;
  copy->NoBorder = NoBorder;
  copy->HasBorder = HasBorder;
  copy->Alt = Alt;
  copy->TextCodePage = TextCodePage;
  copy->IsMap = IsMap;
  copy->Transparent = Transparent;
  copy->bitmap_ = bitmap_;
  copy->mask_ = mask_;
  if (gif_) copy->gif_ = TGIFImage::CreateCopy(*gif_);
  copy->tried_ = tried_;
  return copy;
}

bool TImageObj::ShowsPlaceholder() const {
  // A placeholder shows when images are off, or when there is no GIF and no bitmap but the shared
  // default or error one.
  return !MasterList->ShowImages || (!gif_ && (!bitmap_ || IsPlaceholderBitmap(bitmap_)));
}

void TImageObj::TakeCached(const TCachedImage& cached) {
  // Each image animates its own copy of a cached GIF. An Active image starts still and stays out
  // of AGifList until SetHover moves it; any other image animates at once.
  if (cached.Gif) {
    gif_ = TGIFImage::CreateCopy(*cached.Gif);
    bitmap_ = mask_ = nullptr;
    if (Active) {
      gif_->SetAnimate(false);
    } else {
      MasterList->AGifList.push_back(gif_.get());
      gif_->SetAnimate(true);
    }
  } else {
    // Bitmaps stay shared with the cache; heldKey_, set by the callers, keeps the entry until the
    // destructor releases it.
    bitmap_ = cached.Bitmap;
    mask_ = cached.Mask;
  }
}

void TImageObj::Obtain(TSectionList& list) {
  // Loading runs at most once per object, and not at all while images are off.
  if (!list.ShowImages || tried_) return;
  tried_ = true;
  std::string name = Source;
  if (list.OnExpandName) list.OnExpandName(list.TheOwner, Source, name);
  const std::string key = ImageCacheKey(name);
  // A key already waiting in MissingImages is not fetched again; GetTheBitmap may also set Missing
  // when the picture has to be waited for.
  Missing = !key.empty() && list.MissingImages.Waits(key);
  if (!Missing) {
    TTransparency transparent = Transparent;
    bool fromCache = false;
    const TCachedImage cached = list.GetTheBitmap(name, transparent, fromCache, Missing);
    if (cached) {
      heldKey_ = key;
      Transparent = transparent;
      TakeCached(cached);
      return;
    }
  }
  // A picture still to come shows the default bitmap and registers in MissingImages, so
  // InsertImage can put it in later; a failed one shows the error bitmap with its mask and corner
  // transparency.
  if (Missing) {
    bitmap_ = &DefBitmap();
    list.MissingImages.Add(key, this);
  } else {
    bitmap_ = &ErrorBitmap();
    mask_ = &ErrorBitmapMask();
    Transparent = trCorner;
  }
}

void TImageObj::SizeFor(TCanvas& canvas, int availableWidth) {
  const bool placeholder = ShowsPlaceholder();
  // A percent width is taken of the room: 50% of 600 is (600 x 50 + 50) / 100 = 300.
  const int givenWidth = PercentWidth ? ScaleSide(std::max(0, availableWidth), SpecWidth, 100) : SpecWidth;
  if (!ImageKnown) {
    if (placeholder) {
      const TBitmap& picture = bitmap_ && MasterList->ShowImages ? *bitmap_ : DefBitmap();
      // A placeholder's size is fixed only when both sides are given in pixels; otherwise the
      // bitmap's own size stands until the ALT text widens it below.
      ImageKnown = givenWidth > 0 && SpecHeight > 0 && !PercentWidth;
      ObjWidth = givenWidth > 0 && SpecHeight > 0 ? givenWidth : picture.Width();
      ObjHeight = givenWidth > 0 && SpecHeight > 0 ? SpecHeight : picture.Height();
    } else {
      // Not a placeholder, so gif_ or a real bitmap_ is there. A percent width leaves ImageKnown
      // false, so the size is worked out again at each layout.
      const int w = gif_ ? gif_->Width : bitmap_->Width();
      const int h = gif_ ? gif_->Height : bitmap_->Height();
      ImageKnown = !PercentWidth;
      if (givenWidth > 0 && SpecHeight > 0) {
        ObjWidth = givenWidth;
        ObjHeight = SpecHeight;
      } else if (givenWidth > 0) {
        ObjWidth = givenWidth;
        // One given side keeps the aspect ratio: width 100 for a 200 x 50 picture gives (100 x 50
        // + 100) / 200 = 25.
        ObjHeight = ScaleSide(givenWidth, h, w);
      } else if (SpecHeight > 0) {
        ObjHeight = SpecHeight;
        ObjWidth = ScaleSide(SpecHeight, w, h);
      } else {
        ObjWidth = w;
        ObjHeight = h;
      }
    }
  }
  if (placeholder && !ImageKnown) {
    const TFont oldFont = canvas.Font();
    UsePlaceholderFont(canvas.Font(), TextCodePage);
    const TSize text = canvas.TextExtent(Alt);
    canvas.SetFont(oldFont);
    // Example: ALT text 80 wide and 13 high gives a box at least 106 wide and 24 high. The canvas
    // font is put back so the caller's text is unaffected.
    ObjWidth = std::max(ObjWidth, ClampSide(std::int64_t{text.cx} + 2 + kPlaceholderMinimum));
    ObjHeight = std::max({ObjHeight, kPlaceholderMinimum, text.cy});
  }
}

void TImageObj::DrawLogic(TSectionList& list, TCanvas& canvas, const TFontObj* run, int availableWidth) {
  Obtain(list);
  SizeFor(canvas, availableWidth);
  // A border is drawn only around a linked image without BORDER=0, one pixel on each side.
  HasBorder = !NoBorder && run && run->IsLink();
  const int border = HasBorder ? 2 : 0;
  ImageWidth = ObjWidth + border;
  ImageHeight = ObjHeight + border;
}

void TImageObj::DoDraw(TCanvas& canvas, int x, int y) {
  const bool placeholder = ShowsPlaceholder();
  // With images off the picture is the default bitmap; a placeholder draws its bitmap at that
  // bitmap's own size, not the box's, and only the error bitmap keeps its mask.
  const TBitmap* picture = MasterList->ShowImages ? bitmap_ : &DefBitmap();
  const int w = placeholder && picture ? picture->Width() : ObjWidth;
  const int h = placeholder && picture ? picture->Height() : ObjHeight;
  std::unique_ptr<TBitmap> frame, frameMask;
  const TBitmap* mask = placeholder && picture != &ErrorBitmap() ? nullptr : mask_;
  if (gif_ && !placeholder) {
    if (!IsCopy()) {
      // An original GIF is marked drawn and visible for its animation; a copy below uses the first
      // frame and leaves that state alone.
      gif_->Drawn = true;
      gif_->SetVisible(true);
      const TRect clip = canvas.ClipRect();
      // Wholly in sight: the GIF draws itself, keeping what lies beneath for
      // its disposal. Only partly: the composed frame's visible part alone.
      if (x >= clip.Left && y >= clip.Top && std::int64_t{x} + w <= clip.Right && std::int64_t{y} + h <= clip.Bottom) {
        gif_->Draw(canvas, x, y, w, h);
        return;
      }
      frame = ToBitmap(gif_->FrameBuffer());
      if (gif_->IsTransparent && gif_->MaskBuffer().Width() > 0) frameMask = ToBitmap(gif_->MaskBuffer());
    } else {
      if (const PixelImage* first = gif_->GetBitmap()) frame = ToBitmap(*first);
      if (const PixelImage* firstMask = gif_->GetMaskedBitmap(); firstMask && gif_->IsTransparent)
        frameMask = ToBitmap(*firstMask);
    }
    picture = frame.get();
    mask = frameMask.get();
  }
  if (!picture) return;
  // Copies draw the whole picture; the original draws only what the clip lets through.
  if (IsCopy()) {
    if (mask) PrintTransparentBitmap(canvas, x, y, w, h, *picture, *mask);
    else PrintBitmap(canvas, x, y, *picture, w, h);
    return;
  }
  DrawScaledPart(canvas, *picture, mask, x, y, w, h);
}

void TImageObj::DrawPlaceholderText(TCanvas& canvas, int x, int y, TColor color) {
  if (Alt.empty()) return;
  const TFont oldFont = canvas.Font();
  UsePlaceholderFont(canvas.Font(), TextCodePage);
  canvas.Font().SetColor(color);
  const int oldMode = SetBkMode(canvas, TRANSPARENT);
  const unsigned oldAlign = SetTextAlign(canvas, TA_TOP | TA_LEFT);
  // The text starts right of the icon area and kPlaceholderInset down, bounded by the box's bottom
  // and a right edge 2 pixels in.
  WrapTextRect(canvas, x + kPlaceholderMinimum, y + kPlaceholderInset, Alt, y + ObjHeight, x + ObjWidth - 2);
  SetTextAlign(canvas, oldAlign);
  SetBkMode(canvas, oldMode);
  canvas.SetFont(oldFont);
}

void TImageObj::Draw(TCanvas& canvas, int x, int topY, int yBaseline, const TFontObj* run) {
  DrawXX = x;
  switch (ObjAlign) {
    case aTop:
    case aLeft:
    case aRight: DrawYY = topY + VSpaceT; break;
    case aMiddle: {
      const int descent = run ? run->Descent : 0, textHeight = run ? run->tmHeight : 0;
      // Example: baseline 100, descent 3, text height 16, ImageHeight 20 and no spacing give 100 +
      // 3 - 8 - 10 = 85.
      DrawYY = yBaseline + descent - textHeight / 2 - (ImageHeight - VSpaceT + VSpaceB) / 2;
      break;
    }
    // Any other alignment stands the image, with its bottom spacing, on the baseline.
    default: DrawYY = yBaseline - ImageHeight - VSpaceB; break;
  }
  if (HasBorder) {
    // Inside a border the picture starts one pixel in on both axes.
    ++DrawXX;
    ++DrawYY;
  }
  // DrawYY stays in document coordinates; the canvas y subtracts the scroll offset YOff.
  const int y = DrawYY - MasterList->YOff;
  const bool placeholder = ShowsPlaceholder();
  if (!placeholder) {
    DoDraw(canvas, DrawXX, y);
  } else if (ObjWidth >= kPlaceholderMinimum && ObjHeight >= kPlaceholderMinimum) {
    DoDraw(canvas, DrawXX + kPlaceholderInset, y + kPlaceholderInset);
  }
  const TColor textColor = run ? run->Font().Color() : clBlack;
  if (placeholder && !HasBorder) {
    DrawPlaceholderText(canvas, DrawXX, y, textColor);
    DrawRaisedBox(MasterList->PageLook(), canvas, DrawXX, y, DrawXX + ObjWidth - 1, y + ObjHeight - 1, false);
  }
  if (HasBorder) {
    if (placeholder) DrawPlaceholderText(canvas, DrawXX, y, textColor);
    const TPen oldPen = canvas.Pen();
    const TBrush oldBrush = canvas.Brush();
    canvas.Pen().Color = textColor;
    canvas.Brush().Style = bsClear;
    // The frame starts one pixel outside the picture and spans ImageWidth x ImageHeight in the
    // run's text color.
    canvas.Rectangle(DrawXX - 1, y - 1, DrawXX - 1 + ImageWidth, y - 1 + ImageHeight);
    canvas.SetPen(oldPen);
    canvas.SetBrush(oldBrush);
  }
}

void TImageObj::InsertImage(const std::string& key, bool& reformat) {
  reformat = false;
  // Only an image still showing the default bitmap, which Obtain sets for a missing picture, takes
  // the late one.
  if (bitmap_ != &DefBitmap()) return;
  TTransparency transparent = Transparent;
  bool fromCache = false, delay = false;
  const TCachedImage cached = MasterList->GetTheBitmap(key, transparent, fromCache, delay);
  Missing = false;
  if (!cached) return;  // nothing came: the placeholder stays, and counts as handled
  heldKey_ = key;
  Transparent = transparent;
  TakeCached(cached);
  // Layout is redone only when the size was not already fixed.
  reformat = !ImageKnown;
}

void TImageObj::SetHover(int value) {
  // Only an Active image with a GIF reacts, and only to a changed value.
  if (!Active || !gif_ || value == Hover) return;
  // 0 stops on frame 1 and leaves AGifList; two frames show frame 2, three show frame 3 for value
  // 2 and frame 2 otherwise, and longer GIFs animate, removed before being appended so they are
  // listed once.
  if (value == 0) {
    gif_->SetAnimate(false);
    gif_->SetCurrentFrame(1);
    MasterList->AGifList.Remove(gif_.get());
  } else if (gif_->NumFrames == 2) {
    gif_->SetCurrentFrame(2);
  } else if (gif_->NumFrames == 3) {
    gif_->SetCurrentFrame(value == 2 ? 3 : 2);
  } else {
    gif_->SetAnimate(true);
    MasterList->AGifList.Remove(gif_.get());
    MasterList->AGifList.push_back(gif_.get());
  }
  Hover = value;
  if (MasterList->PPanel) MasterList->PPanel->Invalidate();
}

TRect TImageObj::HitArea() const {
  // DrawXX and DrawYY already stand one pixel inside any border, so the area is the picture alone.
  const int border = HasBorder ? 2 : 0;
  return {DrawXX, DrawYY, DrawXX + ImageWidth - border, DrawYY + ImageHeight - border};
}

bool TImageObj::GetURL(int ix, int iy, const TFontObj* run, std::unique_ptr<TUrlTarget>& urlTarget) const {
  // A USEMAP naming an existing map takes that map's answer, found or not.
  if (UseMap)
    for (const auto& map : MasterList->MapList)
      if (UpperCase(map->MapName) == MapName) return map->GetURL(ix, iy, urlTarget);
  if (!run || !run->IsLink()) return false;
  urlTarget = std::make_unique<TUrlTarget>();
  urlTarget->Assign(run->UrlTarget());
  // ISMAP adds the point clicked, as "?12,34".
  if (IsMap) urlTarget->URL += "?" + std::to_string(ix) + "," + std::to_string(iy);
  return true;
}

const TBitmap* TImageObj::GetBitmap() {
  // The error bitmap yields nothing; a GIF's current frame is converted again at each call, while
  // a bitmap is copied once and the copy kept.
  if (bitmap_ == &ErrorBitmap()) return nullptr;
  if (gif_) {
    fBitmap_ = ToBitmap(gif_->FrameBuffer());
    return fBitmap_.get();
  }
  if (!bitmap_) return nullptr;
  if (!fBitmap_) {
    fBitmap_ = std::make_unique<TBitmap>();
    fBitmap_->Assign(*bitmap_);
  }
  return fBitmap_.get();
}

}  // namespace lark
