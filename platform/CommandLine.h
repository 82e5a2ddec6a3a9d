#pragma once

#include <string>
#include <string_view>

namespace tavrel {

// `argument` written into a Windows command line so that the started program reads it
// back unchanged (CommandLineToArgvW, and the C run-time's reading of its arguments):
// within double quotes, where it holds a blank or a quote or is empty, with every quote
// and the backslashes before a quote or the closing quote escaped.
std::wstring QuotedArgument(std::wstring_view argument);

}  // namespace tavrel
