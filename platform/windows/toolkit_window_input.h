#pragma once

namespace lark {

// Input in windows the toolkit runs itself (its file, print and page-setup
// dialogs, pop-up menus) never reaches a control of the layer. Watched from
// here, each key, click, move and turn of the wheel there is queued as a
// message for no window, so that the thread hooks and Application.OnMessage
// see the user at work in any window of the program.
void WatchToolkitWindowInput();

}  // namespace lark
