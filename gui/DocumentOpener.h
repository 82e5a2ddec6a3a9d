#pragma once

#include <functional>
#include <string>

namespace tavrel {

// Hands a document or address to the system's default handler; the program passes
// OpenDocument, tests their own.
using DocumentOpener = std::function<void(const std::string& target)>;

}  // namespace tavrel
