// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace voxtrel {

// True when `text` is well-formed UTF-8 (no overlong forms, surrogates or code points past U+10FFFF).
[[nodiscard]] bool isValidUtf8(std::string_view text);

// The characters of `text`, each as its UTF-8 bytes. A byte that does not begin a well-formed sequence
// is a character of its own, so nothing is lost and no sequence is ever split.
[[nodiscard]] std::vector<std::string_view> utf8Characters(std::string_view text);

// `text` with every byte that does not begin a well-formed sequence replaced by U+FFFD, so text cut in
// the middle of a character (or not UTF-8 at all) can still be read and shown.
[[nodiscard]] std::string toValidUtf8(std::string_view text);

// `text` without the UTF-8 byte order mark an editor may have put before it.
[[nodiscard]] std::string_view withoutByteOrderMark(std::string_view text);

// Whether one character (as `utf8Characters` gives it) would break a line, hide itself or turn the text's
// direction where it is shown: a C0 or C1 control, DEL, a direction mark, embedding, override or isolate, a
// zero-width or invisible joiner, a line or paragraph separator, or a byte that is no character at all.
[[nodiscard]] bool isControlOrDirectionCharacter(std::string_view character);
// Whether any character of `text` is one of those.
[[nodiscard]] bool hasControlOrDirectionCharacters(std::string_view text);
// `text` as a window may show it: each of those characters replaced by U+FFFD.
[[nodiscard]] std::string withControlCharactersReplaced(std::string_view text);

}  // namespace voxtrel
