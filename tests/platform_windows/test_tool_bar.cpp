/*
 * Exercises tool bars, image lists, change links, cool bars, list views, drop-down buttons and
 * common dialogs, both built in code and read from form resources. The ToolBars fixture builds a
 * form with a three-button tool bar whose buttons follow actions and draw from two image lists.
 * Most tests check layout rectangles, or show the form, Drain and read pixels back. Squares makes
 * solid-colour image strips so that pixel checks have known values. HexOf turns a bitmap into the
 * hex text a resource's Images.Data carries. Tests that need a clean owner build their own TForm
 * instead of using the fixture's.
 */
#include "platform/core/stream.h"
#include "platform/graphics/bitmap.h"
#include "platform/windows/action.h"
#include "platform/windows/bars.h"
#include "platform/windows/common_dialogs.h"
#include "platform/windows/form_reader.h"
#include "platform/windows/menus.h"
#include "platform/windows/panel.h"
#include "platform/windows/small_controls.h"
#include "tests/platform_windows/window_fixture.h"

namespace lark {
namespace {

// A strip of solid squares of `size` pixels, one per colour.
std::unique_ptr<TBitmap> Squares(int size, std::initializer_list<TColor> colours) {
  auto strip = std::make_unique<TBitmap>();
  // The strip holds one square per colour: three colours at 20 pixels give a 60 x 20 strip, which
  // the 20 x 20 lists cut into three images.
  strip->SetSize(size * static_cast<int>(colours.size()), size);
  int x = 0;
  for (TColor colour : colours) {
    strip->Canvas().Brush().Color = colour;
    // Each square spans x to x + size, so with size 20 the second colour fills 20..40.
    strip->Canvas().FillRect(Rect(x, 0, x + size, size));
    x += size;
  }
  return strip;
}

class ToolBars : public WindowTest {
 protected:
  // A form with a tool bar of three buttons on actions, the pictures
  // red, green and blue (hot: yellow, yellow, yellow).
  void SetUp() override {
    // The base set-up runs first so the window fixture is ready before any window is made.
    WindowTest::SetUp();
    // Everything created below is owned by form, so resetting it in TearDown frees the lists, bar,
    // actions and buttons together.
    form = std::make_unique<TForm>(nullptr);
    form->SetClientSize(400, 200);
    images = new TCustomImageList(form.get());
    images->SetSize(20, 20);
    // Black is the mask colour and no square contains it, so every pixel stays opaque and the
    // pixel checks read the plain colours.
    images->AddMasked(*Squares(20, {clRed, clLime, clBlue}), clBlack);  // nothing transparent
    hot = new TCustomImageList(form.get());
    hot->SetSize(20, 20);
    // The hot list's three images share one colour, so any hot picture reads the same.
    hot->Add(*Squares(20, {clYellow, clYellow, clYellow}), nullptr);
    bar = new TToolBar(form.get());
    bar->SetParent(form.get());
    bar->SetAlign(TAlign::alTop);
    bar->SetHeight(40);
    bar->SetImages(images);
    bar->SetHotImages(hot);
    // The third caption is much longer so the caption-sized layout can show that each button takes
    // its own width.
    const char* captions[] = {"Back", "Forward", "A much longer caption"};
    for (int i = 0; i < 3; ++i) {
      auto* action = new TAction(form.get());
      action->SetCaption(captions[i]);
      // Image index i ties action i to picture i in both lists, and each button takes the index
      // through SetAction.
      action->SetImageIndex(i);
      actions.push_back(action);
      auto* button = new TToolButton(form.get());
      button->SetParent(bar);
      button->SetAction(action);
      buttons.push_back(button);
    }
  }
  void TearDown() override {
    // The form is reset before the base tear-down so its owned children are destroyed while the
    // fixture is still up.
    form.reset();
    WindowTest::TearDown();
  }
  std::unique_ptr<TForm> form;
  // The raw pointers are owned by form; a test that deletes a list itself must not use the pointer
  // afterwards.
  TCustomImageList* images = nullptr;
  TCustomImageList* hot = nullptr;
  TToolBar* bar = nullptr;
  std::vector<TAction*> actions;
  std::vector<TToolButton*> buttons;
};

TEST_F(ToolBars, ButtonsTakeTheBarsSizeAndGrowForTheirOwnCaptions) {
  // With captions off the buttons are 23 x 22 and laid left to right, so the second starts at 23,
  // where the first ends.
  EXPECT_EQ(buttons[0]->BoundsRect(), Rect(0, 0, 23, 22));
  EXPECT_EQ(buttons[1]->BoundsRect(), Rect(23, 0, 46, 22));
  EXPECT_EQ(buttons[2]->ImageIndex(), 2);
  EXPECT_EQ(buttons[1]->Caption(), "Forward");

  bar->SetShowCaptions(true);
  TSize size = bar->ButtonSize();
  TBitmap scratch(1, 1);
  scratch.Canvas().SetFont(bar->Font());
  // With captions the button height is the 20-pixel picture plus one text line plus 7; a 13-pixel
  // text height, for instance, gives 40.
  EXPECT_EQ(size.cy, 20 + scratch.Canvas().TextHeight("Ag") + 7);
  // Each button as wide as its own caption: a long one crowds out nothing.
  const int back = std::max(23, scratch.Canvas().TextWidth("Back") + 8);
  // A caption button is its text width plus 8; Back is held to at least the 23-pixel image-only
  // width.
  const int forward = scratch.Canvas().TextWidth("Forward") + 8;
  EXPECT_EQ(buttons[0]->BoundsRect(), Bounds(0, 0, back, size.cy));
  EXPECT_EQ(buttons[1]->BoundsRect(), Bounds(back, 0, forward, size.cy));
  EXPECT_EQ(buttons[2]->Width(), scratch.Canvas().TextWidth("A much longer caption") + 8);
  // The ampersand marks an accelerator, so the expected width is measured from Go alone.
  buttons[1]->SetCaption("&Go");
  EXPECT_EQ(buttons[1]->Width(), std::max(23, scratch.Canvas().TextWidth("Go") + 8));
  // A bar that sizes itself is as high as its buttons.
  bar->AutoSize = true;
  // Realign applies the AutoSize set just before, so the height is read after it.
  bar->Realign();
  EXPECT_EQ(bar->Height(), size.cy);

  // The image-only style: fixed 23 x 22 buttons.
  bar->SetShowCaptions(false);
  bar->SetButtonWidth(23);
  bar->SetButtonHeight(22);
  // The third button sits at 46..69, after two 23-pixel buttons.
  EXPECT_EQ(buttons[2]->BoundsRect(), Rect(46, 0, 69, 22));
  // A hidden action hides its button and the next one moves up.
  actions[1]->SetVisible(false);
  EXPECT_FALSE(buttons[1]->Visible());
  // With Forward hidden, its 23 pixels close up and the third button moves to 23.
  EXPECT_EQ(buttons[2]->Left(), 23);
  // Separators keep their own width.
  buttons[0]->SetStyle(TToolButtonStyle::tbsSeparator);
  // The leading separator is 8 wide and the hidden button takes nothing, so the third button
  // starts at 8.
  EXPECT_EQ(buttons[2]->Left(), 8);
}

TEST_F(ToolBars, PicturesComeFromTheListsHotWhileThePointerIsOnAndGreyWhenDisabled) {
  form->Show();
  // Pixels are read at each button's midpoint so they land inside the picture rather than on its
  // edge.
  auto centre = [](TToolButton* b) { return Point(b->Left() + b->Width() / 2, b->Top() + b->Height() / 2); };
  TPoint first = centre(buttons[0]), second = centre(buttons[1]);
  EXPECT_EQ(test_driver::PixelAt(bar, first.X, first.Y), 0xFF0000u);
  EXPECT_EQ(test_driver::PixelAt(bar, second.X, second.Y), 0x00FF00u);
  test_driver::MouseMove(bar, second.X, second.Y);
  // Drain lets the hot-tracking messages from the pointer move repaint the bar before the pixel is
  // read.
  Drain();
  EXPECT_EQ(test_driver::PixelAt(bar, second.X, second.Y), 0xFFFF00u);
  EXPECT_EQ(test_driver::PixelAt(bar, first.X, first.Y), 0xFF0000u);
  // Moving onto the first button takes the hot state away from the second, which shows its normal
  // picture again.
  test_driver::MouseMove(bar, first.X, first.Y);
  Drain();
  EXPECT_EQ(test_driver::PixelAt(bar, second.X, second.Y), 0x00FF00u);

  // A disabled button shows its picture greyed, never hot.
  actions[2]->SetEnabled(false);
  TPoint third = centre(buttons[2]);
  test_driver::MouseMove(bar, third.X, third.Y);
  Drain();
  EXPECT_EQ(test_driver::PixelAt(bar, third.X, third.Y), 0x808080u);

  // A picture changed in the list shows at once.
  images->Replace(0, *Squares(20, {clFuchsia}), nullptr);
  EXPECT_EQ(test_driver::PixelAt(bar, first.X, first.Y), 0xFF00FFu);
}

TEST_F(ToolBars, CheckButtonsToggleAndFollowTheirActions) {
  form->Show();
  // The action is removed first so the check style and Down state belong to the button alone.
  buttons[0]->SetAction(nullptr);
  buttons[0]->SetStyle(TToolButtonStyle::tbsCheck);
  int clicks = 0;
  buttons[0]->OnClick = [&](TObject*) { ++clicks; };
  // Point (5,5) lies inside the first button, which spans 0..23 by 0..22.
  test_driver::Click(bar, 5, 5);
  Drain();
  EXPECT_TRUE(buttons[0]->Down());
  test_driver::Click(bar, 5, 5);
  Drain();
  EXPECT_FALSE(buttons[0]->Down());
  EXPECT_EQ(clicks, 2);
  // Button 1 still has its action, so its Down follows the action's Checked both ways without any
  // click.
  actions[1]->SetChecked(true);
  EXPECT_TRUE(buttons[1]->Down());
  actions[1]->SetChecked(false);
  EXPECT_FALSE(buttons[1]->Down());
}

TEST_F(ToolBars, AnEdgeBorderTakesRoomAndFreedListsAreForgotten) {
  bar->SetEdgeBorders(ebTop);
  // An ebTop edge border pushes the buttons down by 2 pixels.
  EXPECT_EQ(buttons[0]->Top(), 2);
  bar->SetEdgeBorders(0);
  EXPECT_EQ(buttons[0]->Top(), 0);
  // The lists are owned by form but deleted directly here; the bar must drop its pointers so it
  // never draws from a freed list.
  delete hot;
  EXPECT_EQ(bar->HotImages(), nullptr);
  delete images;
  EXPECT_EQ(bar->Images(), nullptr);
  form->Show();
  // With no lists left, the first button's spot paints the same as empty bar far to its right.
  EXPECT_EQ(test_driver::PixelAt(bar, 11, 11), test_driver::PixelAt(bar, 300, 11));
}

TEST_F(ToolBars, ChangeLinksHearTheListUntilEitherGoes) {
  auto list = std::make_unique<TCustomImageList>(nullptr);
  int heard = 0;
  {
    // The link lives only in this block; its destructor must unregister it so the later Clear is
    // not heard.
    TChangeLink link;
    link.OnChange = [&](TObject* sender) {
      EXPECT_EQ(sender, list.get());
      ++heard;
    };
    list->RegisterChanges(&link);
    EXPECT_EQ(link.Sender(), list.get());
    // The Add and the Delete(0) are the two changes counted; each reports the list as sender.
    list->Add(*Squares(16, {clRed, clRed}), nullptr);
    list->Delete(0);
    list->Delete(5);  // nothing there, nothing heard
  }
  list->Clear();  // the link is gone
  EXPECT_EQ(heard, 2);
  TChangeLink survivor;
  // Here the link outlives the list, and freeing the list must clear the link's Sender.
  list->RegisterChanges(&survivor);
  list.reset();
  EXPECT_EQ(survivor.Sender(), nullptr);
}

// Saves the bitmap with SaveToStream and writes each byte as two upper-case hex digits, high
// nibble first, so byte 0x3C becomes "3C". The const_cast is there because SaveToStream is not
// const and the bitmap is only read.
std::string HexOf(const TBitmap& bitmap) {
  TMemoryStream bytes;
  const_cast<TBitmap&>(bitmap).SaveToStream(bytes);
  std::string hex;
  const auto* data = static_cast<const unsigned char*>(bytes.Memory());
  for (std::int64_t i = 0; i < bytes.Size(); ++i) {
    hex += "0123456789ABCDEF"[data[i] >> 4];
    hex += "0123456789ABCDEF"[data[i] & 15];
  }
  return hex;
}

TEST_F(ToolBars, FormResourcesDeclareImageListsAndToolBars) {
  // Two pictures on a white ground whose bottom-left pixel is white: white is transparent.
  std::unique_ptr<TBitmap> strip = Squares(16, {clWhite, clWhite});
  strip->Canvas().Brush().Color = clRed;
  // A red 8 x 8 square in the second 16-pixel picture: x 20..28 is 4..12 within it, so picture 1
  // has a red centre at (8,8) on white.
  strip->Canvas().FillRect(Rect(20, 4, 28, 12));
  // Images.Data splices in the hex of the 32 x 16 strip, which the 16 x 16 list cuts into two
  // pictures.
  std::string resource = R"(object frmBar: TForm
  object ImageList: TImageList
    Width = 16
    Height = 16
    Images.Data = {)" + HexOf(*strip) + R"(}
  end
  object tbButtons: TToolBar
    Images = ImageList
    ShowCaptions = True
    EdgeBorders = [ebTop]
    ButtonWidth = 30
    object tbBack: TToolButton
      Caption = 'Back'
      ImageIndex = 0
    end
    object tbSep: TToolButton
      Style = tbsSeparator
    end
    object tbCheck: TToolButton
      Style = tbsCheck
      Down = True
    end
  end
end
)";
  TForm owner(nullptr);
  // Every object in the text becomes a component of owner, found below by name.
  ReadFormResource(&owner, resource, "frmBar.lfm");
  auto* list = dynamic_cast<TCustomImageList*>(owner.FindComponent("ImageList"));
  auto* toolBar = dynamic_cast<TToolBar*>(owner.FindComponent("tbButtons"));
  ASSERT_NE(list, nullptr);
  ASSERT_NE(toolBar, nullptr);
  EXPECT_EQ(list->Count(), 2);
  EXPECT_EQ(toolBar->Images(), list);
  EXPECT_TRUE(toolBar->ShowCaptions());
  EXPECT_EQ(toolBar->EdgeBorders(), ebTop);
  auto* back = dynamic_cast<TToolButton*>(owner.FindComponent("tbBack"));
  auto* check = dynamic_cast<TToolButton*>(owner.FindComponent("tbCheck"));
  ASSERT_NE(back, nullptr);
  ASSERT_NE(check, nullptr);
  EXPECT_EQ(back->ImageIndex(), 0);
  EXPECT_TRUE(check->Down());
  // The separator between them is 8 wide, so the check button starts 8 past Back's width.
  EXPECT_EQ(check->Left(), back->Width() + 8);
  // ebTop gives the same 2-pixel top offset as on the code-built bar.
  EXPECT_EQ(back->Top(), 2);
  TBitmap picture, mask;
  list->GetBitmap(1, picture);
  list->GetMask(1, mask);
  EXPECT_EQ(picture.Canvas().Pixel(8, 8), clRed);
  // The white corner and the red centre differ in the mask, which shows that white became the
  // transparent colour.
  EXPECT_NE(mask.Canvas().Pixel(0, 0), mask.Canvas().Pixel(8, 8));
}


TEST_F(ToolBars, CoolBandsShareRowsAndHideWithoutTheirControls) {
  TForm owner(nullptr);
  owner.SetClientSize(400, 300);
  auto* cool = new TCoolBar(&owner);
  cool->SetParent(&owner);
  cool->SetAlign(TAlign::alTop);
  auto* tools = new TPanel(&owner);
  tools->SetHeight(36);
  tools->SetParent(cool);
  auto* animation = new TPanel(&owner);
  animation->SetHeight(30);
  animation->SetParent(cool);
  auto* address = new TPanel(&owner);
  address->SetHeight(24);
  address->SetParent(cool);
  // The animation sits right of the tools on their row, 60 pixels wide.
  cool->Bands(0).SetWidth(340);
  cool->Bands(1).SetBreak(false);
  // Each band's control is inset by 2: band 0's 340 gives 2..338 and the 36 height gives 2..38;
  // band 1 runs from 342 to 400 - 2 = 398.
  EXPECT_EQ(tools->BoundsRect(), Rect(2, 2, 338, 38));
  EXPECT_EQ(animation->BoundsRect(), Rect(342, 2, 398, 32));
  // The address band starts a new row at 38 + 4 = 42 and ends at 66, and the bar ends 2 below it
  // at 68.
  EXPECT_EQ(address->BoundsRect(), Rect(2, 42, 398, 66));
  EXPECT_EQ(cool->Height(), 68);
  // A hidden band leaves its row to the others; its control keeps its
  // Visible but goes out of sight.
  cool->Bands(1).SetVisible(false);
  EXPECT_TRUE(animation->Visible());
  EXPECT_LE(animation->BoundsRect().Bottom, 0);
  // With band 1 hidden, tools takes the whole row, 2..398.
  EXPECT_EQ(tools->BoundsRect(), Rect(2, 2, 398, 38));
  cool->Bands(0).SetVisible(false);
  EXPECT_EQ(address->Top(), 2);
  // Only the address band is left: 2 + 24 + 2 = 28.
  EXPECT_EQ(cool->Height(), 28);
  // A negative band index throws EListError rather than returning a band.
  EXPECT_THROW(cool->Bands(-1), EListError);
}

TEST_F(ToolBars, FormResourcesSetTheBandsInOrder) {
  TForm owner(nullptr);
  ReadFormResource(&owner, R"(object frmBands: TForm
  ClientWidth = 400
  object CoolBar: TCoolBar
    Align = alTop
    Bands = <
      item
        Width = 300
      end
      item
        Break = False
      end>
    object tbButtons: TToolBar
      Height = 30
    end
    object Animate: TPanel
      Height = 20
    end
  end
end
)",
                   "frmBands.lfm");
  auto* animation = dynamic_cast<TControl*>(owner.FindComponent("Animate"));
  ASSERT_NE(animation, nullptr);
  // Band 0 is 300 wide, so the animation on the same row starts at 302 and stops 2 short of 400;
  // its 20 height gives 2..22.
  EXPECT_EQ(animation->BoundsRect(), Rect(302, 2, 398, 22));
  auto* cool = dynamic_cast<TCoolBar*>(owner.FindComponent("CoolBar"));
  // The row is as tall as the 30-high tool bar, so the bar is 2 + 30 + 2 = 34.
  EXPECT_EQ(cool->Height(), 34);
}


// Whether the colour shows anywhere in the top-left corner of a window.
bool ShowsColour(TWinControl* window, std::uint32_t colour, int width, int height) {
  // Samples every second pixel in each direction, so a colour only one pixel wide can be missed;
  // the first match returns true.
  for (int y = 0; y < height; y += 2)
    for (int x = 0; x < width; x += 2)
      if (test_driver::PixelAt(window, x, y) == colour) return true;
  return false;
}

TEST_F(ToolBars, ListViewsShowTheirItemsPicturesAndFollowTheList) {
  auto* view = new TListView(form.get());
  view->SetParent(form.get());
  view->SetBounds(0, 60, 200, 100);
  // There is one 150-wide column and a single item; the checks after SetSmallImages expect picture
  // 0 to show for that item.
  view->Columns() = {TListColumn("Buttons", 150)};
  view->Items() = {{"Back", {}, false, 0}};
  // Tells the view that its Items were replaced.
  view->ItemsChanged();
  form->Show();
  EXPECT_FALSE(ShowsColour(view, 0xFF0000, 40, 50));
  view->SetSmallImages(images);
  EXPECT_TRUE(ShowsColour(view, 0xFF0000, 40, 50));
  images->Replace(0, *Squares(20, {clLime}), nullptr);
  EXPECT_TRUE(ShowsColour(view, 0x00FF00, 40, 50));
  delete images;
  // The fixture's pointer is cleared so nothing later uses the freed list.
  images = nullptr;
  EXPECT_EQ(view->SmallImages(), nullptr);
  EXPECT_FALSE(ShowsColour(view, 0x00FF00, 40, 50));
}


TEST_F(ToolBars, TheArrowPartOfADropDownButtonOpensItsMenuUnderTheButton) {
  form->Show();
  TToolButton* back = buttons[0];
  back->SetStyle(TToolButtonStyle::tbsDropDown);
  auto* history = new TPopupMenu(form.get());
  back->SetDropdownMenu(history);
  // A drop-down button adds the arrow's width to the 23-pixel button, and the next button moves
  // right by the same amount.
  EXPECT_EQ(back->Width(), 23 + TToolButton::kDropdownArrowWidth);
  EXPECT_EQ(buttons[1]->Left(), back->Width());
  int clicks = 0;
  actions[0]->OnExecute = [&](TObject*) { ++clicks; };
  std::vector<TPoint> shownAt;
  // The hook checks the menu and its PopupComponent, records where the menu was shown and returns
  // no item, so nothing is chosen.
  test_driver::AnswerPopupMenus([&](TPopupMenu* menu, TPoint at) -> TMenuItem* {
    EXPECT_EQ(menu, history);
    EXPECT_EQ(menu->PopupComponent, back);
    shownAt.push_back(at);
    return nullptr;
  });
  // Three pixels in from the right edge is the arrow part: it opens the menu and does not execute
  // the action.
  test_driver::Click(bar, back->Width() - 3, 10);
  Drain();
  EXPECT_EQ(clicks, 0);
  ASSERT_EQ(shownAt.size(), 1u);
  // The menu opens at the button's bottom-left corner, in screen coordinates.
  EXPECT_EQ(shownAt[0], back->ClientToScreen(Point(0, back->Height())));
  // Point (5,10) is the body of the button, which runs the action and opens no menu.
  test_driver::Click(bar, 5, 10);
  Drain();
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(shownAt.size(), 1u);
  delete history;
  EXPECT_EQ(back->DropdownMenu(), nullptr);
  test_driver::Click(bar, back->Width() - 3, 10);  // nothing to open, nothing clicked
  Drain();
  EXPECT_EQ(clicks, 1);
}


class TfrmDialogs : public TForm {
 public:
  // The constructor reads the form's own resource; OnFind = FindDialogFind is bound by name, so
  // the handler must be registered before any instance is made.
  TfrmDialogs() : TForm(nullptr) {
    ReadFormResource(this, R"(object frmDialogs: TfrmDialogs
  object OpenDialog: TOpenDialog
    DefaultExt = 'htm'
    Filter = 'html files|*.htm;*.html|all files|*.*'
    Options = [ofHideReadOnly, ofFileMustExist]
  end
  object SaveDialog: TSaveDialog
    Title = 'Save as'
  end
  object PrintDialog: TPrintDialog
    Options = [poPageNums]
    MaxPage = 9999
  end
  object FindDialog: TFindDialog
    Options = [frDown, frMatchCase]
    OnFind = FindDialogFind
  end
  object PageSetupDialog: TPageSetupDialog
    Units = pmInches
  end
end
)",
                     "frmDialogs.lfm");
  }
  // Counts the calls the resource-bound OnFind makes.
  void FindDialogFind(TObject*) { ++finds; }
  int finds = 0;
};

TEST_F(ToolBars, FormResourcesPlaceTheCommonDialogs) {
  // Registered before TfrmDialogs is constructed, because the constructor binds OnFind while it
  // reads the resource.
  form_registry::Handler("FindDialogFind", &TfrmDialogs::FindDialogFind);
  TfrmDialogs dialogs;
  auto* open = dynamic_cast<TOpenDialog*>(dialogs.FindComponent("OpenDialog"));
  ASSERT_NE(open, nullptr);
  EXPECT_EQ(open->DefaultExt, "htm");
  EXPECT_EQ(open->Filter, "html files|*.htm;*.html|all files|*.*");
  EXPECT_EQ(open->Options, ofHideReadOnly | ofFileMustExist);
  auto* save = dynamic_cast<TSaveDialog*>(dialogs.FindComponent("SaveDialog"));
  ASSERT_NE(save, nullptr);
  EXPECT_EQ(save->Title, "Save as");
  auto* print = dynamic_cast<TPrintDialog*>(dialogs.FindComponent("PrintDialog"));
  ASSERT_NE(print, nullptr);
  EXPECT_EQ(print->Options, poPageNums);
  EXPECT_EQ(print->MaxPage, 9999);
  auto* find = dynamic_cast<TFindDialog*>(dialogs.FindComponent("FindDialog"));
  ASSERT_NE(find, nullptr);
  EXPECT_EQ(find->Options, frDown | frMatchCase);
  ASSERT_TRUE(find->OnFind);
  // Calling OnFind directly shows that the resource bound it to this instance's method.
  find->OnFind(find);
  EXPECT_EQ(dialogs.finds, 1);
  auto* setup = dynamic_cast<TPageSetupDialog*>(dialogs.FindComponent("PageSetupDialog"));
  ASSERT_NE(setup, nullptr);
  EXPECT_EQ(setup->Units, TPageMeasureUnits::pmInches);
}

}  // namespace
}  // namespace lark
