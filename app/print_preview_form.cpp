/*
 * The print preview window: construction records every page of the viewer's document into a
 * metafile store behind a print status dialog, and the window then shows the recorded pages at a
 * zoom, painting only what falls inside PB1. LayOut turns the selected ZoomBox item into zoom_,
 * and LayOutOnce derives from it the page size, the virtual container, the first page's origin and
 * the scroll bar ranges. PB1Paint places each page with PageBox, which subtracts the bar
 * positions. Mouse presses either drag the bars (hand tool) or zoom around the pressed point. The
 * application's hint handler is borrowed from FormShow until FormClose or destruction, and the
 * viewer is watched so printing is disabled once it is freed.
 */
#include "app/print_preview_form.h"

#include <algorithm>
#include <cmath>

#include "app/go_page_form.h"
#include "app/form_texts.h"
#include "app/language.h"
#include "app/preview_cursors.h"
#include "app/print_status_form.h"
#include "app/saved_file.h"
#include "platform/core/format.h"
#include "platform/graphics/gdi.h"
#include "platform/graphics/screen.h"
#include "platform/windows/application.h"
#include "platform/windows/button.h"
#include "platform/windows/combo_box.h"
#include "platform/windows/common_dialogs.h"
#include "platform/windows/dialogs.h"
#include "platform/windows/form_reader.h"
#include "platform/windows/graphic_controls.h"
#include "platform/windows/label.h"
#include "platform/windows/panel.h"
#include "platform/windows/scroll_bar.h"
#include "platform/windows/small_controls.h"
#include "platform/windows/system_metrics.h"
#include "print/metafile_printer.h"
#include "viewer/html_viewer.h"

namespace lark {
namespace {

// ZoomBox item indexes: the first two fit the page, item 2 keeps the zoom_ the zoom tool set, and
// items from 3 on take kPercentItems in order.
enum ZoomItem { kFitToPage = 0, kFitToWidth = 1, kCustom = 2 };
// Factors of ZoomBox items 3 onward: item 3 gives 0.25 and item 11 gives 4.0.
constexpr double kPercentItems[] = {0.25, 0.5, 0.75, 1.0, 1.25, 1.5, 2.0, 3.0, 4.0};
constexpr int kMargin = 20;  // around a page, as the half on each side
constexpr TColor kGridColor = 0xC0C0C0;

// Null when the form has no component of that name or it is of another type, since dynamic_cast
// then gives null.
template <typename T>
T* Named(TForm& form, const char* name) {
  return dynamic_cast<T*>(form.FindComponent(name));
}

// The page label from its pattern: the first "%d" takes the page, the
// second the count. The pattern may come from the language file, so it is
// never handed to a formatting routine as a format.
std::string PageOfPages(const std::string& pattern, int page, int count) {
  // For "Page %d of %d", page 3 and count 7 the label is "Page 3 of 7"; a third "%d" is copied as
  // plain text.
  std::string label;
  int filled = 0;
  for (std::size_t at = 0; at < pattern.size(); ++at) {
    // At the last character compare sees a one-character remainder, which never equals "%d", so a
    // trailing "%" is copied as it is.
    if (filled < 2 && pattern.compare(at, 2, "%d") == 0) {
      label += std::to_string(filled++ == 0 ? page : count);
      // Steps past the "d" of the "%d" just replaced.
      ++at;
    } else {
      label += pattern[at];
    }
  }
  return label;
}

}  // namespace

TfrmPreview::TfrmPreview(TComponent* owner, THTMLViewer* viewer, bool& abort, const TLanguage* language)
    : TForm(owner), viewer_(viewer), language_(language) {
  LoadFormResource(this, "frmPreview");
  FindComponents();
  // Makes Notification run when the viewer is freed, so viewer_ is cleared instead of left
  // pointing at a freed viewer; the destructor undoes this while viewer_ is still set.
  FreeNotification(viewer_);
  // Item 0 of ZoomBox fits the page; item 0 of UnitsBox is inches, since UnitsBoxChange treats
  // only item 1 as centimeters.
  ZoomBox->SetItemIndex(0);
  UnitsBox->SetItemIndex(0);
  RegisterPreviewCursors();
  // Sets PB1's pointer from whichever tool button is down, so the drawn cursors must already be
  // registered.
  ToolButClick(ZoomCursorBut);
  // The store is held by this window through the unique_ptr; the status dialog below fills it with
  // the pages.
  mfPrinter_ = std::make_unique<TMetaFilePrinter>(nullptr);
  std::unique_ptr<TfrmPrintStatus> status(NewForm<TfrmPrintStatus>(this));
  if (language_) {
    status->ApplyLanguage(*language_);
    // The status dialog's title comes from language text "172" when a language is given.
    TitleFromLanguage(*status, *language_, "172");
  }
  status->DoPreview(viewer_, mfPrinter_.get(), abort);
  // A pass that was cancelled or failed leaves nothing of its pages behind.
  if (abort) mfPrinter_ = std::make_unique<TMetaFilePrinter>(nullptr);
}

// Puts the application's hint handler back only when FormShow installed this window's handler and
// FormClose has not already restored it.
TfrmPreview::~TfrmPreview() {
  if (viewer_) RemoveFreeNotification(viewer_);
  if (hintInstalled_) Application()->OnHint = std::move(savedHint_);
}

// Every field is looked up by the name the form resource gives it; most methods below use these
// fields without a null check, so the resource must hold each name with the matching type.
void TfrmPreview::FindComponents() {
  GridBut = Named<TSpeedButton>(*this, "GridBut");
  ZoomCursorBut = Named<TSpeedButton>(*this, "ZoomCursorBut");
  HandCursorBut = Named<TSpeedButton>(*this, "HandCursorBut");
  OnePageBut = Named<TSpeedButton>(*this, "OnePageBut");
  TwoPageBut = Named<TSpeedButton>(*this, "TwoPageBut");
  FitPageBut = Named<TSpeedButton>(*this, "FitPageBut");
  FitWidthBut = Named<TSpeedButton>(*this, "FitWidthBut");
  PrintBut = Named<TButton>(*this, "PrintBut");
  NextPageBut = Named<TButton>(*this, "NextPageBut");
  PrevPageBut = Named<TButton>(*this, "PrevPageBut");
  CloseBut = Named<TButton>(*this, "CloseBut");
  ZoomBox = Named<TComboBox>(*this, "ZoomBox");
  UnitsBox = Named<TComboBox>(*this, "UnitsBox");
  CurPageLabel = Named<TLabel>(*this, "CurPageLabel");
  ZoomLabel = Named<TLabel>(*this, "ZoomLabel");
  HintLabel = Named<TLabel>(*this, "HintLabel");
  FirstPageSpeed = Named<TSpeedButton>(*this, "FirstPageSpeed");
  PrevPageSpeed = Named<TSpeedButton>(*this, "PrevPageSpeed");
  NextPageSpeed = Named<TSpeedButton>(*this, "NextPageSpeed");
  LastPageSpeed = Named<TSpeedButton>(*this, "LastPageSpeed");
  PageNumSpeed = Named<TSpeedButton>(*this, "PageNumSpeed");
  Panel1 = Named<TPanel>(*this, "Panel1");
  MoveButPanel = Named<TPanel>(*this, "MoveButPanel");
  ScrollBox1 = Named<TPanel>(*this, "ScrollBox1");
  HorzBar = Named<TScrollBar>(*this, "HorzBar");
  VertBar = Named<TScrollBar>(*this, "VertBar");
  PB1 = Named<TPaintBox>(*this, "PB1");
  PrintDialog1 = Named<TPrintDialog>(*this, "PrintDialog1");
  // A bar made horizontal and turned vertical while the form loads keeps the
  // horizontal bar's length as its width.
  VertBar->SetWidth(GetSystemMetrics(SM_CXVSCROLL));
}

// Each helper changes a control only when the language has the id, so an id it lacks keeps the
// text from the form resource.
void TfrmPreview::ApplyLanguage(const TLanguage& language) {
  std::string text;
  const auto hint = [&](const char* id, TControl* control) {
    if (language.GetText(id, text)) control->Hint = text;
  };
  const auto caption = [&](const char* id, TControl* control) {
    if (language.GetText(id, text)) control->SetCaption(text);
  };
  const auto item = [&](const char* id, TComboBox* box, int index) {
    if (language.GetText(id, text)) box->Items().Put(index, text);
  };
  hint("138", GridBut), hint("139", ZoomCursorBut), hint("140", HandCursorBut), hint("141", OnePageBut);
  hint("142", TwoPageBut), hint("143", FitPageBut), hint("144", FitWidthBut), hint("145", PrintBut);
  hint("146", NextPageBut), caption("147", NextPageBut), hint("148", PrevPageBut), caption("149", PrevPageBut);
  hint("150", CloseBut), caption("151", CloseBut), caption("197", PrintBut);
  // Becomes the pattern PageOfPages fills, so a translation needs its two "%d" places.
  if (language.GetText("198", text)) pageLabel_ = text;
  // Only the two fit items are renamed; the percentage items keep their resource text.
  item("152", ZoomBox, kFitToPage), item("153", ZoomBox, kFitToWidth);
  item("154", UnitsBox, 0), item("155", UnitsBox, 1);
  hint("156", CurPageLabel), caption("157", CurPageLabel), hint("158", ZoomLabel), caption("159", ZoomLabel);
  hint("160", Panel1), hint("161", HintLabel), caption("183", HintLabel);
  hint("162", MoveButPanel), caption("184", MoveButPanel);
  hint("163", FirstPageSpeed), hint("164", PrevPageSpeed), hint("165", PageNumSpeed);
  hint("166", NextPageSpeed), hint("167", LastPageSpeed);
  // The two page boxes are drawn in PB1 here; its hint is the first page's.
  hint("168", PB1), caption("169", PB1);
}

bool TfrmPreview::TwoPages() const { return TwoPageBut->Down(); }

// Saves the current hint handler so it can be restored, then routes every hint to HintLabel while
// the window is shown.
void TfrmPreview::FormShow(TObject*) {
  if (language_) ApplyLanguage(*language_);
  savedHint_ = Application()->OnHint;
  hintInstalled_ = true;
  Application()->OnHint = [this](TObject*) { HintLabel->SetCaption(Application()->Hint()); };
  // Fills the page label and button states before the first layout.
  SetCurrentPage(0);
  LayOut();
}

// caFree makes the framework free the window once closed, so its owner must not free it again; the
// hint handler is restored first because the installed lambda refers to this window.
void TfrmPreview::FormClose(TObject*, TCloseAction& action) {
  Application()->OnHint = std::move(savedHint_);
  hintInstalled_ = false;
  action = TCloseAction::caFree;
}

// No range check here: callers keep page within 0 to PageCount() - 1, and the label shows it
// counted from 1.
void TfrmPreview::SetCurrentPage(int page) {
  currentPage_ = page;
  CurPageLabel->SetCaption(PageOfPages(pageLabel_, page + 1, mfPrinter_->PageCount()));
  UpdateButtons();
  PB1->Invalidate();
}

// With 3 pages and page index 2, the forward controls are disabled and the backward ones enabled;
// with 0 pages both groups are disabled.
void TfrmPreview::UpdateButtons() {
  const int count = mfPrinter_->PageCount();
  const bool following = currentPage_ < count - 1;
  const bool before = currentPage_ >= 1;
  for (TControl* c : std::initializer_list<TControl*>{NextPageBut, NextPageSpeed, LastPageSpeed}) c->SetEnabled(following);
  for (TControl* c : std::initializer_list<TControl*>{PrevPageBut, PrevPageSpeed, FirstPageSpeed}) c->SetEnabled(before);
  // The go-to-page dialog is offered only with two or more pages.
  PageNumSpeed->SetEnabled(count >= 2);
  PrintBut->SetEnabled(viewer_ != nullptr);
}

// The vertical logical pixels per inch serve for both axes.
int TfrmPreview::ScreenPixelsPerInch() const { return ScreenCaps().LogPixelsY; }

// With a 700-pixel view height, 96 ppi and 3300-pixel paper at 300 dpi (11 inches), fit to page
// gives (700 - 20) / 96 / 11, about 0.64.
double TfrmPreview::ZoomFactor(int item) {
  const TMetaFilePrinter& store = *mfPrinter_;
  const double ppi = ScreenPixelsPerInch();
  switch (item) {
    case kFitToPage:
    case kFitToWidth: {
      const bool page = item == kFitToPage;
      (page ? FitPageBut : FitWidthBut)->SetDown(true);
      const double view = page ? ScrollBox1->ClientHeight() : ScrollBox1->ClientWidth();
      // std::max(1, ...) keeps an empty store with zero pixels per inch from dividing by zero.
      const double paperInches = page ? double(store.PaperHeight()) / std::max(1, store.PixelsPerInchY())
                                      : double(store.PaperWidth()) / std::max(1, store.PixelsPerInchX());
      // A small view would give 0 or less: such a factor draws nothing and
      // the zoom tool could never grow it again.
      return std::max(kMinZoom, ((view - kMargin) / ppi) / std::max(paperInches, 1e-6));
    }
    case kCustom:
      return zoom_;
    default:
      // Item 3 reads kPercentItems[0]; any other index, including -1, falls through to 1.0.
      if (item > kCustom && item - kCustom - 1 < int(std::size(kPercentItems))) return kPercentItems[item - kCustom - 1];
      return 1.0;
  }
}

void TfrmPreview::ZoomBoxChange(TObject*) {
  // No selection falls back to fit to page; every other item leaves two-page mode for one page.
  if (ZoomBox->ItemIndex() < 0) ZoomBox->SetItemIndex(kFitToPage);
  if (ZoomBox->ItemIndex() != kFitToPage) OnePageBut->SetDown(true);
  // Twice: the bars the first layout shows or hides change the view.
  LayOut();
  LayOut();
}

void TfrmPreview::LayOut() {
  zoom_ = ZoomFactor(ZoomBox->ItemIndex());
  LayOutOnce();
}

// With 96 ppi, zoom 0.5 and 2550-pixel paper at 300 dpi (8.5 inches), the page is 408 pixels wide
// and two-page content (408 + 20) * 2 = 856.
void TfrmPreview::LayOutOnce() {
  const TMetaFilePrinter& store = *mfPrinter_;
  const double ppi = ScreenPixelsPerInch();
  pageSize_.cx = int(std::lround(ppi * zoom_ * store.PaperWidth() / std::max(1, store.PixelsPerInchX())));
  pageSize_.cy = int(std::lround(ppi * zoom_ * store.PaperHeight() / std::max(1, store.PixelsPerInchY())));
  const int contentWidth = (pageSize_.cx + kMargin) * (TwoPages() ? 2 : 1);
  const int contentHeight = pageSize_.cy + kMargin;
  const int boxWidth = ScrollBox1->ClientWidth(), boxHeight = ScrollBox1->ClientHeight();
  HorzBar->SetVisible(contentWidth > boxWidth);
  VertBar->SetVisible(contentHeight > boxHeight);
  const int viewWidth = PB1->Width(), viewHeight = PB1->Height();
  // The container is never smaller than the view minus one pixel, so content smaller than the view
  // is centered in it below.
  container_ = {std::max(contentWidth, viewWidth - 1), std::max(contentHeight, viewHeight - 1)};
  // Horizontally the whole content, both pages with margins, is centered; vertically the page
  // alone is.
  pageOrigin_.X = container_.cx > contentWidth ? (container_.cx - contentWidth) / 2 + kMargin / 2 : kMargin / 2;
  pageOrigin_.Y = container_.cy > contentHeight ? (container_.cy - pageSize_.cy) / 2 : kMargin / 2;
  // Each position is cut down to the new maximum, so shrinking the zoom never leaves a bar past
  // its range; the maximum is 0 when the content fits.
  HorzBar->SetParams(std::min(HorzBar->Position(), std::max(0, container_.cx - viewWidth)), 0,
                     std::max(0, container_.cx - viewWidth));
  VertBar->SetParams(std::min(VertBar->Position(), std::max(0, container_.cy - viewHeight)), 0,
                     std::max(0, container_.cy - viewHeight));
  HorzBar->LargeChange = std::max(1, viewWidth);
  VertBar->LargeChange = std::max(1, viewHeight);
  // Shows the zoom as a whole percentage: 0.5 gives "50%".
  ZoomLabel->SetCaption(Format("%1.0n", zoom_ * 100) + "%");
  PB1->Invalidate();
}

TRect TfrmPreview::PageBox(bool second) const {
  // The second page lies one page width plus kMargin to the right of the first.
  const int left = pageOrigin_.X - HorzBar->Position() + (second ? pageSize_.cx + kMargin : 0);
  const int top = pageOrigin_.Y - VertBar->Position();
  return {left, top, left + pageSize_.cx, top + pageSize_.cy};
}

// The shadow fill is the background around the pages; in two-page mode the second page is skipped
// by PaintPage when it does not exist.
void TfrmPreview::PB1Paint(TObject*) {
  TCanvas& canvas = PB1->Canvas();
  canvas.Brush().Color = clBtnShadow;
  canvas.FillRect({0, 0, PB1->Width(), PB1->Height()});
  PaintPage(currentPage_, PageBox(false));
  if (TwoPages()) PaintPage(currentPage_ + 1, PageBox(true));
}

void TfrmPreview::PaintPage(int page, const TRect& box) {
  // Skips a missing page, such as the second box on the last page in two-page mode.
  if (page < 0 || page >= mfPrinter_->PageCount()) return;
  // Off the view: nothing to draw.
  if (box.Right <= 0 || box.Bottom <= 0 || box.Left >= PB1->Width() || box.Top >= PB1->Height()) return;
  TCanvas& canvas = PB1->Canvas();
  const TMetaFilePrinter& store = *mfPrinter_;
  // The sheet is white where the recording, placed at the printable area,
  // does not reach.
  canvas.Brush().Color = clWhite;
  canvas.FillRect(box);
  // Clips to the part of the page box inside PB1, so the recording cannot draw outside its sheet.
  IntersectClipRect(canvas, std::max(0, box.Left), std::max(0, box.Top), std::min(PB1->Width(), box.Right),
                    std::min(PB1->Height(), box.Bottom));
  // Maps the paper's printer pixels onto the page box; the negative window origin shifts the
  // recording, drawn at 0,0, to the printable area's offset on the sheet.
  SetMapMode(canvas, MM_ANISOTROPIC);
  SetWindowExtEx(canvas, store.PaperWidth(), store.PaperHeight());
  SetViewportExtEx(canvas, box.Width(), box.Height());
  SetViewportOrgEx(canvas, box.Left, box.Top);
  SetWindowOrgEx(canvas, -store.OffsetX(), -store.OffsetY());
  canvas.Draw(0, 0, store.MetaFile(page));
  // The grid is drawn while the paper mapping still holds, so its coordinates are printer pixels.
  if (GridBut->Down()) PaintGrid(box);
  // Restores pixel mapping and drops the clip so later drawing on the canvas is unaffected.
  SetMapMode(canvas, MM_TEXT);
  SetViewportOrgEx(canvas, 0, 0);
  SetWindowOrgEx(canvas, 0, 0);
  SelectClipRgn(canvas, nullptr);
}

void TfrmPreview::PaintGrid(const TRect&) {
  TCanvas& canvas = PB1->Canvas();
  const TMetaFilePrinter& store = *mfPrinter_;
  // Moves the origin back to the sheet's corner, so grid lines are measured from the paper edge
  // rather than the printable area.
  SetWindowOrgEx(canvas, 0, 0);
  canvas.Pen().Color = kGridColor;
  // For centimeters, at 300 dpi the first line lies at 300 / 2.54, about 118 printer pixels; the
  // count of lines is the paper size in the chosen unit, rounded.
  const double unitsPerInch = UnitsBox->ItemIndex() == 1 ? 2.54 : 1.0;
  const int across = int(std::lround(double(store.PaperWidth()) / store.PixelsPerInchX() * unitsPerInch));
  const int down = int(std::lround(double(store.PaperHeight()) / store.PixelsPerInchY() * unitsPerInch));
  for (int i = 1; i <= across; ++i) {
    const int x = int(std::lround(store.PixelsPerInchX() * i / unitsPerInch));
    canvas.MoveTo(x, 0);
    canvas.LineTo(x, store.PaperHeight());
  }
  for (int i = 1; i <= down; ++i) {
    const int y = int(std::lround(store.PixelsPerInchY() * i / unitsPerInch));
    canvas.MoveTo(0, y);
    canvas.LineTo(store.PaperWidth(), y);
  }
}

void TfrmPreview::UnitsBoxChange(TObject*) {
  // The grid reads UnitsBox itself, so only a repaint is needed here.
  mfPrinter_->SetUnits(UnitsBox->ItemIndex() == 1 ? unCentimeters : unInches);
  if (GridBut->Down()) PB1->Invalidate();
}

void TfrmPreview::GridButClick(TObject*) { PB1->Invalidate(); }

void TfrmPreview::OnePageButClick(TObject*) {
  // Returns to fit to page with a single layout pass.
  ZoomBox->SetItemIndex(kFitToPage);
  LayOut();
}

void TfrmPreview::FitPageButClick(TObject*) {
  ZoomBox->SetItemIndex(kFitToPage);
  // Goes through ZoomBoxChange to get its two layout passes.
  ZoomBoxChange(ZoomBox);
}

void TfrmPreview::FitWidthButClick(TObject*) {
  ZoomBox->SetItemIndex(kFitToWidth);
  ZoomBoxChange(ZoomBox);
}

void TfrmPreview::NextPageButClick(TObject*) {
  if (currentPage_ < mfPrinter_->PageCount() - 1) SetCurrentPage(currentPage_ + 1);
}

void TfrmPreview::PrevPageButClick(TObject*) {
  if (currentPage_ > 0) SetCurrentPage(currentPage_ - 1);
}

void TfrmPreview::FirstPageSpeedClick(TObject*) { SetCurrentPage(0); }

// std::max keeps an empty store at page 0.
void TfrmPreview::LastPageSpeedClick(TObject*) { SetCurrentPage(std::max(0, mfPrinter_->PageCount() - 1)); }

void TfrmPreview::PageNumSpeedClick(TObject*) {
  std::unique_ptr<TfrmGoPage> dialog(NewForm<TfrmGoPage>(this));
  if (language_) dialog->ApplyLanguage(*language_);
  // The dialog counts pages from 1; the button is enabled only with two or more pages, so the
  // clamp's range below is never empty.
  dialog->SetRange(mfPrinter_->PageCount(), currentPage_ + 1);
  if (dialog->ShowModal() == mrOk) SetCurrentPage(std::clamp(dialog->Value() - 1, 0, mfPrinter_->PageCount() - 1));
}

// Prints through the viewer itself, not the recorded metafiles; the dialog starts at all pages
// from 1 to the count.
void TfrmPreview::PrintButClick(TObject*) {
  if (!viewer_) return;
  const int count = mfPrinter_->PageCount();
  PrintDialog1->Options = poPageNums;
  PrintDialog1->MinPage = 1;
  PrintDialog1->MaxPage = count;
  PrintDialog1->ToPage = count;
  if (!PrintDialog1->Execute()) return;
  // A non-empty message from RefusedPrintTarget stops printing before any output is written.
  if (const std::string refused = RefusedPrintTarget(ProgramDir, CacheDir); !refused.empty()) {
    MessageDlg(refused, TMsgDlgType::mtError, mbOK);
    return;
  }
  const bool range = PrintDialog1->PrintRange == TPrintRange::prPageNums;
  std::unique_ptr<TfrmPrintStatus> status(NewForm<TfrmPrintStatus>(this));
  if (language_) status->ApplyLanguage(*language_);
  bool abort = false;
  // Without a chosen page range, every page from 1 to the count is printed.
  status->DoPrint(viewer_, range ? PrintDialog1->FromPage : 1, abort, range ? PrintDialog1->ToPage : count);
}

void TfrmPreview::CloseButClick(TObject*) { Close(); }

void TfrmPreview::ScrollBarChange(TObject*) { PB1->Invalidate(); }

// With the hand tool the press point and both bar positions are kept as the base that PB1MouseMove
// offsets from.
void TfrmPreview::PB1MouseDown(TObject*, TMouseButton button, TShiftState, int x, int y) {
  if (HandCursorBut->Down()) {
    dragging_ = true;
    dragStart_ = {x, y};
    dragScroll_ = {HorzBar->Position(), VertBar->Position()};
    return;
  }
  ZoomAt(button, x, y);
}

void TfrmPreview::ZoomAt(TMouseButton button, int x, int y) {
  const TRect box = PageBox(false);
  if (box.Width() <= 0 || box.Height() <= 0) return;
  // The pressed point as a fraction of the page: a click at the page's middle gives 0.5 and 0.5.
  const double fx = double(x - box.Left) / box.Width(), fy = double(y - box.Top) / box.Height();
  // Other buttons leave the factor as it is but still switch to the custom item.
  if (button == TMouseButton::mbLeft && zoom_ < kMaxZoom) zoom_ *= kZoomStep;
  else if (button == TMouseButton::mbRight && zoom_ > kMinZoom) zoom_ /= kZoomStep;
  ZoomBox->SetItemIndex(kCustom);
  OnePageBut->SetDown(true);
  // The custom item makes the relayout keep zoom_ and recompute pageOrigin_ and pageSize_ for it.
  ZoomBoxChange(ZoomBox);
  // The pressed point of the page comes to the middle of the view.
  HorzBar->SetPosition(int(std::lround(pageOrigin_.X + fx * pageSize_.cx - PB1->Width() / 2.0)));
  VertBar->SetPosition(int(std::lround(pageOrigin_.Y + fy * pageSize_.cy - PB1->Height() / 2.0)));
  PB1->Invalidate();
}

void TfrmPreview::PB1MouseMove(TObject*, TShiftState, int x, int y) {
  if (!dragging_) return;
  // Moving the pointer 30 pixels right lowers the bar position by 30, so the page follows the
  // pointer.
  HorzBar->SetPosition(dragScroll_.X + dragStart_.X - x);
  VertBar->SetPosition(dragScroll_.Y + dragStart_.Y - y);
  PB1->Invalidate();
}

// Ends a hand drag; moves after this do nothing.
void TfrmPreview::PB1MouseUp(TObject*, TMouseButton, TShiftState, int, int) { dragging_ = false; }

void TfrmPreview::ToolButClick(TObject*) { PB1->SetCursor(HandCursorBut->Down() ? crPan : crZoom); }

void TfrmPreview::Notification(TComponent* component, TOperation operation) {
  TForm::Notification(component, operation);
  // Only the viewer's removal matters here; PrintBut is checked because this may run while it is
  // still null.
  if (operation != TOperation::opRemove || component != viewer_) return;
  viewer_ = nullptr;
  if (PrintBut) PrintBut->SetEnabled(false);
}

}  // namespace lark
