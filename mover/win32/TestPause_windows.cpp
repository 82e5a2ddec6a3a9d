/*
 * Signals the named event and then sleeps for good when `step` is the one the environment names;
 * for another step, or an event that cannot be opened, it returns at once.
 */
#include <windows.h>

#include <cstdlib>
#include <cstring>

#include "TestPause_windows.h"

namespace tavrel {

void TestPause(const char* step) {
    static const char* const pauseAt = std::getenv("TAVREL_TEST_PAUSE");
    static const char* const event = std::getenv("TAVREL_TEST_PAUSE_EVENT");
    if (pauseAt == nullptr || event == nullptr || std::strcmp(pauseAt, step) != 0) {
        return;
    }
    const HANDLE reached = OpenEventA(EVENT_MODIFY_STATE, FALSE, event);
    if (reached == nullptr) {
        return;
    }
    SetEvent(reached);
    for (;;) {
        Sleep(INFINITE);
    }
}

}  // namespace tavrel
