// Runs every registered shape at N and 4N, alternating the two sizes, and
// prints the median 4N/N time ratio with its spread. Linear work gives about
// 4; the aim is at most 5.
//   bench_model_scale [ROUNDS] [NAME-SUBSTRING]

#include "scale_harness.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace lark::bench {
namespace {

struct Shape {
  std::string name;
  int n;
  ScaleWork work;
};

std::vector<Shape>& Shapes() {
  static std::vector<Shape> shapes;
  return shapes;
}

// The peak a work noted last, in bytes; negative when it noted none.
double g_lastPeak = -1;

// A "VmRSS" or "VmHWM" line of /proc/self/status, in bytes.
double StatusBytes(const std::string& key) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind(key + ":", 0) == 0) return std::atof(line.c_str() + key.size() + 1) * 1024;
  return 0;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const size_t mid = values.size() / 2;
  return values.size() % 2 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
}

void RunShape(const Shape& shape, int rounds) {
  std::vector<double> small, large, ratios, smallPeaks, largePeaks;
  for (int round = 0; round < rounds; ++round) {
    g_lastPeak = -1;
    small.push_back(shape.work(shape.n));
    if (g_lastPeak >= 0) smallPeaks.push_back(g_lastPeak);
    g_lastPeak = -1;
    large.push_back(shape.work(4 * shape.n));
    if (g_lastPeak >= 0) largePeaks.push_back(g_lastPeak);
    ratios.push_back(large.back() / std::max(small.back(), 1e-9));
  }
  const auto [low, high] = std::minmax_element(ratios.begin(), ratios.end());
  const double ratio = Median(ratios);
  std::string peaks;
  if (!smallPeaks.empty() && !largePeaks.empty()) {
    const auto most = [](const std::vector<double>& v) { return *std::max_element(v.begin(), v.end()) / 1e6; };
    char text[64];
    std::snprintf(text, sizeof text, "peak %.1f MB, %.1f MB", most(smallPeaks), most(largePeaks));
    peaks = text;
  }
  std::printf("%-34s %9d %10.2f %10.2f %7.2f  %5.2f-%-5.2f %s%s\n", shape.name.c_str(), shape.n,
              Median(small) * 1e3, Median(large) * 1e3, ratio, *low, *high, ratio <= 5 ? "" : "above aim ",
              peaks.c_str());
}

}  // namespace

int RegisterScaleShape(const char* name, int n, ScaleWork work) {
  Shapes().push_back({name, n, std::move(work)});
  return 0;
}

double SecondsOf(const std::function<void()>& work) {
  const auto start = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double SecondsAndPeakOf(const std::function<void()>& work) {
  // Writing 5 to clear_refs resets the peak to what is resident now.
  std::ofstream("/proc/self/clear_refs") << "5";
  const double before = StatusBytes("VmRSS");
  const double seconds = SecondsOf(work);
  g_lastPeak = std::max(0.0, StatusBytes("VmHWM") - before);
  return seconds;
}

}  // namespace lark::bench

int main(int argc, char** argv) {
  using namespace lark::bench;
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
  const std::string filter = argc > 2 ? argv[2] : "";
  std::printf("%-34s %9s %10s %10s %7s  %-11s\n", "shape", "N", "N ms", "4N ms", "4N/N", "spread");
  for (const auto& shape : Shapes())
    if (shape.name.find(filter) != std::string::npos) RunShape(shape, rounds);
  return 0;
}
