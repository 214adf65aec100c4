#include "platform/graphics/region.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "platform/graphics/region_data_qt.h"

namespace lark {

using detail::RegionData;

TRegion::TRegion() : data_(std::make_unique<RegionData>()) {}
TRegion::TRegion(const TRegion& other) : data_(std::make_unique<RegionData>(*other.data_)) {}
TRegion& TRegion::operator=(const TRegion& other) {
  *data_ = *other.data_;
  return *this;
}
TRegion::TRegion(TRegion&& other) noexcept : data_(std::make_unique<RegionData>()) {
  std::swap(data_, other.data_);
}
TRegion& TRegion::operator=(TRegion&& other) noexcept {
  std::swap(data_, other.data_);
  return *this;
}
TRegion::~TRegion() = default;

bool TRegion::IsEmpty() const { return data_->region.isEmpty(); }
bool TRegion::Contains(int x, int y) const { return data_->region.contains(QPoint(x, y)); }

TRect TRegion::Bounds() const {
  const QRect r = data_->region.boundingRect();
  if (r.isEmpty()) return {};
  return {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}

std::vector<TRect> TRegion::Rects() const {
  std::vector<TRect> rects;
  rects.reserve(size_t(data_->region.rectCount()));
  for (const QRect& r : data_->region) rects.push_back({r.left(), r.top(), r.left() + r.width(), r.top() + r.height()});
  return rects;
}

int TRegion::Kind() const {
  if (data_->region.isEmpty()) return NULLREGION;
  return data_->region.rectCount() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

void TRegion::Offset(int dx, int dy) { data_->region.translate(dx, dy); }

namespace detail {
TRegion FromQRegion(const QRegion& region) {
  TRegion result;
  result.Data().region = region;
  return result;
}
}  // namespace detail

TRegion CreateRectRgn(int left, int top, int right, int bottom) {
  if (right < left) std::swap(left, right);
  if (bottom < top) std::swap(top, bottom);
  return detail::FromQRegion(QRegion(left, top, right - left, bottom - top));
}

TRegion CreateRectRgnIndirect(const TRect& rect) {
  return CreateRectRgn(rect.Left, rect.Top, rect.Right, rect.Bottom);
}

namespace {

// Shapes are scan-converted within 16-bit coordinates, the space the program
// was written for; rows outside are cut off. That also bounds the work a
// shape from a document (an image map) can cause.
constexpr int kMinCoordinate = -32768;
constexpr int kMaxCoordinate = 32767;
// Polygons beyond this many points, or regions beyond this many row spans,
// are cut short: a hostile page cannot make a region take gigabytes.
constexpr int kMaxPolygonPoints = 16384;
constexpr size_t kMaxSpans = size_t(1) << 20;

int ClampCoordinate(long long v) { return int(std::clamp<long long>(v, kMinCoordinate, kMaxCoordinate)); }
// Clamped as a double: a shape's x may lie far outside the space.
int ClampPixel(double pixel) {
  return pixel <= kMinCoordinate ? kMinCoordinate : pixel >= kMaxCoordinate ? kMaxCoordinate : int(pixel);
}
// The first pixel whose centre lies at or right of x, within the space.
int FirstPixelFrom(double x) { return ClampPixel(std::ceil(x - 0.5)); }
// The first pixel whose centre lies right of x, within the space.
int FirstPixelRightOf(double x) { return ClampPixel(std::floor(x - 0.5) + 1); }

// Collects the spans of a shape row by row, top to bottom and left to right
// within a row, merging spans that touch. A row whose spans equal those of
// the band just above it makes that band one row taller instead of adding
// rectangles: shapes with straight sides cost a few rectangles rather than
// one a row, in set operations too, and a rectangle is SIMPLEREGION however
// it was made.
class SpanCollector {
 public:
  // Spans are counted as rows make them, before bands join: the cap cuts a
  // shape at the same pixel whatever its rows look like.
  [[nodiscard]] bool Full() const { return spans_ >= kMaxSpans; }
  void Add(int y, int x0, int x1) {
    if (x1 <= x0 || Full()) return;
    if (y != row_y_) {
      EndRow();
      row_y_ = y;
    }
    if (!row_.empty() && row_.back().x1 >= x0) {
      row_.back().x1 = std::max(row_.back().x1, x1);
      return;
    }
    row_.push_back({x0, x1});
    ++spans_;
  }
  // Rows y and on have the spans of the row above y: the band grows by up
  // to count rows, as many as the span cap allows. Returns how many; the
  // rest must be collected span by span.
  [[nodiscard]] int RepeatRows(int y, int count) {
    EndRow();
    if (band_bottom_ != y) return count;  // the row above was empty
    const int rows = int(std::min<size_t>(size_t(count), (kMaxSpans - spans_) / band_.size()));
    band_bottom_ += rows;
    spans_ += size_t(rows) * band_.size();
    return rows;
  }
  [[nodiscard]] TRegion Region() {
    EndRow();
    EndBand();
    QRegion region;
    region.setRects(rects_.data(), int(rects_.size()));
    return detail::FromQRegion(region);
  }

 private:
  struct Span {
    int x0, x1;
    bool operator==(const Span&) const = default;
  };
  void EndRow() {
    if (row_.empty()) return;
    if (band_bottom_ == row_y_ && band_ == row_) {
      ++band_bottom_;
    } else {
      EndBand();
      std::swap(band_, row_);
      band_top_ = row_y_;
      band_bottom_ = row_y_ + 1;
    }
    row_.clear();
  }
  void EndBand() {
    for (const Span& s : band_) rects_.push_back(QRect(s.x0, band_top_, s.x1 - s.x0, band_bottom_ - band_top_));
    band_.clear();
  }

  std::vector<Span> row_, band_;
  // Rows lie within 16-bit coordinates, so these never meet a real row.
  int row_y_ = std::numeric_limits<int>::min();
  int band_top_ = 0, band_bottom_ = std::numeric_limits<int>::min();
  size_t spans_ = 0;
  std::vector<QRect> rects_;
};

// The rows of the ellipse inscribed in a box.
class EllipseRows {
 public:
  EllipseRows(int left, int top, int right, int bottom)
      : cx_((double(left) + right) / 2.0),
        cy_((double(top) + bottom) / 2.0),
        rx_((double(right) - left) / 2.0),
        ry_((double(bottom) - top) / 2.0) {}
  [[nodiscard]] bool IsEmpty() const { return rx_ <= 0 || ry_ <= 0; }
  // Pixels whose centre x + 0.5 lies within [cx - half, cx + half]: from
  // the first at or right of cx - half to the first right of cx + half.
  // Empty (x1 <= x0) for rows the ellipse misses.
  void Span(long long y, int& x0, int& x1) const {
    const double dy = (double(y) + 0.5 - cy_) / ry_;
    if (dy * dy > 1) {
      x0 = x1 = 0;
      return;
    }
    const double half = rx_ * std::sqrt(1 - dy * dy);
    x0 = FirstPixelFrom(cx_ - half);
    x1 = FirstPixelRightOf(cx_ + half);
  }
  // The row whose centre lies nearest the ellipse's.
  [[nodiscard]] long long WidestRow() const { return (long long)std::floor(cy_); }

 private:
  double cx_, cy_, rx_, ry_;
};

}  // namespace

TRegion CreateEllipticRgn(int left, int top, int right, int bottom) {
  if (right < left) std::swap(left, right);
  if (bottom < top) std::swap(top, bottom);
  const EllipseRows ellipse(left, top, right, bottom);
  SpanCollector spans;
  if (ellipse.IsEmpty()) return spans.Region();
  // A row's span only widens towards the widest row and narrows beyond it
  // as it widened, so once a row is as wide as the widest, every row down
  // to its mirror image is too: an ellipse cut off by the space's edges,
  // or a tall one with straight sides, takes few rows of work.
  int widest_x0 = 0, widest_x1 = 0, last_x0 = 0, last_x1 = 0;
  ellipse.Span(ellipse.WidestRow(), widest_x0, widest_x1);
  for (int y = ClampCoordinate(top), end = ClampCoordinate(bottom); y < end; ++y) {
    int x0 = 0, x1 = 0;
    ellipse.Span(y, x0, x1);
    if (x0 == last_x0 && x1 == last_x1 && spans.RepeatRows(y, 1) == 1) continue;
    spans.Add(y, x0, x1);
    last_x0 = x0;
    last_x1 = x1;
    if (x0 == widest_x0 && x1 == widest_x1) {
      const long long mirror = (long long)top + bottom - 1 - y;
      if (mirror > y) y += spans.RepeatRows(y + 1, int(std::min<long long>(mirror, end - 1) - y));
    }
  }
  return spans.Region();
}

namespace {

struct Edge {
  double top, bottom;  // y range, top < bottom
  double x_top, slope;  // x at top, dx per dy
  int winding;          // +1 downwards, -1 upwards
};

// An edge that spans the current row, the first pixel at or right of where
// it crosses the row, and the first row where that may change. A copy of
// the edge: rows read it all the time.
struct Crossing {
  Edge edge;
  int pixel;
  int next_change;
};

// The row past the last: where a pixel that never changes would.
constexpr int kNoRow = kMaxCoordinate + 1;

int PixelAt(const Edge& edge, int y) { return FirstPixelFrom(edge.x_top + (y + 0.5 - edge.top) * edge.slope); }

// The first row below y where the edge may cross in another pixel than at
// y. An edge's x moves one way only, rounded too, so the row is worked out
// from where x meets the pixel's border and confirmed by the row above it;
// when that look fails, the next row is asked again.
int NextPixelChange(const Edge& edge, int y, int pixel) {
  double border = 0;
  if (edge.slope > 0 && pixel < kMaxCoordinate) {
    border = pixel + 0.5;
  } else if (edge.slope < 0 && pixel > kMinCoordinate) {
    border = pixel - 0.5;
  } else {
    return kNoRow;
  }
  const double meets = edge.top + (border - edge.x_top) / edge.slope - 0.5;
  const double change = edge.slope > 0 ? std::floor(meets) + 1 : std::ceil(meets);
  if (change <= y + 1) return y + 1;
  const int row = change >= kNoRow ? kNoRow : int(change);
  return PixelAt(edge, row - 1) == pixel ? row : y + 1;
}

std::vector<Edge> PolygonEdges(const TPoint* points, int count) {
  std::vector<Edge> edges;
  edges.reserve(size_t(count));
  for (int i = 0; i < count; ++i) {
    const TPoint& a = points[i];
    const TPoint& b = points[(i + 1) % count];
    if (a.Y == b.Y) continue;
    const bool down = a.Y < b.Y;
    const TPoint& upper = down ? a : b;
    const TPoint& lower = down ? b : a;
    edges.push_back({double(upper.Y), double(lower.Y), double(upper.X),
                     (double(lower.X) - upper.X) / (double(lower.Y) - upper.Y), down ? 1 : -1});
  }
  std::sort(edges.begin(), edges.end(), [](const Edge& l, const Edge& r) { return l.top < r.top; });
  return edges;
}

// Brings each crossing to row y; false when any moved to another pixel
// since the row above. next_change: the first row where one may move again.
bool CrossRow(std::vector<Crossing>& crossings, int y, int& next_change) {
  bool same_pixels = true;
  next_change = kNoRow;
  Crossing* const last = crossings.data() + crossings.size();
  for (Crossing* c = crossings.data(); c < last; ++c) {
    if (y >= c->next_change) {
      const int pixel = PixelAt(c->edge, y);
      same_pixels &= pixel == c->pixel;
      c->pixel = pixel;
      c->next_change = NextPixelChange(c->edge, y, pixel);
    }
    next_change = std::min(next_change, c->next_change);
  }
  return same_pixels;
}

// Edges keep the order of their crossings from one row to the next, and
// that order rarely changes, so a row is put in order by moving the few
// crossings that moved. Past a few moves a crossing it is sorted instead:
// thousands of edges crossing each other in one row must not cost it the
// square of their number. Crossings in one pixel may stay in either order:
// the empty span between them is all that depends on it.
void SortByPixel(std::vector<Crossing>& crossings) {
  Crossing* const first = crossings.data();
  Crossing* const last = first + crossings.size();
  std::size_t moves_left = 4 * crossings.size();
  for (Crossing* i = first + 1; i < last; ++i) {
    const Crossing c = *i;
    Crossing* j = i;  // the free slot
    for (; j != first && c.pixel < j[-1].pixel; --j) {
      if (moves_left-- == 0) {
        *j = c;
        std::sort(first, last, [](const Crossing& l, const Crossing& r) { return l.pixel < r.pixel; });
        return;
      }
      *j = j[-1];
    }
    *j = c;
  }
}

// The spans of one row: pixels whose centre lies in [x_i, x_i+1) where the
// crossings left of it make the row inside.
void AddRowSpans(SpanCollector& spans, int y, const std::vector<Crossing>& crossings, int fill_mode) {
  const Crossing* const last = crossings.data() + crossings.size();
  int winding = 0;
  int x0 = 0;
  for (const Crossing* c = crossings.data(); c < last; ++c) {
    if (fill_mode == WINDING ? winding != 0 : (winding & 1) != 0) spans.Add(y, x0, c->pixel);
    winding += fill_mode == WINDING ? c->edge.winding : 1;
    x0 = c->pixel;
  }
}

}  // namespace

TRegion CreatePolygonRgn(const TPoint* points, int count, int fill_mode) {
  SpanCollector spans;
  if (count < 3 || !points) return spans.Region();
  const std::vector<Edge> edges = PolygonEdges(points, std::min(count, kMaxPolygonPoints));
  // Rows are sampled at their centres; only the edges that span a row are
  // looked at, and the work stops after kMaxCrossings edge crossings or
  // once the region holds all the spans it may.
  constexpr size_t kMaxCrossings = size_t(1) << 22;
  size_t crossings_seen = 0, next = 0;
  std::vector<Crossing> crossings;
  crossings.reserve(edges.size());
  // A shape may span every row of the space: each row does only what its
  // edges need. The set of edges changes only where one starts or ends, and
  // rows where every edge stays in its pixel repeat the row above at once.
  const double no_edge = std::numeric_limits<double>::infinity();
  double next_bottom = no_edge;
  for (int y = kMinCoordinate; y < kMaxCoordinate && crossings_seen < kMaxCrossings && !spans.Full(); ++y) {
    if (crossings.empty()) {
      if (next == edges.size()) break;
      y = std::max(y, ClampCoordinate((long long)std::ceil(edges[next].top - 0.5)));
    }
    const double row = y + 0.5;
    const double next_top = next < edges.size() ? edges[next].top : no_edge;
    bool same_edges = true;
    if (row >= next_top || row >= next_bottom) {
      same_edges = false;
      crossings.erase(std::remove_if(crossings.begin(), crossings.end(),
                                     [&](const Crossing& c) { return row >= c.edge.bottom; }),
                      crossings.end());
      for (; next < edges.size() && edges[next].top <= row; ++next)
        if (row < edges[next].bottom) crossings.push_back({edges[next], 0, kMinCoordinate});
      next_bottom = no_edge;
      for (const Crossing& c : crossings) next_bottom = std::min(next_bottom, c.edge.bottom);
    }
    int next_change = kNoRow;
    const bool same_pixels = CrossRow(crossings, y, next_change);
    const size_t count_here = crossings.size();
    crossings_seen += count_here;
    if (!same_edges || !same_pixels || spans.RepeatRows(y, 1) != 1) {
      SortByPixel(crossings);
      AddRowSpans(spans, y, crossings, fill_mode);
    }
    if (count_here == 0 || crossings_seen >= kMaxCrossings) continue;
    // The rows before the next edge event, pixel change, the end of the
    // space or the crossing cap repeat this one.
    const double next_event = std::min(next < edges.size() ? edges[next].top : no_edge, next_bottom);
    long long last = std::min(next_change, kMaxCoordinate) - 1;
    if (next_event != no_edge) last = std::min(last, (long long)std::ceil(next_event - 0.5) - 1);
    last = std::min(last, y + (long long)((kMaxCrossings - crossings_seen + count_here - 1) / count_here));
    if (last > y) {
      const int rows = spans.RepeatRows(y + 1, int(last - y));
      crossings_seen += size_t(rows) * count_here;
      y += rows;
    }
  }
  return spans.Region();
}

TRegion ExtCreateRegion(const std::vector<TRect>& rects) {
  QRegion region;
  for (const TRect& r : rects)
    if (!r.IsEmpty()) region += QRect(r.Left, r.Top, r.Width(), r.Height());
  return detail::FromQRegion(region);
}

int CombineRgn(TRegion& dest, const TRegion& a, const TRegion& b, int mode) {
  const QRegion& qa = detail::ToQRegion(a);
  const QRegion& qb = detail::ToQRegion(b);
  QRegion result;
  switch (mode) {
    case RGN_AND: result = qa.intersected(qb); break;
    case RGN_OR: result = qa.united(qb); break;
    case RGN_XOR: result = qa.xored(qb); break;
    case RGN_DIFF: result = qa.subtracted(qb); break;
    case RGN_COPY: result = qa; break;
    default: return REGION_ERROR;
  }
  dest.Data().region = std::move(result);
  return dest.Kind();
}

bool PtInRegion(const TRegion& region, int x, int y) { return region.Contains(x, y); }

int OffsetRgn(TRegion& region, int dx, int dy) {
  region.Offset(dx, dy);
  return region.Kind();
}

// QRegion's == compares rectangle lists, and the same pixels can be split
// into rectangles in more than one way.
bool EqualRgn(const TRegion& a, const TRegion& b) {
  const QRegion& qa = detail::ToQRegion(a);
  const QRegion& qb = detail::ToQRegion(b);
  return qa == qb || qa.xored(qb).isEmpty();
}

}  // namespace lark
