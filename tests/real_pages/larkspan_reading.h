#pragma once
// Larkspan reads a page as the program does: a frame browser on a shown
// form, 1024 pixels of layout width, asks for the page, its style sheets and
// its pictures; the file answers come from the disk. Words are what Select
// All and Copy would give, link targets what a click would ask for, and a
// named place's top is where a jump to it scrolls; a spread of the places
// is also reached by loading the page's address with their fragment.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/stream.h"
#include "tests/support/test_files.h"
#include "tests/real_pages/page_reading.h"

namespace lark {
class TForm;
class TFrameBrowser;
class THTMLViewer;
}  // namespace lark

namespace lark::real_pages {

// Places of a page also reached by loading its address with their fragment,
// spread over its places: every place on 50 of the corpus's 56 pages. Each
// load costs a parse and a layout, a tenth of a second on the longest page;
// the whole corpus takes some 40 seconds.
constexpr std::size_t kLoadedPlacesPerPage = 100;

class LarkspanReader {
 public:
  LarkspanReader();
  ~LarkspanReader();
  LarkspanReader(const LarkspanReader&) = delete;
  LarkspanReader& operator=(const LarkspanReader&) = delete;

  // Needs the window layer's application.
  [[nodiscard]] PageReading Read(const std::string& url);
  // The width pages are laid out in: 1024 when all went well.
  [[nodiscard]] int LayoutWidth() const { return layoutWidth_; }
  // The message boxes the last Read raised (a layout error, a table given up).
  [[nodiscard]] const std::vector<std::string>& MessageBoxes() const { return messageBoxes_; }

 private:
  // The layout width of a page whose block spans it, measured.
  [[nodiscard]] int ProbeWidth();
  void LayOutAt1024();
  [[nodiscard]] std::map<std::string, std::string> LinkTargets(THTMLViewer& viewer);
  // Loads the address with the fragment of each of a spread of the places:
  // where the window's top then stands, what it shows, and where a jump
  // within the page goes from there.
  void LoadPlaces(const std::string& url, std::vector<NamedPlace>& places);

  std::unique_ptr<TForm> form_;
  TFrameBrowser* browser_ = nullptr;  // owned by the form
  TMemoryStream documentStream_, imageStream_;  // the answers the browser reads
  std::string clickedTarget_;
  test::TempDir elsewhereFolder_;
  std::string elsewhere_;  // the address of a page to come from
  std::vector<std::string> messageBoxes_;
  int layoutWidth_ = 0;
};

}  // namespace lark::real_pages
