/*
 * Lays out and paints the glyph and caption of a button face. PlaceGlyphAndCaption turns sizes, a
 * layout, a margin and a spacing (-1 meaning automatic) into positions, first along the layout's
 * axis and then centred across it. TButtonGlyph holds the glyph strip and the layout settings, and
 * each setter repaints its control. It cuts each state's picture from the strip on first use and
 * caches it in pictures_, and GlyphChanged empties that cache. DrawGlyphAndCaption measures the
 * caption, places both through PlaceGlyphAndCaption, and draws them offset by the face's top-left.
 */
#include "platform/windows/button_glyph.h"

#include <vector>

#include "platform/graphics/canvas.h"
#include "platform/graphics/gdi.h"
#include "platform/windows/control.h"

namespace lark {

TGlyphPlacement PlaceGlyphAndCaption(TSize client, TSize glyph, TSize text, TButtonLayout layout, int margin,
                                     int spacing) {
  const bool has_glyph = glyph.cx > 0 && glyph.cy > 0;
  const bool has_text = text.cx > 0 && text.cy > 0;
  // Without a glyph, a top or bottom layout becomes a left one, so the caption is placed along the
  // horizontal axis.
  if (!has_glyph && (layout == TButtonLayout::blGlyphTop || layout == TButtonLayout::blGlyphBottom))
    layout = TButtonLayout::blGlyphLeft;
  const bool horizontal = layout == TButtonLayout::blGlyphLeft || layout == TButtonLayout::blGlyphRight;
  // Sizes along the layout's axis, and across it.
  const int room = horizontal ? client.cx : client.cy;
  const int glyph_along = horizontal ? glyph.cx : glyph.cy;
  const int text_along = horizontal ? text.cx : text.cy;
  // With only one of glyph and text present, no gap is added after it.
  if (!has_glyph || !has_text) spacing = 0;
  if (margin == -1 && spacing == -1) {
    // Example: room 100, glyph 16, text 40 gives (100 - 56) / 3 = 14 for each gap, so the glyph is
    // at 14 and the text at 44; the remainder, 16 here, is left on the far side.
    margin = spacing = (room - (glyph_along + text_along)) / 3;
  } else if (margin == -1) {
    // Example: room 100, glyph 16, spacing 4, text 40 gives (100 - 60 + 1) / 2 = 20; the +1 rounds
    // an odd leftover toward the far side's benefit.
    margin = (room - (glyph_along + spacing + text_along) + 1) / 2;
  } else if (spacing == -1) {
    spacing = (room - margin - glyph_along - text_along) / 2;
  }
  int glyph_at = margin;
  int text_at = glyph_at + glyph_along + spacing;
  // Mirrored layouts measure the glyph from the far edge and put the text before it.
  if (layout == TButtonLayout::blGlyphRight || layout == TButtonLayout::blGlyphBottom) {
    glyph_at = room - margin - glyph_along;
    text_at = glyph_at - spacing - text_along;
  }
  const int across_room = horizontal ? client.cy : client.cx;
  // Example: 21 across and a glyph 16 across give (21 - 16 + 1) / 2 = 3.
  const int glyph_across = (across_room - (horizontal ? glyph.cy : glyph.cx) + 1) / 2;
  const int text_across = (across_room - (horizontal ? text.cy : text.cx) + 1) / 2;
  TGlyphPlacement placement;
  // In vertical layouts the along value is Y, so the coordinates are swapped back here.
  placement.GlyphPos = horizontal ? Point(glyph_at, glyph_across) : Point(glyph_across, glyph_at);
  const TPoint text_pos = horizontal ? Point(text_at, text_across) : Point(text_across, text_at);
  placement.TextBounds = Bounds(text_pos.X, text_pos.Y, text.cx, text.cy);
  return placement;
}

TRect ButtonFaceRect(const TRect& client, bool pushed) {
  TRect face = client;
  InflateRect(face, -2, -2);
  if (pushed) OffsetRect(face, 1, 1);
  return face;
}

TButtonGlyph::TButtonGlyph(TControl* control) : control_(control) {
  // Drawing on the glyph in place therefore drops the cached pictures too.
  glyph_.OnChange = [this](TBitmap*) { GlyphChanged(); };
}

void TButtonGlyph::SetGlyph(const TBitmap& glyph) {
  glyph_.Assign(glyph);
  // A width that is not a whole multiple of the height leaves NumGlyphs as it is. Example: 64 x 16
  // gives 4, while 80 x 16 gives 5, which falls back to 1.
  if (glyph.Empty() || glyph.Width() % glyph.Height() != 0) return;
  const int count = glyph.Width() / glyph.Height();
  SetNumGlyphs(count > 4 ? 1 : count);
}

void TButtonGlyph::SetNumGlyphs(int count) {
  count = count < 1 ? 1 : count > 4 ? 4 : count;
  // An unchanged count keeps the cached pictures.
  if (count == num_glyphs_) return;
  num_glyphs_ = count;
  GlyphChanged();
}

void TButtonGlyph::SetLayout(TButtonLayout layout) {
  layout_ = layout;
  control_->Invalidate();
}

void TButtonGlyph::SetMargin(int margin) {
  if (margin < -1) return;
  margin_ = margin;
  control_->Invalidate();
}

void TButtonGlyph::SetSpacing(int spacing) {
  spacing_ = spacing;
  control_->Invalidate();
}

void TButtonGlyph::GlyphChanged() {
  for (auto& picture : pictures_) picture.reset();
  control_->Invalidate();
}

int TButtonGlyph::PictureWidth() const { return glyph_.Width() / num_glyphs_; }

const TBitmap* TButtonGlyph::Picture(TButtonState state) {
  if (PictureWidth() <= 0 || glyph_.Height() <= 0) return nullptr;
  int index = static_cast<int>(state);
  // The state's enum value is its slot in the strip. Example: with one picture, bsDown (2) falls
  // back to 0, while bsDisabled (1) stays at 1 and is embossed.
  if (index >= num_glyphs_ && state != TButtonState::bsDisabled) index = 0;
  std::unique_ptr<TBitmap>& picture = pictures_[static_cast<size_t>(index)];
  if (!picture) picture = index < num_glyphs_ ? CutPicture(index) : EmbossedPicture();
  return picture.get();
}

std::unique_ptr<TBitmap> TButtonGlyph::CutPicture(int index) {
  const int width = PictureWidth(), height = glyph_.Height();
  auto picture = std::make_unique<TBitmap>(width, height);
  picture->Canvas().CopyRect(Rect(0, 0, width, height), glyph_.Canvas(),
                             Bounds(index * width, 0, width, height));
  // Masking to the low 24 bits compares colours as plain RGB.
  picture->SetTransparentColor(glyph_.TransparentColor() & 0xFFFFFF);
  picture->SetTransparent(true);
  return picture;
}

std::unique_ptr<TBitmap> TButtonGlyph::EmbossedPicture() {
  const int width = PictureWidth(), height = glyph_.Height();
  const TColor transparent = glyph_.TransparentColor() & 0xFFFFFF;
  // The pixels that emboss: the glyph's dark ones. White and silver, the
  // usual highlights of a glyph, stay out, as does the transparent colour.
  std::vector<TPoint> dark;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const TColor c = glyph_.Pixel(x, y) & 0xFFFFFF;
      // A channel sum below 3 * 0xC0 leaves out silver and everything lighter.
      if (c != transparent && GetRValue(c) + GetGValue(c) + GetBValue(c) < 3 * 0xC0) dark.push_back(Point(x, y));
    }
  // One pixel larger, for the highlight; the face colour is the ground and
  // the transparent colour (neither emboss colour is the face colour).
  auto picture = std::make_unique<TBitmap>(width + 1, height + 1);
  TCanvas& canvas = picture->Canvas();
  canvas.Brush().Color = clBtnFace;
  canvas.FillRect(Rect(0, 0, width + 1, height + 1));
  // The highlight goes down first so that the shadow pass, one pixel up and left, covers where
  // they overlap.
  for (const TPoint& p : dark) canvas.SetPixel(p.X + 1, p.Y + 1, clBtnHighlight);
  for (const TPoint& p : dark) canvas.SetPixel(p.X, p.Y, clBtnShadow);
  // The face-coloured ground is made transparent, so only the two emboss colours are drawn.
  picture->SetTransparentColor(ColorToRGB(clBtnFace));
  picture->SetTransparent(true);
  return picture;
}

void TButtonGlyph::DrawGlyphAndCaption(TCanvas& canvas, const TRect& face, const std::string& caption,
                                       TButtonState state) {
  const TBitmap* picture = Picture(state);
  // With no picture, a zero size makes the layout treat the glyph as absent.
  const TSize glyph_size = picture ? TSize{PictureWidth(), glyph_.Height()} : TSize{};
  TSize text_size;
  if (!caption.empty()) {
    // Measuring at the face's width lets DT_CALCRECT report the height of a wrapped caption.
    TRect measured = Rect(0, 0, face.Width(), 0);
    DrawText(canvas, caption, measured, DT_CALCRECT);
    text_size = {measured.Width(), measured.Height()};
  }
  const TGlyphPlacement placement =
      PlaceGlyphAndCaption({face.Width(), face.Height()}, glyph_size, text_size, layout_, margin_, spacing_);
  if (picture) canvas.Draw(face.Left + placement.GlyphPos.X, face.Top + placement.GlyphPos.Y, *picture);
  if (caption.empty()) return;
  TRect bounds = placement.TextBounds;
  OffsetRect(bounds, face.Left, face.Top);
  DrawCaption(canvas, bounds, caption, state);
}

int TButtonGlyph::FaceWidthFor(TCanvas& canvas, const std::string& caption) const {
  const int glyph = glyph_.Height() > 0 ? std::max(0, PictureWidth()) : 0;
  TRect measured = Rect(0, 0, 0, 0);
  if (!caption.empty()) DrawText(canvas, caption, measured, DT_CALCRECT | DT_SINGLELINE);
  // An automatic margin counts as one pixel on each side.
  const int margin = margin_ < 0 ? 1 : margin_;
  const bool across = layout_ == TButtonLayout::blGlyphLeft || layout_ == TButtonLayout::blGlyphRight;
  // In a vertical layout, the glyph and the text share the width, so only the wider one counts.
  if (!across) return 2 * margin + std::max(glyph, measured.Width());
  const int spacing = glyph > 0 && measured.Width() > 0 ? (spacing_ < 0 ? 4 : spacing_) : 0;
  return 2 * margin + glyph + spacing + measured.Width();
}

void TButtonGlyph::DrawCaption(TCanvas& canvas, TRect bounds, const std::string& caption, TButtonState state) {
  canvas.Brush().Style = bsClear;
  if (state != TButtonState::bsDisabled) {
    DrawText(canvas, caption, bounds, DT_CENTER | DT_NOCLIP);
    return;
  }
  const TColor color = canvas.Font().Color();
  // The highlight copy is drawn one pixel right and down, then the shadow copy in place; the font
  // colour is restored afterwards.
  OffsetRect(bounds, 1, 1);
  canvas.Font().SetColor(clBtnHighlight);
  DrawText(canvas, caption, bounds, DT_CENTER | DT_NOCLIP);
  OffsetRect(bounds, -1, -1);
  canvas.Font().SetColor(clBtnShadow);
  DrawText(canvas, caption, bounds, DT_CENTER | DT_NOCLIP);
  canvas.Font().SetColor(color);
}

}  // namespace lark
