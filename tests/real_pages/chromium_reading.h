#pragma once
// Headless Chromium reads every page of the corpus in one run: each page in
// an iframe 1024 pixels wide on one index page, sandboxed without scripts (as
// Larkspan runs none), and a script on the index page prints what it found
// into the dumped DOM.

#include <map>
#include <string>
#include <vector>

#include "tests/real_pages/page_reading.h"

namespace lark::real_pages {

// The readings by page URL; pages Chromium could not read are missing.
[[nodiscard]] std::map<std::string, PageReading> ReadWithChromium(const std::vector<std::string>& pageURLs);

}  // namespace lark::real_pages
