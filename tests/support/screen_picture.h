#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace lark::test {

// A rectangle of what an X server's screen shows, read back as the user
// sees it (XGetImage of the root window), as 0xRRGGBB pixels.
class ScreenPicture {
 public:
  ScreenPicture() = default;
  // The rectangle at (left, top) of the screen, cut to the screen; the
  // whole screen when width or height is 0. Empty() when the display
  // cannot be read.
  static ScreenPicture Take(const std::string& display, int left = 0, int top = 0, int width = 0, int height = 0);

  [[nodiscard]] bool Empty() const { return pixels_.empty(); }
  [[nodiscard]] int Width() const { return width_; }
  [[nodiscard]] int Height() const { return height_; }
  [[nodiscard]] std::uint32_t Pixel(int x, int y) const { return pixels_[static_cast<std::size_t>(y) * width_ + x]; }
  // Pixels that differ from `other` at the same place (all of them when
  // the sizes differ).
  [[nodiscard]] std::size_t DifferingPixels(const ScreenPicture& other) const;
  // The first row from the top holding a pixel of `colour`.
  [[nodiscard]] std::optional<int> FirstRowWith(std::uint32_t colour) const;

 private:
  int width_ = 0;
  int height_ = 0;
  std::vector<std::uint32_t> pixels_;
};

}  // namespace lark::test
