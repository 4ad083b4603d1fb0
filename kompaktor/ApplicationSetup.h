#pragma once

namespace kompaktor {

// The program's name, the German locale and Qt's German texts, on the
// application object that exists. The name is set, not a display name: on
// X11 Qt appends a display name to every window title, and the window is
// titled with its own caption alone.
void setUpApplication();

} // namespace kompaktor
