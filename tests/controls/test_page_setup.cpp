// The page setup component over the toolkit's dialog and the test printer.

#include "controls/page_setup.h"

#include <cstdlib>

#include "platform/graphics/gdi.h"
#include "platform/graphics/printer.h"
#include "tests/platform_windows/window_fixture.h"

namespace lark {
namespace {

// Puts a TTestPrinter with letter capabilities in place of the global printer for each test and
// puts the previous one back afterwards.
class PageSetup : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    auto printer = std::make_unique<TTestPrinter>(LetterPrinterCaps());
    // The raw pointer is taken before the move so that tests can reach the printer that the global
    // now holds.
    test_printer = printer.get();
    // SetPrinter returns the printer it replaced; TearDown hands it back.
    previous = SetPrinter(std::move(printer));
  }
  void TearDown() override {
    SetPrinter(std::move(previous));
    WindowTest::TearDown();
  }
  // Runs the dialog, answering the toolkit's dialog with accept or reject
  // once it shows; the dialog's place on the screen goes to shown_at.
  bool Run(TPageSetupDlg& setup, bool accept) {
    // The idle handler runs again and again while Execute waits: it records the bounds once a
    // toolkit dialog is showing and answers the dialog on every tick.
    Application()->OnIdle = [&](TObject*, bool&) {
      const TRect bounds = test_driver::ToolkitDialogBounds();
      // Empty bounds mean that no dialog is showing yet, so shown_at keeps its value.
      if (bounds.Right > bounds.Left) shown_at = bounds;
      accept ? test_driver::AcceptToolkitDialog() : test_driver::RejectToolkitDialog();
    };
    const bool confirmed = setup.Execute();
    // Cleared so that later idle ticks answer no dialog.
    Application()->OnIdle = nullptr;
    return confirmed;
  }

  TTestPrinter* test_printer = nullptr;
  std::unique_ptr<TPrinter> previous;
  TRect shown_at{};
};

TEST_F(PageSetup, InchesTurnIntoHundredthsOfAMillimetreAndBack) {
  TPageSetupDlg setup(nullptr);
  setup.SetMeasurements(TPSMeasurements::pmInches);
  setup.GetDefaults();
  // Letter paper in thousandths of an inch, 8.5 by 11 inches, with quarter-inch minimum margins.
  EXPECT_EQ(setup.PaperSize, (TPSPoint{8500, 11000}));
  EXPECT_EQ(setup.MinimumMargins, (TPSRect{250, 250, 250, 250}));
  setup.Margins = TPSRect{250, 250, 250, 250};
  setup.SetMeasurements(TPSMeasurements::pmMillimeters);
  // 250 thousandths of an inch is 0.25 in × 25.4 = 6.35 mm, or 635 hundredths of a millimetre;
  // 8500 and 11000 become 21590 and 27940 the same way.
  EXPECT_EQ(setup.Margins, (TPSRect{635, 635, 635, 635}));
  EXPECT_EQ(setup.PaperSize, (TPSPoint{21590, 27940}));
  setup.SetMeasurements(TPSMeasurements::pmInches);
  EXPECT_EQ(setup.Margins, (TPSRect{250, 250, 250, 250}));
  EXPECT_EQ(TPageSetupDlg::Version(), "TPageSetupDlg v2.13");
}

TEST_F(PageSetup, WithoutAnyPrinterTheDefaultsAreLetterWithQuarterInchMargins) {
  // With no printer listed, GetDefaults still gives letter paper with quarter-inch margins.
  test_printer->Listed.clear();
  TPageSetupDlg setup(nullptr);
  setup.SetMeasurements(TPSMeasurements::pmInches);
  setup.GetDefaults();
  EXPECT_EQ(setup.PaperSize, (TPSPoint{8500, 11000}));
  EXPECT_EQ(setup.MinimumMargins, (TPSRect{250, 250, 250, 250}));
  EXPECT_EQ(setup.Margins, (TPSRect{250, 250, 250, 250}));
}

TEST_F(PageSetup, TheAcceptedDialogReturnsMarginsRaisedToTheMinimumAndCancelChangesNothing) {
  TPageSetupDlg setup(nullptr);
  setup.SetMeasurements(TPSMeasurements::pmMillimeters);
  setup.Options = 0;  // the minimum margins apply
  setup.PaperSize = TPSPoint{21000, 29700};
  setup.MinimumMargins = TPSRect{1000, 1000, 1000, 1000};
  // Left and right (500) are below the minimum of 1000, while top and bottom are above it; OK
  // raises only the two sides.
  setup.Margins = TPSRect{500, 2000, 500, 2500};
  ASSERT_TRUE(Run(setup, true));
  auto near = [](int a, int b) { return std::abs(a - b) <= 1; };  // the toolkit keeps millimetres as floats
  EXPECT_TRUE(near(setup.Margins.Left, 1000) && near(setup.Margins.Top, 2000) && near(setup.Margins.Right, 1000) &&
              near(setup.Margins.Bottom, 2500))
      << setup.Margins.Left << "," << setup.Margins.Top << "," << setup.Margins.Right << "," << setup.Margins.Bottom;
  EXPECT_TRUE(near(setup.PaperSize.X, 21000) && near(setup.PaperSize.Y, 29700));

  setup.Margins = TPSRect{3000, 3000, 3000, 3000};
  // A rejected dialog returns false and leaves the margins as set before.
  EXPECT_FALSE(Run(setup, false));
  EXPECT_EQ(setup.Margins, (TPSRect{3000, 3000, 3000, 3000}));
}

// What the user changes in the dialog is what OK returns: a top margin of
// 30 mm stays 30 mm when the dialog opens again.
TEST_F(PageSetup, AMarginTheUserChangesIsReturnedAndShownNextTime) {
  TPageSetupDlg setup(nullptr);
  setup.SetMeasurements(TPSMeasurements::pmMillimeters);
  setup.Margins = TPSRect{2000, 2000, 2000, 2000};
  Application()->OnIdle = [](TObject*, bool&) {
    // The dialog is accepted only after a tick on which the field could be set to 30 mm.
    if (test_driver::SetToolkitDialogNumber("topMargin", 30)) test_driver::AcceptToolkitDialog();
  };
  ASSERT_TRUE(setup.Execute());
  EXPECT_NEAR(setup.Margins.Top, 3000, 1);
  EXPECT_NEAR(setup.Margins.Left, 2000, 1);
  // The second run accepts without changes, so the field must open at 30 mm for Top to stay 3000.
  ASSERT_TRUE(Run(setup, true));
  EXPECT_NEAR(setup.Margins.Top, 3000, 1);
}

TEST_F(PageSetup, OkSetsThePrintersSheetAndCancelLeavesIt) {
  // Reads the paper code from the global printer's DEVMODE.
  auto sheet = [] {
    std::string device, driver, port;
    DEVMODE mode;
    Printer().GetPrinter(device, driver, port, mode);
    return mode.dmPaperSize;
  };
  ASSERT_NE(sheet(), DMPAPER_A5);
  TPageSetupDlg setup(nullptr);
  setup.SetMeasurements(TPSMeasurements::pmMillimeters);
  // 148 × 210 mm, the A5 sheet.
  setup.PaperSize = TPSPoint{14800, 21000};
  ASSERT_TRUE(Run(setup, true));
  EXPECT_EQ(sheet(), DMPAPER_A5);

  // A3 sizes are set, but the dialog is rejected.
  setup.PaperSize = TPSPoint{29700, 42000};
  EXPECT_FALSE(Run(setup, false));
  EXPECT_EQ(sheet(), DMPAPER_A5);
}

TEST_F(PageSetup, CenteredPlacesTheDialogHalfwayAcrossAndAThirdDown) {
  TPageSetupDlg setup(nullptr);
  ASSERT_TRUE(Run(setup, true));
  const int width = shown_at.Right - shown_at.Left;
  const int height = shown_at.Bottom - shown_at.Top;
  ASSERT_GT(width, 0);
  // Centred across, with a third of the free height above the dialog.
  EXPECT_NEAR(shown_at.Left, (Screen()->Width() - width) / 2, 1);
  EXPECT_NEAR(shown_at.Top, (Screen()->Height() - height) / 3, 1);
}

}  // namespace
}  // namespace lark
