#pragma once

namespace tavrel {

// Keeps out of the program's output what Qt's platforms without a screen (the service,
// a start on a server) say at every start for no fault of anybody's, so that the output,
// which a service's journal keeps, holds only what a user should read. Install before the
// application object; every other message passes on as before.
void QuietPlatformNotices();

}  // namespace tavrel
