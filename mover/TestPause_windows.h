#pragma once

namespace tavrel {

// Where a test of the mover kills it (TerminateProcess) at a moment of its choosing, to see
// that the next run finishes what the kill left: "copying" (part of a copy written) or
// "placed" (a copy has its name, its source is not removed yet). Windows offers no way to
// stop another process at one of its calls, as strace does on Linux. With
// TAVREL_TEST_PAUSE set to `step` and TAVREL_TEST_PAUSE_EVENT naming an event, the mover
// signals the event there and waits to be killed; without them it goes on at once.
void TestPause(const char* step);

}  // namespace tavrel
