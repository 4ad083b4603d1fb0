#pragma once

namespace platform {

// Fixes the process's time zone as the program does first thing at its start:
// without TZ, the C library looks at /etc/localtime again on every local-time
// conversion, and the lists convert many dates. A TZ that is set stays.
void useProgramTimeZone();

} // namespace platform
