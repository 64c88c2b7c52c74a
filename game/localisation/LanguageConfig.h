#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace zandor {

// The built-in English–Chinese table of the user interface, compiled into the game: nothing reads
// a file for it and nothing writes to it at run time.
//
// Column 0 holds the marker "1.0", column 1 the Chinese text (language type 1), column 2 the
// English text (language type 2). Lookups take the first row whose source cell equals a text, so
// the row order is part of the contract: repeated texts always resolve to their first row. Cells
// are whole strings compared exactly (case, spaces and punctuation count).
class LanguageConfig {
public:
    static constexpr std::size_t kRows = 155;
    static constexpr std::size_t kColumns = 3;
    using Row = std::array<std::string_view, kColumns>;

    // Constant data over string literals: it is complete before any code runs, so the first use
    // never races a static initialiser.
    static const std::array<Row, kRows> languageArray;
};

}  // namespace zandor
