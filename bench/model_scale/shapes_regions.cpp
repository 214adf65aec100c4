// Region shapes: an image map's polygon of n points whose edges all cross
// each other (a star of near-diameters), the order of its crossings changing
// from row to row. Timed over making the region.
#include <cmath>
#include <numbers>
#include <vector>

#include "bench/model_scale/scale_harness.h"
#include "platform/graphics/region.h"

namespace lark::bench {
namespace {

double CrossingStar(int n) {
  std::vector<TPoint> points;
  const int step = n / 2 - 1;
  for (int i = 0; i < n; ++i) {
    const double angle = 2 * std::numbers::pi * double((std::int64_t{i} * step) % n) / n;
    points.push_back({int(16000 * std::cos(angle)), int(16000 * std::sin(angle))});
  }
  return SecondsAndPeakOf([&] { (void)CreatePolygonRgn(points.data(), n, ALTERNATE); });
}

const int kRegistered[] = {
    RegisterScaleShape("region: star of N crossing edges", 4096, CrossingStar),
};

}  // namespace
}  // namespace lark::bench
