/*
 * Grabs a rectangle of an X display's root window as 0xRRGGBB pixels and compares such pictures.
 * Take opens its own connection on each call and clamps the rectangle to the screen. It reads the
 * area with XGetImage and converts every pixel through the image's colour masks. It then frees
 * both the image and the connection. The picture stays empty, with size 0 by 0, when the display
 * cannot be opened or the rectangle lies off the screen. DifferingPixels and FirstRowWith read the
 * stored pixels row by row, top to bottom.
 */
#include "tests/support/screen_picture.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <bit>

namespace lark::test {
namespace {

// One channel of a true-colour pixel as 0..255, whatever its mask.
std::uint32_t Channel(unsigned long pixel, unsigned long mask) {
  // A zero mask means the channel is absent and reads 0. It also keeps countr_zero from giving the
  // mask's full bit width as a shift.
  if (mask == 0) return 0;
  const unsigned long value = (pixel & mask) >> std::countr_zero(mask);
  const unsigned long maximum = mask >> std::countr_zero(mask);
  // Scales any channel width to 0..255. With a 5-bit mask, a value of 31 gives 255 and a value of
  // 16 gives 16 * 255 / 31 = 131.
  return static_cast<std::uint32_t>(value * 255 / maximum);
}

}  // namespace

ScreenPicture ScreenPicture::Take(const std::string& display, int left, int top, int width, int height) {
  ScreenPicture picture;
  Display* connection = XOpenDisplay(display.c_str());
  if (!connection) return picture;
  const int screen = DefaultScreen(connection);
  const int screenWidth = DisplayWidth(connection, screen);
  const int screenHeight = DisplayHeight(connection, screen);
  // A width or height that is not positive asks for the whole screen.
  if (width <= 0 || height <= 0) {
    left = top = 0;
    width = screenWidth;
    height = screenHeight;
  }
  left = std::clamp(left, 0, screenWidth);
  top = std::clamp(top, 0, screenHeight);
  // Trims the rectangle to the screen, because XGetImage fails for an area outside the root
  // window. For example, left 1000 with width 100 on a 1024-pixel screen leaves a width of 24.
  width = std::min(width, screenWidth - left);
  height = std::min(height, screenHeight - top);
  // A rectangle that ends up empty is not read, which leaves the picture empty.
  XImage* image = width > 0 && height > 0
                      ? XGetImage(connection, RootWindow(connection, screen), left, top, static_cast<unsigned>(width),
                                  static_cast<unsigned>(height), AllPlanes, ZPixmap)
                      : nullptr;
  if (image) {
    picture.width_ = width;
    picture.height_ = height;
    picture.pixels_.reserve(static_cast<std::size_t>(width) * height);
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) {
        const unsigned long pixel = XGetPixel(image, x, y);
        // Pixels are stored row by row, so pixel (x, y) sits at index y * width + x.
        picture.pixels_.push_back(Channel(pixel, image->red_mask) << 16 | Channel(pixel, image->green_mask) << 8 |
                                  Channel(pixel, image->blue_mask));
      }
    XDestroyImage(image);
  }
  XCloseDisplay(connection);
  return picture;
}

std::size_t ScreenPicture::DifferingPixels(const ScreenPicture& other) const {
  // Pictures of different sizes count every pixel as differing, taking the larger of the two pixel
  // counts.
  if (width_ != other.width_ || height_ != other.height_) return std::max(pixels_.size(), other.pixels_.size());
  std::size_t differing = 0;
  for (std::size_t i = 0; i < pixels_.size(); ++i) differing += pixels_[i] != other.pixels_[i];
  return differing;
}

std::optional<int> ScreenPicture::FirstRowWith(std::uint32_t colour) const {
  // Scanning from the top gives the topmost row that holds the colour. An empty picture gives
  // nullopt.
  for (int y = 0; y < height_; ++y)
    for (int x = 0; x < width_; ++x)
      if (Pixel(x, y) == colour) return y;
  return std::nullopt;
}

}  // namespace lark::test
