#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace tavrel {

// The encodings an INI file may come in. Texts inside the program are UTF-8.
enum class TextEncoding { Utf8, Utf8WithBom, Windows1252, Utf16Le, Utf16Be };

// UTF-16 in either byte order: two bytes a code unit.
bool IsUtf16(TextEncoding encoding);

// Decides by the byte-order mark, then by whether the bytes are valid UTF-8; anything
// else is taken for the single-byte Windows code page older files were written in.
TextEncoding DetectEncoding(std::string_view bytes);

std::size_t ByteOrderMarkLength(TextEncoding encoding);
std::string_view ByteOrderMark(TextEncoding encoding);

// Bytes in `encoding` (without byte-order mark) as UTF-8. Never fails: what cannot be
// decoded (a lone UTF-16 surrogate, an odd last byte) becomes U+FFFD or is dropped.
std::string DecodeText(std::string_view bytes, TextEncoding encoding);

// UTF-8 text as bytes in `encoding`, or nothing when the encoding cannot hold it.
std::optional<std::string> EncodeText(std::string_view text, TextEncoding encoding);

}  // namespace tavrel
