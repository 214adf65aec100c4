#include "platform/windows/common_dialogs.h"

#include <QApplication>
#include <QColorDialog>
#include <algorithm>
#include <functional>
#include <memory>
#include <QFileDialog>
#include <QFontDialog>
#include <QPrintDialog>
#include <QPageSetupDialog>
#include <QPrinter>
#include <QTimer>

#include "platform/graphics/arithmetic.h"
#include "platform/graphics/printer.h"
#include "platform/windows/application.h"
#include "platform/windows/button.h"
#include "platform/windows/caption_fit.h"
#include "platform/windows/check_box.h"
#include "platform/windows/edit.h"
#include "platform/windows/form.h"
#include "platform/windows/gui_application.h"
#include "platform/windows/label.h"
#include "platform/windows/test_driver.h"
#include "platform/windows/window_owner.h"

namespace lark {
namespace {

QString ToQ(const std::string& s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }
std::string FromQ(const QString& s) { return s.toUtf8().toStdString(); }

// A toolkit dialog shown modally in the layer's own loop.
// `place` (when given) moves the dialog once it is shown at its final size.
bool RunModal(QDialog& dialog, const std::function<void(QDialog&)>& place = nullptr) {
  GiveWindowOwner(&dialog);
  dialog.setModal(true);
  dialog.open();
  if (place) place(dialog);
  while (dialog.isVisible() && !Application()->Terminated()) Application()->HandleMessage();
  return dialog.result() == QDialog::Accepted;
}

// "text|*.txt;*.text|all|*.*" as the toolkit's "text (*.txt *.text);;all (*)".
QString QtFilter(const std::string& filter) {
  QStringList parts = ToQ(filter).split(QLatin1Char('|'));
  QStringList out;
  for (int i = 0; i + 1 < parts.size(); i += 2) {
    QString patterns = parts[i + 1];
    patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
    patterns.replace(QStringLiteral("*.*"), QStringLiteral("*"));
    out << parts[i] + QStringLiteral(" (") + patterns + QLatin1Char(')');
  }
  return out.join(QStringLiteral(";;"));
}

// Every file dialog the program shows is a read-only view of the disk: no
// delete, rename, new folder or drag-move, since a kiosk's user reaches
// the program's folder through any of them. Only the file a dialog names
// is written, through the writing door.
void MakeReadOnly(QFileDialog& dialog) {
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setOption(QFileDialog::ReadOnly);
}

// The one place that makes the program's file dialogs.
std::unique_ptr<QFileDialog> NewFileDialog(const std::string& title, const std::string& directory,
                                           const QString& filter = {}) {
  auto dialog = std::make_unique<QFileDialog>(nullptr, ToQ(title), ToQ(directory), filter);
  MakeReadOnly(*dialog);
  return dialog;
}

// The toolkit's print dialog makes a file dialog of its own for "print to
// file". While one runs, every file dialog is made read-only as it is
// polished, before it shows; the toolkit's own (never the desktop's) dialogs
// are used, so that there is one to polish.
class ReadOnlyFileDialogs : public QObject {
 public:
  ReadOnlyFileDialogs() {
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    qApp->installEventFilter(this);
  }
  ~ReadOnlyFileDialogs() override { qApp->removeEventFilter(this); }
  ReadOnlyFileDialogs(const ReadOnlyFileDialogs&) = delete;
  ReadOnlyFileDialogs& operator=(const ReadOnlyFileDialogs&) = delete;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Polish || event->type() == QEvent::Show)
      if (auto* files = qobject_cast<QFileDialog*>(watched)) MakeReadOnly(*files);
    return false;
  }
};

}  // namespace

bool TCommonDialog::Execute() {
  bool confirmed = false;
  if (AnswerDialog(this, confirmed)) return confirmed;
  EnsureGuiApplication();
  return ShowDialog();
}

bool TOpenDialog::ShowDialog() {
  const std::unique_ptr<QFileDialog> files = NewFileDialog(Title, InitialDir, QtFilter(Filter));
  QFileDialog& dialog = *files;
  dialog.setAcceptMode(Saving() ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  dialog.setFileMode(Saving() ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
  dialog.setOption(QFileDialog::DontConfirmOverwrite, !(Options & ofOverwritePrompt));
  if (!DefaultExt.empty()) dialog.setDefaultSuffix(ToQ(DefaultExt));
  if (!FileName.empty()) dialog.selectFile(ToQ(FileName));
  QStringList filters = dialog.nameFilters();
  if (FilterIndex >= 1 && FilterIndex <= filters.size()) dialog.selectNameFilter(filters[FilterIndex - 1]);
  if (!RunModal(dialog) || dialog.selectedFiles().isEmpty()) return false;
  FileName = FromQ(dialog.selectedFiles().first());
  FilterIndex = static_cast<int>(filters.indexOf(dialog.selectedNameFilter())) + 1;
  return true;
}

namespace {

// The toolkit printer set up as the program's printer is.
void ShowProgramPrinter(QPrinter& printer) {
  if (auto* system = dynamic_cast<TSystemPrinter*>(&Printer()); system && Printer().PrinterName() == "PDF") {
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(ToQ(system->OutputFileName));
  } else if (auto* system = dynamic_cast<TSystemPrinter*>(&Printer())) {
    printer.setPrinterName(ToQ(system->PrinterName()));
  }
}

// What the user chose in a toolkit dialog goes to the program's printer:
// the sheet (paper and orientation) and, from a print dialog, the printer
// itself (a queue it knows by that name, or the PDF printer for output to a
// file) with its copies.
void TakeChoice(const QPrinter& printer, bool choosesPrinter) {
  std::string device, driver, port;
  DEVMODE mode;
  Printer().GetPrinter(device, driver, port, mode);
  if (choosesPrinter) {
    device = printer.outputFormat() == QPrinter::PdfFormat ? "PDF" : FromQ(printer.printerName());
    std::vector<std::string> known = Printer().Printers();
    if (std::find(known.begin(), known.end(), device) == known.end()) return;
    mode.dmCopies = static_cast<short>(printer.copyCount());
  }
  mode.dmOrientation = printer.pageLayout().orientation() == QPageLayout::Landscape ? DMORIENT_LANDSCAPE
                                                                                     : DMORIENT_PORTRAIT;
  switch (printer.pageLayout().pageSize().id()) {
    case QPageSize::Letter: mode.dmPaperSize = DMPAPER_LETTER; break;
    case QPageSize::Legal: mode.dmPaperSize = DMPAPER_LEGAL; break;
    case QPageSize::A3: mode.dmPaperSize = DMPAPER_A3; break;
    case QPageSize::A5: mode.dmPaperSize = DMPAPER_A5; break;
    default: mode.dmPaperSize = DMPAPER_A4;  // the printers print other sizes on A4
  }
  Printer().SetPrinter(device, driver, port, mode);
  if (auto* system = dynamic_cast<TSystemPrinter*>(&Printer()); system && choosesPrinter && device == "PDF")
    system->OutputFileName = FromQ(printer.outputFileName());
}

}  // namespace

bool TPrintDialog::ShowDialog() {
  const ReadOnlyFileDialogs readOnly;
  QPrinter printer;
  ShowProgramPrinter(printer);
  QPrintDialog dialog(&printer);
  dialog.setOption(QAbstractPrintDialog::PrintPageRange, (Options & poPageNums) != 0);
  dialog.setOption(QAbstractPrintDialog::PrintSelection, (Options & poSelection) != 0);
  dialog.setOption(QAbstractPrintDialog::PrintToFile, (Options & poDisablePrintToFile) == 0);
  dialog.setMinMax(MinPage, MaxPage);
  if (FromPage > 0) dialog.setFromTo(FromPage, ToPage);
  printer.setCopyCount(Copies);
  if (!RunModal(dialog)) return false;
  PrintRange = printer.printRange() == QPrinter::PageRange   ? TPrintRange::prPageNums
               : printer.printRange() == QPrinter::Selection ? TPrintRange::prSelection
                                                             : TPrintRange::prAllPages;
  FromPage = printer.fromPage();
  ToPage = printer.toPage();
  Copies = printer.copyCount();
  TakeChoice(printer, true);
  return true;
}

bool TPrinterSetupDialog::ShowDialog() {
  const ReadOnlyFileDialogs readOnly;
  QPrinter printer;
  ShowProgramPrinter(printer);
  QPrintDialog dialog(&printer);
  if (!RunModal(dialog)) return false;
  TakeChoice(printer, true);
  return true;
}

namespace {

// Page setup lengths per inch: thousandths of an inch, or hundredths of a
// millimetre (2540 to the inch).
int PerInch(TPageMeasureUnits units) { return units == TPageMeasureUnits::pmInches ? 1000 : 2540; }

// The toolkit counts in whole millimetres or inches.
double ToolkitLength(int length, TPageMeasureUnits units) {
  return units == TPageMeasureUnits::pmInches ? length / 1000.0 : length / 100.0;
}
int LayerLength(double length, TPageMeasureUnits units) {
  return qRound(units == TPageMeasureUnits::pmInches ? length * 1000 : length * 100);
}

QMarginsF ToolkitMargins(const TRect& r, TPageMeasureUnits units) {
  return QMarginsF(ToolkitLength(r.Left, units), ToolkitLength(r.Top, units), ToolkitLength(r.Right, units),
                   ToolkitLength(r.Bottom, units));
}

// The toolkit's page setup dialog hands what the user chose to its printer
// only at the end of its own exec(), which the layer's loop does not run: an
// accepted dialog would leave paper and margins as they were. So the dialog,
// accepted in the layer's loop, runs exec() once more, unseen, and is
// accepted at once.
void ApplyPageSetup(QPageSetupDialog& dialog) {
  dialog.setAttribute(Qt::WA_DontShowOnScreen);
  QTimer::singleShot(0, &dialog, &QDialog::accept);
  dialog.exec();
}

}  // namespace

void TPageSetupDialog::ReturnDefault() {
  TDeviceCaps caps = Printer().Caps();
  int sheetWidth = caps.PhysicalWidth ? caps.PhysicalWidth : caps.HorzRes;
  int sheetHeight = caps.PhysicalHeight ? caps.PhysicalHeight : caps.VertRes;
  int perInch = PerInch(Units);
  auto across = [&](int pixels) { return MulDiv(pixels, perInch, caps.LogPixelsX); };
  auto down = [&](int pixels) { return MulDiv(pixels, perInch, caps.LogPixelsY); };
  PaperSize = Point(across(sheetWidth), down(sheetHeight));
  MinMargins = Rect(across(caps.PhysicalOffsetX), down(caps.PhysicalOffsetY),
                    across(sheetWidth - caps.HorzRes - caps.PhysicalOffsetX),
                    down(sheetHeight - caps.VertRes - caps.PhysicalOffsetY));
  Margins = Rect(perInch, perInch, perInch, perInch);
}

bool TPageSetupDialog::ShowDialog() {
  QPrinter printer;
  QPageLayout::Unit unit = Units == TPageMeasureUnits::pmInches ? QPageLayout::Inch : QPageLayout::Millimeter;
  QPageSize size(QSizeF(ToolkitLength(PaperSize.X, Units), ToolkitLength(PaperSize.Y, Units)),
                 Units == TPageMeasureUnits::pmInches ? QPageSize::Inch : QPageSize::Millimeter);
  QMarginsF minimum = (Flags & psdMinMargins) ? ToolkitMargins(MinMargins, Units) : QMarginsF();
  printer.setPageLayout(QPageLayout(size, QPageLayout::Portrait, ToolkitMargins(Margins, Units), unit, minimum));
  QPageSetupDialog dialog(&printer);
  auto center = [](QDialog& shown) {
    const QSize size = shown.frameGeometry().size();
    shown.move((Screen()->Width() - size.width()) / 2, (Screen()->Height() - size.height()) / 3);
  };
  if (!RunModal(dialog, CenterOnScreen ? std::function<void(QDialog&)>(center) : nullptr)) return false;
  ApplyPageSetup(dialog);
  QPageLayout layout = printer.pageLayout();
  QMarginsF margins = layout.margins(unit);
  Margins = Rect(LayerLength(margins.left(), Units), LayerLength(margins.top(), Units),
                 LayerLength(margins.right(), Units), LayerLength(margins.bottom(), Units));
  QSizeF paper = layout.fullRect(unit).size();
  PaperSize = Point(LayerLength(paper.width(), Units), LayerLength(paper.height(), Units));
  TakeChoice(printer, false);
  return true;
}

bool TFontDialog::ShowDialog() {
  QFont initial(ToQ(Font.Name()));
  initial.setPointSize(Font.Size());
  QFontDialog dialog(initial);
  if (!RunModal(dialog)) return false;
  QFont chosen = dialog.selectedFont();
  Font.SetName(FromQ(chosen.family()));
  Font.SetSize(chosen.pointSize());
  TFontStyles style = 0;
  if (chosen.bold()) style |= fsBold;
  if (chosen.italic()) style |= fsItalic;
  if (chosen.underline()) style |= fsUnderline;
  if (chosen.strikeOut()) style |= fsStrikeOut;
  Font.SetStyle(style);
  return true;
}

bool TColorDialog::ShowDialog() {
  TColor rgb = ColorToRGB(Color);
  QColorDialog dialog(QColor(GetRValue(rgb), GetGValue(rgb), GetBValue(rgb)));
  if (!RunModal(dialog)) return false;
  QColor chosen = dialog.selectedColor();
  Color = RGB(chosen.red(), chosen.green(), chosen.blue());
  return true;
}

bool TFolderDialog::ShowDialog() {
  const std::unique_ptr<QFileDialog> folders = NewFileDialog(Title, Directory.empty() ? Root : Directory);
  QFileDialog& dialog = *folders;
  dialog.setFileMode(QFileDialog::Directory);
  dialog.setOption(QFileDialog::ShowDirsOnly);
  if (!RunModal(dialog) || dialog.selectedFiles().isEmpty()) return false;
  Directory = FromQ(dialog.selectedFiles().first());
  return true;
}

bool SelectDirectory(const std::string& caption, const std::string& root, std::string& directory) {
  TFolderDialog dialog(nullptr);
  dialog.Title = caption;
  dialog.Root = root;
  dialog.Directory = directory;
  if (!dialog.Execute()) return false;
  directory = dialog.Directory;
  return true;
}

// The find dialog is a form of the layer's own, modeless.
struct TFindDialog::Impl {
  std::unique_ptr<TForm> form;
  TEdit* text = nullptr;
  TCheckBox* matchCase = nullptr;
  TCheckBox* wholeWord = nullptr;
  TRadioButton* up = nullptr;
  TRadioButton* down = nullptr;
};

namespace {

template <typename Control>
Control* AddControl(TForm* form, const std::string& caption) {
  auto* control = new Control(form);
  control->SetParent(form);
  control->SetCaption(caption);
  return control;
}

// Gives each control the width its caption needs (at least `minimum`) and
// returns the widest.
int FitCaptions(std::initializer_list<TControl*> controls, int minimum) {
  int widest = minimum;
  for (TControl* control : controls) widest = std::max(widest, CaptionWidthNeeded(*control));
  for (TControl* control : controls) control->SetWidth(std::max(minimum, CaptionWidthNeeded(*control)));
  return widest;
}

}  // namespace

TFindDialog::TFindDialog(TComponent* owner) : TCommonDialog(owner) {}

TFindDialog::~TFindDialog() = default;

bool TFindDialog::Execute() {
  bool confirmed = false;
  if (AnswerDialog(this, confirmed)) {
    if (confirmed && OnFind) {
      Options |= frFindNext;
      OnFind(this);
    }
    return confirmed;
  }
  return ShowDialog();
}

void TFindDialog::CloseDialog() {
  if (impl_ && impl_->form) impl_->form->Hide();
}

// The desktop's arrangement: the text and the buttons on the right, the two
// choices under the text with the direction beside them, every control as
// wide as its caption needs in the fonts shown.
void TFindDialog::BuildForm() {
  impl_ = std::make_unique<Impl>();
  impl_->form = std::make_unique<TForm>(nullptr);
  TForm* form = impl_->form.get();
  form->SetBorderStyle(TFormBorderStyle::bsDialog);
  form->SetCaption(Title.empty() ? "Find" : Title);
  form->Position = Application()->MainForm() ? TPosition::poMainFormCenter : TPosition::poScreenCenter;
  constexpr int kMargin = 8, kGap = 12, kRow = 22;
  auto* label = AddControl<TLabel>(form, "Fi&nd what:");
  label->SetBounds(kMargin, kMargin + 4, label->Width(), label->Height());
  impl_->text = new TEdit(form);
  impl_->text->SetName("FindWhat");
  impl_->text->SetParent(form);
  label->SetFocusControl(impl_->text);
  impl_->wholeWord = AddControl<TCheckBox>(form, "Match &whole word only");
  impl_->matchCase = AddControl<TCheckBox>(form, "Match &case");
  const int choices = FitCaptions({impl_->wholeWord, impl_->matchCase}, 0);
  impl_->wholeWord->SetBounds(kMargin, kMargin + 2 * kRow, choices, 17);
  impl_->matchCase->SetBounds(kMargin, kMargin + 3 * kRow, choices, 17);
  auto* direction = AddControl<TLabel>(form, "Direction");
  impl_->up = AddControl<TRadioButton>(form, "&Up");
  impl_->down = AddControl<TRadioButton>(form, "&Down");
  const int directionLeft = kMargin + choices + kGap;
  const int directions = FitCaptions({impl_->up, impl_->down}, 0);
  direction->SetBounds(directionLeft, kMargin + 2 * kRow - 18, direction->Width(), direction->Height());
  impl_->up->SetBounds(directionLeft, kMargin + 2 * kRow, directions, 17);
  impl_->down->SetBounds(directionLeft, kMargin + 3 * kRow, directions, 17);
  auto* next = AddControl<TButton>(form, "&Find Next");
  auto* cancel = AddControl<TButton>(form, "Cancel");
  const int buttons = FitCaptions({next, cancel}, 75);
  const int textLeft = label->Left() + label->Width() + 6;
  const int buttonsLeft = std::max(directionLeft + std::max(directions, direction->Width()), textLeft + 180) + kGap;
  impl_->text->SetBounds(textLeft, kMargin, buttonsLeft - kGap - textLeft, 21);
  next->SetBounds(buttonsLeft, kMargin, buttons, 25);
  cancel->SetBounds(buttonsLeft, kMargin + 32, buttons, 25);
  form->SetClientSize(buttonsLeft + buttons + kMargin, kMargin + 3 * kRow + 17 + kMargin);
  next->SetDefault(true);
  next->OnClick = [this](TObject*) {
    FindText = impl_->text->GetText();
    Options = frFindNext | (impl_->down->Checked() ? frDown : 0u) | (impl_->matchCase->Checked() ? frMatchCase : 0u) |
              (impl_->wholeWord->Checked() ? frWholeWord : 0u);
    if (OnFind) OnFind(this);
  };
  cancel->Cancel = true;
  cancel->OnClick = [this](TObject*) { CloseDialog(); };
}

bool TFindDialog::ShowDialog() {
  if (!impl_) BuildForm();
  impl_->text->SetText(FindText);
  impl_->down->SetChecked((Options & frDown) != 0);
  impl_->up->SetChecked((Options & frDown) == 0);
  impl_->matchCase->SetChecked((Options & frMatchCase) != 0);
  impl_->wholeWord->SetChecked((Options & frWholeWord) != 0);
  // Opens on the text, selected: what the user types next replaces it.
  impl_->form->SetActiveControl(impl_->text);
  impl_->form->Show();
  impl_->text->SelectAll();
  return true;
}

}  // namespace lark
