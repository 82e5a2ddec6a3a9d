#pragma once

namespace tavrel {

// Where a test of the mover kills it (TerminateProcess) at a moment of its choosing, to see
// that the next run finishes what the kill left: "copying" (part of a copy written) or
// "placed" (a copy has its name, its source is not removed yet). Windows offers no way to
// stop another process at one of its calls, as strace does on Linux. Only the tests' own
// mover, tavrel-cmd-pausing.exe, is built with TAVREL_TEST_PAUSES: with TAVREL_TEST_PAUSE
// set to `step` and TAVREL_TEST_PAUSE_EVENT naming an event, it signals the event there and
// waits to be killed. The mover that ships has no pauses at all.
#ifdef TAVREL_TEST_PAUSES
void TestPause(const char* step);
#else
inline void TestPause(const char*) {}
#endif

}  // namespace tavrel
