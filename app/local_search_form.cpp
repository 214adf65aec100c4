/*
 * A modal dialog that gathers settings for a search of local files, copies them into a TFileScan
 * and runs the scan, which writes a numbered result page into a result folder. The constructor
 * loads the form resource, binds every component by name, wires the events and records each
 * caption's built-in text. At each showing, FormShow applies the language texts, then FormActivate
 * resolves the result folder, picks default combo items and sets which controls are enabled. Start
 * copies the controls into the scan and starts it, and the scan's start and end callbacks switch
 * the busy look on and off. searching_ is the state these share: it decides whether Cancel stops
 * the search or closes the dialog, and whether the end of a search closes the dialog with mrOk.
 */
#include "app/local_search_form.h"

#include "app/dialog_focus.h"
#include "app/file_scan.h"
#include "app/language.h"
#include "app/scan_result_page.h"
#include "platform/core/clock.h"
#include "platform/core/date_time.h"
#include "platform/core/exception.h"
#include "platform/graphics/color.h"
#include "platform/windows/application.h"
#include "platform/windows/button.h"
#include "platform/windows/check_box.h"
#include "platform/windows/combo_box.h"
#include "platform/windows/common_dialogs.h"
#include "platform/windows/date_time_picker.h"
#include "platform/windows/dialogs.h"
#include "platform/windows/edit.h"
#include "platform/windows/form_reader.h"
#include "platform/windows/form_registry.h"
#include "platform/windows/label.h"
#include "platform/windows/messages.h"
#include "platform/windows/page_control.h"
#include "platform/windows/small_controls.h"

namespace lark {
namespace {

// Looks a component up by name and casts it to T. It throws EFormResourceError naming the
// component when the name is absent or the type differs, so a mismatched resource fails
// construction instead of leaving a null field.
template <typename T>
T* Component(const TComponent& owner, const std::string& name) {
  auto* found = dynamic_cast<T*>(owner.FindComponent(name));
  if (!found) throw EFormResourceError("frmLocalSearch: component " + name + " missing");
  return found;
}

// The combo items: each item's text id and built-in text, in list order.
struct TItemText {
  int Id;
  const char* BuiltIn;
};
// Each combo's item order must match, index by index, the value tables below and the indexes that
// ApplyControls tests: 1 means AND, 2 means the phrase.
constexpr TItemText kSearchTypeItems[] = {{44, "any of the words (OR)"}, {45, "all the words (AND)"}, {46, "the phrase"}};
constexpr TItemText kSortItems[] = {{65, "No Sorting"}, {66, "File Date"}, {67, "File Size"}, {68, "File Title"}};
constexpr TItemText kSizeCompItems[] = {{188, "equal"},     {189, "greater than"},      {190, "greater than or equal"},
                                        {191, "less than"}, {192, "less than or equal"}};
// The "(none)" entry at index 0 lines up with fctNone in kAgeComps. UpdateControls enables the age
// field only for an index above 0.
constexpr TItemText kAgeCompItems[] = {{193, "(none)"},    {188, "equal"},     {189, "greater than"},
                                       {190, "greater than or equal"}, {191, "less than"}, {192, "less than or equal"}};

// Dates the search admits when the date boxes are off.
constexpr int kFirstYear = 1901;
// With the date boxes off, ApplyDates admits 1 January 1901 to 1 January 3000.
constexpr int kLastYear = 3000;

// The characters around a whole word.
constexpr const char kWordDelimiters[] = "\n\r !,./:?";

constexpr TFileCompType kAgeComps[] = {TFileCompType::fctNone,        TFileCompType::fctEqual,
                                       TFileCompType::fctGreaterThan, TFileCompType::fctGreaterThanOrEqual,
                                       TFileCompType::fctLessThan,    TFileCompType::fctLessThanOrEqual};
constexpr TFileCompType kSizeComps[] = {TFileCompType::fctEqual, TFileCompType::fctGreaterThan,
                                        TFileCompType::fctGreaterThanOrEqual, TFileCompType::fctLessThan,
                                        TFileCompType::fctLessThanOrEqual};
constexpr TSortType kSorts[] = {TSortType::stNone, TSortType::stDate, TSortType::stSize, TSortType::stTitle};
// Multipliers for the cbFileSizeK index: bytes, 1024 and 1048576. For example, 5 with index 1
// becomes 5120 bytes.
constexpr std::int64_t kSizeUnits[] = {1, 1024, 1048576};

// A negative or too-large index falls back to entry 0. For example, ItemIndex -1 (nothing chosen)
// maps kSorts to stNone.
template <typename T, std::size_t N>
T ByIndex(const T (&table)[N], int index) {
  return table[index >= 0 && static_cast<std::size_t>(index) < N ? index : 0];
}

// Uses the language's text for each id and falls back to the built-in text when the id is missing
// or its text is empty. The selected index is saved and put back, so the same choice by position
// survives the new strings.
template <std::size_t N>
void FillItems(TComboBox* combo, const TLanguage& language, const TItemText (&texts)[N]) {
  std::vector<std::string> items;
  for (const TItemText& item : texts) {
    std::string text;
    if (!language.GetText(std::to_string(item.Id), text) || text.empty()) text = item.BuiltIn;
    items.push_back(text);
  }
  const int index = combo->ItemIndex();
  combo->SetItemStrings(std::move(items));
  combo->SetItemIndex(index);
}

// Window colour and black text when enabled, button face and grey text
// when not, so that a disabled edit reads as one.
void EnableEdit(TControl* control, bool enabled) {
  control->SetEnabled(enabled);
  control->SetColor(enabled ? clWindow : clBtnFace);
  TFont font = control->Font();
  font.SetColor(enabled ? clBlack : clGray);
  control->SetFont(font);
}

// Ignores empty text and text already in the list. A new entry goes to the top.
void AddToHistory(TComboBox* combo, const std::string& text) {
  if (text.empty() || combo->Items().IndexOf(text) >= 0) return;
  combo->Items().Insert(0, text);
}

// The keyword as search strings: the words for "any" and "all", the whole
// text for the phrase.
void SetSearchStrings(TStringList& strings, const std::string& keyword, bool phrase) {
  strings.Clear();
  if (phrase) {
    strings.Add(keyword);
    return;
  }
  // Splits on spaces only, so runs of spaces give no empty words: "  red  fox " gives "red" and
  // "fox". A tab stays inside a word. A blank keyword gives no strings, while the phrase case adds
  // it as it is.
  std::size_t at = 0;
  while (at < keyword.size()) {
    const std::size_t start = keyword.find_first_not_of(' ', at);
    if (start == std::string::npos) break;
    const std::size_t end = std::min(keyword.find(' ', start), keyword.size());
    strings.Add(keyword.substr(start, end - start));
    at = end;
  }
}

}  // namespace

TfrmLocalSearch::TfrmLocalSearch(TComponent* owner, std::string programDir, bool cdrom)
    : TForm(owner), programDir_(std::move(programDir)), cdrom_(cdrom) {
  LoadFormResource(this, "frmLocalSearch");
  FindComponents();
  BindEvents();
  // Runs after FindComponents, so the texts are those of the resource. This list of 28 controls
  // pairs by position with the 28 ids in ApplyLanguage, so both must change together.
  for (TControl* c : std::initializer_list<TControl*>{
           lbScanning, tsGeneral, lbKeyword, lbSearchType, lbLimitToDirectory, lbFileToFind, cbCaseSensitive,
           cbWholeWordOnly, cbIncludeSubDirectories, tsAdvanced, lbFileAge, lbDays, lbSortBy, cbShowSize,
           cbShowAttr, cbArchive, cbReadOnly, cbHidden, cbSystem, cbNormal, cbShowDate, cbShowSummary, cbConvert,
           cbMetaSearchOnly, cbReverseOrder, btStart, btCancel, lbDateTo})
    builtInCaptions_.emplace_back(c, c->GetText());
}

TfrmLocalSearch::~TfrmLocalSearch() = default;

// Must run before BindEvents and the caption capture, which use these fields. Any missing name
// aborts construction through Component.
void TfrmLocalSearch::FindComponents() {
  PageControl1 = Component<TPageControl>(*this, "PageControl1");
  tsGeneral = Component<TTabSheet>(*this, "tsGeneral");
  tsAdvanced = Component<TTabSheet>(*this, "tsAdvanced");
  btStart = Component<TButton>(*this, "btStart");
  btCancel = Component<TButton>(*this, "btCancel");
  cbKeyword = Component<TComboBox>(*this, "cbKeyword");
  cbSearchType = Component<TComboBox>(*this, "cbSearchType");
  cbLimitToDirectory = Component<TComboBox>(*this, "cbLimitToDirectory");
  cbFileSizeComp = Component<TComboBox>(*this, "cbFileSizeComp");
  cbFileSizeK = Component<TComboBox>(*this, "cbFileSizeK");
  cbFileAgeComp = Component<TComboBox>(*this, "cbFileAgeComp");
  cbSort = Component<TComboBox>(*this, "cbSort");
  cbCaseSensitive = Component<TCheckBox>(*this, "cbCaseSensitive");
  cbWholeWordOnly = Component<TCheckBox>(*this, "cbWholeWordOnly");
  cbIncludeSubDirectories = Component<TCheckBox>(*this, "cbIncludeSubDirectories");
  cbShowSize = Component<TCheckBox>(*this, "cbShowSize");
  cbShowAttr = Component<TCheckBox>(*this, "cbShowAttr");
  cbArchive = Component<TCheckBox>(*this, "cbArchive");
  cbReadOnly = Component<TCheckBox>(*this, "cbReadOnly");
  cbHidden = Component<TCheckBox>(*this, "cbHidden");
  cbSystem = Component<TCheckBox>(*this, "cbSystem");
  cbNormal = Component<TCheckBox>(*this, "cbNormal");
  cbShowDate = Component<TCheckBox>(*this, "cbShowDate");
  cbShowSummary = Component<TCheckBox>(*this, "cbShowSummary");
  cbConvert = Component<TCheckBox>(*this, "cbConvert");
  cbMetaSearchOnly = Component<TCheckBox>(*this, "cbMetaSearchOnly");
  cbReverseOrder = Component<TCheckBox>(*this, "cbReverseOrder");
  SpeedButton1 = Component<TSpeedButton>(*this, "SpeedButton1");
  edFileToFind = Component<TEdit>(*this, "edFileToFind");
  seFileSize = Component<TSpinEdit>(*this, "seFileSize");
  seFileAge = Component<TSpinEdit>(*this, "seFileAge");
  dtpDateStart = Component<TDateTimePicker>(*this, "dtpDateStart");
  dtpDateEnd = Component<TDateTimePicker>(*this, "dtpDateEnd");
  lbScanning = Component<TLabel>(*this, "lbScanning");
  Label1 = Component<TLabel>(*this, "Label1");
  lbKeyword = Component<TLabel>(*this, "lbKeyword");
  lbSearchType = Component<TLabel>(*this, "lbSearchType");
  lbLimitToDirectory = Component<TLabel>(*this, "lbLimitToDirectory");
  lbFileToFind = Component<TLabel>(*this, "lbFileToFind");
  lbFileAge = Component<TLabel>(*this, "lbFileAge");
  lbDays = Component<TLabel>(*this, "lbDays");
  lbSortBy = Component<TLabel>(*this, "lbSortBy");
  lbDateTo = Component<TLabel>(*this, "lbDateTo");
}

// Wired here rather than by name in the resource: the names FormShow and
// FormActivate are the main window's too.
void TfrmLocalSearch::BindEvents() {
  // FormCreate creates fileScan_, which every later handler uses.
  OnCreate = [this](TObject* s) { FormCreate(s); };
  // Texts first, then the state of the controls, at every showing; the
  // keywords' page in front, as their field takes the keyboard.
  OnShow = [this](TObject* s) {
    FormShow(s);
    FormActivate(s);
    PageControl1->SetActivePage(tsGeneral);
  };
  OpenReadyToType(*this, *cbKeyword, [this] { cbKeyword->SelectAll(); });
  const TNotifyEvent update = [this](TObject*) { UpdateControls(); };
  cbKeyword->OnChange = update;
  cbLimitToDirectory->OnChange = update;
  edFileToFind->OnChange = update;
  cbFileAgeComp->OnChange = update;
  cbShowDate->OnClick = update;
  cbShowSize->OnClick = update;
  cbShowAttr->OnClick = update;
  // Only Enter does anything in HistoryKeyDown, and it is bound only to these two combos, which is
  // why it may cast its sender to TComboBox.
  const TKeyEvent history = [this](TObject* s, unsigned short& key, TShiftState shift) { HistoryKeyDown(s, key, shift); };
  cbKeyword->OnKeyDown = history;
  cbLimitToDirectory->OnKeyDown = history;
  // Enter there goes into the history; without this the form would take it
  // first for its default button and start a search instead.
  for (TComboBox* combo : {cbKeyword, cbLimitToDirectory}) {
    // The previous window procedure is captured by value and runs first, so the control's own
    // dialog code is kept and only the flag is added.
    combo->WindowProc = [combo, previous = combo->WindowProc](TMessage& message) {
      previous(message);
      if (message.Msg == WM_GETDLGCODE && message.WParam == VK_RETURN) message.Result |= DLGC_WANTALLKEYS;
    };
  }
  SpeedButton1->OnClick = [this](TObject* s) { SpeedButton1Click(s); };
  btStart->OnClick = [this](TObject* s) { btStartClick(s); };
  btCancel->OnClick = [this](TObject* s) { btCancelClick(s); };
}

// counter_ is raised before each run, so each Start writes a page with a new name.
std::string TfrmLocalSearch::ResultPageName() const { return ScanResultFileName(resultFolder_, counter_); }

void TfrmLocalSearch::FormCreate(TObject*) {
  fileScan_ = std::make_unique<TFileScan>();
  fileScan_->OnStartSearch = [this] { StartSearch(); };
  fileScan_->OnEndSearch = [this] { EndSearch(); };
  fileScan_->Header = "<H1>Result of search</H1>";
  // Drops updates that come within kSearchProgressMs of the last one shown. The unsigned
  // subtraction stays right when the 32-bit millisecond clock wraps.
  fileScan_->OnScanProgress = [this](const std::string& text) {
    const std::uint32_t now = timeGetTime();
    if (now - lastProgress_ < kSearchProgressMs) return;
    lastProgress_ = now;
    Label1->SetCaption(text);
    // Paints the label and lets Stop through while the search runs.
    Application()->ProcessMessages();
  };
  counter_ = 0;
}

void TfrmLocalSearch::FormActivate(TObject*) {
  // A folder that cannot be had is said when Start is pressed.
  try {
    // On failure the folder is left empty, and btStartClick tests for that.
    resultFolder_ = ScanResultFolder(programDir_, cdrom_ ? CdRom::Yes : CdRom::No);
  } catch (const Exception&) {
    resultFolder_.clear();
  }
  // A default is picked only for a combo with no text and at least one item. FormShow has filled
  // the items just before this when a language is set.
  for (TComboBox* combo : {cbSearchType, cbSort, cbFileAgeComp, cbFileSizeComp, cbFileSizeK})
    if (combo->GetText().empty() && combo->Items().Count() > 0) combo->SetItemIndex(0);
  ShowIdleLook();
  UpdateControls();
}

void TfrmLocalSearch::FormShow(TObject*) {
  if (Language) ApplyLanguage(*Language);
}

void TfrmLocalSearch::ApplyLanguage(const TLanguage& language) {
  // kIds[i] gives the text of builtInCaptions_[i]. A missing or empty text restores the captured
  // built-in caption.
  static const char* const kIds[] = {"38", "39", "40", "41", "42", "43", "47", "48", "49", "50", "51", "52", "53", "54",
                                     "55", "56", "57", "58", "59", "60", "61", "62", "63", "64", "69", "70", "5", "194"};
  for (std::size_t i = 0; i < builtInCaptions_.size(); ++i) {
    std::string text;
    if (!language.GetText(kIds[i], text) || text.empty()) text = builtInCaptions_[i].second;
    builtInCaptions_[i].first->SetCaption(text);
  }
  // Read after the captions are set, so ShowIdleLook puts back the translated Cancel text after
  // "Stop".
  cancelCaption_ = btCancel->GetText();
  FillItems(cbSearchType, language, kSearchTypeItems);
  FillItems(cbSort, language, kSortItems);
  FillItems(cbFileSizeComp, language, kSizeCompItems);
  FillItems(cbFileAgeComp, language, kAgeCompItems);
}

// The keyword alone enables the search-type options, and the directory alone enables the subfolder
// box. Start and the advanced page need all three of keyword, directory and file mask. For
// example, keyword "fox" and directory "/home" with an empty mask leave Start disabled. Each
// advanced group is also gated by its own check box or by the age comparison.
void TfrmLocalSearch::UpdateControls() {
  const bool keyword = !cbKeyword->GetText().empty();
  const bool directory = !cbLimitToDirectory->GetText().empty();
  const bool all = keyword && directory && !edFileToFind->GetText().empty();
  lbSearchType->SetEnabled(keyword);
  EnableEdit(cbSearchType, keyword);
  cbCaseSensitive->SetEnabled(keyword);
  cbWholeWordOnly->SetEnabled(keyword);
  cbIncludeSubDirectories->SetEnabled(directory);
  for (TControl* c : std::initializer_list<TControl*>{btStart, cbShowSummary, cbConvert, cbMetaSearchOnly, lbSortBy,
                                                      cbReverseOrder, lbFileAge, cbShowDate, cbShowSize, cbShowAttr})
    c->SetEnabled(all);
  EnableEdit(cbSort, all);
  EnableEdit(cbFileAgeComp, all);
  // Index 0 is "(none)", so no day count is asked for.
  const bool age = all && cbFileAgeComp->ItemIndex() > 0;
  EnableEdit(seFileAge, age);
  lbDays->SetEnabled(age);
  const bool dates = all && cbShowDate->Checked();
  EnableEdit(dtpDateStart, dates);
  EnableEdit(dtpDateEnd, dates);
  lbDateTo->SetEnabled(dates);
  const bool size = all && cbShowSize->Checked();
  EnableEdit(cbFileSizeComp, size);
  EnableEdit(seFileSize, size);
  EnableEdit(cbFileSizeK, size);
  const bool attributes = all && cbShowAttr->Checked();
  for (TControl* c : std::initializer_list<TControl*>{cbArchive, cbReadOnly, cbHidden, cbSystem, cbNormal})
    c->SetEnabled(attributes);
}

void TfrmLocalSearch::HistoryKeyDown(TObject* sender, unsigned short& key, TShiftState) {
  if (key != VK_RETURN) return;
  auto* combo = static_cast<TComboBox*>(sender);
  AddToHistory(combo, combo->GetText());
}

void TfrmLocalSearch::SpeedButton1Click(TObject*) {
  std::string directory = cbLimitToDirectory->GetText();
  // Cancelling the folder dialog leaves the box as it was.
  if (!SelectDirectory("Limit to Directory:", "", directory)) return;
  cbLimitToDirectory->SetText(directory);
  AddToHistory(cbLimitToDirectory, directory);
  UpdateControls();
}

void TfrmLocalSearch::ApplyControls() {
  TFileScan& scan = *fileScan_;
  std::string keyword = cbKeyword->GetText();
  // The keyword goes through EncodeEntities before it is split, so the words are searched in their
  // encoded form.
  if (cbConvert->Checked()) EncodeEntities(keyword);
  // By index: a language may translate the items' texts.
  const int searchType = cbSearchType->ItemIndex();
  // Index 2 gives one string holding the whole keyword. Index 1 gives AND, and any other index,
  // including -1, gives OR.
  SetSearchStrings(scan.SearchStrings, keyword, searchType == 2);
  scan.SearchType = searchType == 1 ? TSearchType::st_And : TSearchType::st_Or;
  scan.CaseSense = cbCaseSensitive->Checked();
  // The delimiter sets are written only for whole words. Otherwise they keep their last values,
  // and only the string type changes.
  if (cbWholeWordOnly->Checked()) {
    scan.BeforeDelimiters = MakeDelimiterSet(kWordDelimiters);
    scan.AfterDelimiters = MakeDelimiterSet(kWordDelimiters);
    scan.SearchStringType = TSearchStringType::sst_Word;
  } else {
    scan.SearchStringType = TSearchStringType::sst_Normal;
  }
  scan.Directory = cbLimitToDirectory->GetText();
  scan.FileSpecs = edFileToFind->GetText();
  scan.IncSubDir = cbIncludeSubDirectories->Checked();
  scan.ShowSummary = cbShowSummary->Checked();
  scan.METASearch = cbMetaSearchOnly->Checked();
  scan.Reverse = cbReverseOrder->Checked();
  scan.Sort = ByIndex(kSorts, cbSort->ItemIndex());
  // Hidden is the one attribute files have here: dot files.
  const bool hidden = cbShowAttr->Checked() && cbHidden->Checked();
  scan.FileType = hidden ? TFileTypeSet{TFileAttr::ftNormal, TFileAttr::ftHidden} : TFileTypeSet{TFileAttr::ftNormal};
  scan.FileAge = seFileAge->Value();
  // A day count of 0 turns the age filter off whatever comparison is chosen.
  scan.FileAgeComp = scan.FileAge == 0 ? TFileCompType::fctNone : ByIndex(kAgeComps, cbFileAgeComp->ItemIndex());
  ApplyDates();
  scan.ShowSize = cbShowSize->Checked();
  scan.FileSizeComp = ByIndex(kSizeComps, cbFileSizeComp->ItemIndex());
  // The product is taken in 64 bits: 3 with index 2 gives 3145728.
  scan.FileSize = std::int64_t{seFileSize->Value()} * ByIndex(kSizeUnits, cbFileSizeK->ItemIndex());
  // "Equal to 0 bytes" becomes "at least 0 bytes", which every file meets.
  if (scan.FileSizeComp == TFileCompType::fctEqual && scan.FileSize == 0)
    scan.FileSizeComp = TFileCompType::fctGreaterThanOrEqual;
  // With the size box unchecked there is no size filter, whatever the fields hold.
  if (!scan.ShowSize) scan.FileSizeComp = TFileCompType::fctNone;
  scan.ShowTitle = true;
  scan.SWFileDate = true;
  scan.SWFileSize = true;
}

void TfrmLocalSearch::ApplyDates() {
  TFileScan& scan = *fileScan_;
  scan.ShowDate = cbShowDate->Checked();
  // These defaults hold when the date boxes are off. Otherwise both dates come from the pickers.
  int startYear = kFirstYear, startMonth = 1, startDay = 1, endYear = kLastYear, endMonth = 1, endDay = 1;
  if (scan.ShowDate) {
    DecodeDate(dtpDateStart->DateTime(), startYear, startMonth, startDay);
    DecodeDate(dtpDateEnd->DateTime(), endYear, endMonth, endDay);
  }
  // The day goes first to "unset", so that the previous search's day is
  // never checked against the new month (29 February, then 30 March).
  scan.SetStartDay(0);
  scan.SetEndDay(0);
  scan.SetStartYear(startYear);
  scan.SetStartMonth(startMonth);
  scan.SetStartDay(startDay);
  scan.SetEndYear(endYear);
  scan.SetEndMonth(endMonth);
  scan.SetEndDay(endDay);
}

// Settings the scan rejects as a date range end the click with a message and leave counter_
// unchanged, so no page number is used up.
void TfrmLocalSearch::btStartClick(TObject*) {
  if (resultFolder_.empty()) {
    MessageDlg("There is no private folder for the search results: the search cannot write its page.",
               TMsgDlgType::mtError, mbOK);
    return;
  }
  try {
    ApplyControls();
  } catch (const EInvalidStartEndDate& e) {
    MessageDlg(e.Message, TMsgDlgType::mtError, mbOK);
    return;
  }
  ++counter_;
  // The page title carries the current date and time.
  fileScan_->Title = "<head><title>Result of search " + ShortDateTime(Now()) + "</title></head>";
  fileScan_->OutputFile = ResultPageName();
  try {
    // The lines after this call treat the search as over once it returns, so the idle look and
    // searching_ are reset here as well as in EndSearch.
    fileScan_->StartScan();
  } catch (const Exception& e) {
    // The page could not be written (or the folder searched): nothing to
    // open, and the dialog stays for another try.
    searching_ = false;
    ShowIdleLook();
    MessageDlg(fileScan_->OutputFile + ": " + e.Message, TMsgDlgType::mtError, mbOK);
    return;
  }
  // A stopped search ends without the end-of-search handler.
  searching_ = false;
  ShowIdleLook();
}

// Disabling Start and the pages keeps the settings fixed during a scan. searching_ makes Cancel,
// now captioned "Stop", abort the scan instead of closing the dialog.
void TfrmLocalSearch::StartSearch() {
  lbScanning->Show();
  Label1->SetCaption("");
  btStart->SetEnabled(false);
  PageControl1->SetEnabled(false);
  btCancel->SetCaption("Stop");
  searching_ = true;
}

// btCancelClick clears searching_ before it aborts, so a stopped search keeps the dialog open.
// Only a search that runs to its end closes it with mrOk.
void TfrmLocalSearch::EndSearch() {
  ShowIdleLook();
  if (searching_) ModalResult = mrOk;
  searching_ = false;
}

void TfrmLocalSearch::ShowIdleLook() {
  // Start follows the same rule as in UpdateControls: keyword, directory and file mask all
  // non-empty.
  btStart->SetEnabled(!cbKeyword->GetText().empty() && !cbLimitToDirectory->GetText().empty() &&
                      !edFileToFind->GetText().empty());
  PageControl1->SetEnabled(true);
  btCancel->SetCaption(cancelCaption_);
  lbScanning->Hide();
  Label1->SetCaption("");
}

void TfrmLocalSearch::btCancelClick(TObject*) {
  // During a search only the Aborted flag is set, for the scan to notice. When idle, Cancel closes
  // the dialog with mrCancel.
  if (searching_) {
    searching_ = false;
    fileScan_->Aborted = true;
    return;
  }
  ModalResult = mrCancel;
}

}  // namespace lark
