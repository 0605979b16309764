// The numbered language texts and the reading of a language file (zelbrin.txt): one entry a
// line, a marker character, the text number, then the text after the first double quote.
// Qt-free so the parser is testable and fuzzable without a display.
//
// Ownership: a LanguageTextTable owns its texts. Thread affinity: none (plain data); the
// editor keeps its one table on the user-interface thread.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zb {

class LanguageTextTable {
public:
    // Text n; "" when no loaded file defines it.
    const std::string& Text(int number) const;
    // Defines text n, growing the table to n + 50 when n lies beyond it. Numbers outside
    // 0..32767 (the 16-bit index) are refused with false.
    bool Set(int number, std::string text);
    // The highest index the table holds (-1 when empty).
    int UpperBound() const { return static_cast<int>(texts_.size()) - 1; }
    void Clear() { texts_.clear(); }

private:
    std::vector<std::string> texts_;
};

// One line of a language file: nothing for a comment or empty line, otherwise the number and
// the text. The number starts at the second character (the first is a marker) and is read by
// the leading-number rule, then rounded; the text is what follows the first double quote (the
// whole line when there is none), right-trimmed, with one final double quote removed.
std::optional<std::pair<int, std::string>> ParseLanguageLine(std::string_view line);

// Loads a file into the table; later entries replace earlier ones and texts the file does not
// define stay as they were. Lines end in CR LF, LF or CR. A file that is not valid UTF-8 is
// read as Windows-1252. Answers false when the file cannot be read (the table is unchanged).
bool LoadLanguageFile(const std::string& path, LanguageTextTable& table);

// The same, from text already in memory (UTF-8 or Windows-1252 bytes).
void LoadLanguageText(std::string_view content, LanguageTextTable& table);

} // namespace zb
