#include "ReadWhole.h"

#include <unistd.h>

#include <cerrno>

namespace tavrel {

std::string ReadWhole(int fd) {
    std::string text;
    char buffer[65536];
    for (;;) {
        const auto length = read(fd, buffer, sizeof buffer);
        if (length == 0 || (length < 0 && errno != EINTR)) {
            return text;
        }
        text.append(buffer, static_cast<std::size_t>(length < 0 ? 0 : length));
    }
}

}  // namespace tavrel
