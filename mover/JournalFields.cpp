/*
 * Cuts the text at its NULs in one forward pass; two NULs in a row give an empty field, so later
 * fields keep their positions.
 */
#include "JournalFields.h"

namespace tavrel {

std::vector<std::string> JournalFields(const std::string& text) {
    std::vector<std::string> fields;
    for (std::size_t start = 0; start < text.size();) {
        const std::size_t end = text.find('\0', start);
        if (end == std::string::npos) {
            break;
        }
        fields.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return fields;
}

}  // namespace tavrel
