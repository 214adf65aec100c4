/*
 * Finds, with two binary searches over the running bottoms and tops, the run of sections a paint
 * must visit. It falls back to all sections when the index cannot be used.
 */
#include "html/paint_index.h"

#include <algorithm>

#include "html/document_coordinates.h"
#include "html/section_list.h"

namespace lark {

std::pair<std::size_t, std::size_t> TPaintIndex::Range(int top, int bottom) const {
  const auto first = std::lower_bound(bottoms_.begin(), bottoms_.end(), top);
  const auto last = std::upper_bound(tops_.begin(), tops_.end(), bottom);
  const auto from = static_cast<std::size_t>(first - bottoms_.begin());
  const auto to = static_cast<std::size_t>(last - tops_.begin());
  // When no section meets the band, to may fall before from; the run is then empty at from.
  return {from, std::max(from, to)};
}

std::pair<std::size_t, std::size_t> TPaintIndex::ToDraw(const TSectionList* list, std::size_t count,
                                                        const TRect& clip) const {
  if (!list || list->IsCopy || !Covers(count)) return {0, count};
  return Range(SumCoordinates(clip.Top, list->YOff), SumCoordinates(clip.Bottom, list->YOff));
}

}  // namespace lark
