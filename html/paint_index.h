#pragma once

#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

#include "html/section_base.h"

namespace lark {

class TSectionList;

// Which of a cell's laid-out sections a paint must visit: those whose
// painted band meets the clip's band, found by search rather than by a
// walk over every section, so a paint costs what shows, not the page.
//
// Sections mostly stack down the page, but floats, negative margins and
// positioned boxes let their bands overlap and come out of order. The index
// keeps for each section the lowest bottom of it and of those before it,
// and the highest top of it and of those after it; both only grow along
// the list, so two binary searches bound the one run that holds every
// section meeting the band. Sections before the run all end above it and
// sections after it all start below it.
class TPaintIndex {
 public:
  // After a layout: `count` sections, `section(i)` the i-th in paint order.
  template <typename SectionAt>
  void Build(std::size_t count, SectionAt section) {
    bottoms_.resize(count);
    tops_.resize(count);
    int bottom = 0, top = 0;
    for (std::size_t i = 0; i < count; ++i) {
      const int here = section(i).PaintBottom();
      bottom = i == 0 ? here : std::max(bottom, here);
      bottoms_[i] = bottom;
    }
    for (std::size_t i = count; i-- > 0;) {
      const int here = section(i).PaintTop();
      top = i + 1 == count ? here : std::min(top, here);
      tops_[i] = top;
    }
  }
  // Whether the index was built over `count` sections: a cell changed since
  // its layout is walked whole instead.
  [[nodiscard]] bool Covers(std::size_t count) const { return bottoms_.size() == count; }
  // The run [first, last) of sections that may meet the band from `top` to
  // `bottom`, edges included, in the layout's coordinates.
  [[nodiscard]] std::pair<std::size_t, std::size_t> Range(int top, int bottom) const;
  // The run of `count` sections a paint of `clip` (window coordinates) must
  // visit: all of them on a printed page, where each has its say in the
  // page breaks, or when the index does not cover them.
  [[nodiscard]] std::pair<std::size_t, std::size_t> ToDraw(const TSectionList* list, std::size_t count,
                                                           const TRect& clip) const;

 private:
  std::vector<int> bottoms_;  // the lowest bottom of sections 0..i
  std::vector<int> tops_;     // the highest top of sections i..last
};

}  // namespace lark
