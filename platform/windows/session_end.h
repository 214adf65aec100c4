#pragma once

namespace lark {

// Makes the end of the desktop session end the program the way closing its
// main window does, so that what the program saves as it closes is saved:
// SIGTERM (a kill, a shutdown), SIGHUP (a logout from the terminal, a lost
// display) and the session manager's request to save before the session
// ends. Each posts WM_ENDSESSION to the application's window, which handles
// it in the program's own loop (see TApplication::EndSession). Installed
// once, by the program itself (tests leave the signals alone); costs a pipe
// and two signal handlers.
void EndProgramWithSession();

}  // namespace lark
