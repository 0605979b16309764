/*
 * Turns language-file bytes into numbered texts: LoadLanguageFile reads the file, LoadLanguageText
 * converts it to UTF-8 and splits it into lines, ParseLanguageLine picks each line's number and
 * text, and LanguageTextTable::Set stores it. The table grows in steps and answers one shared
 * empty string for numbers it does not hold.
 */
#include "library/files/LanguageFile.h"

#include "platform/CodePage.h"
#include "platform/Paths.h"
#include "platform/VbNumbers.h"

#include <cmath>

namespace zb {

namespace {
const std::string kEmpty;

// A language file may come from an old installation in the ANSI code page.
std::string AsUtf8(std::string_view bytes) {
    return IsValidUtf8(bytes) ? std::string(bytes) : AnsiToUtf8(bytes);
}
} // namespace

const std::string& LanguageTextTable::Text(int number) const {
    if (number < 0 || number >= static_cast<int>(texts_.size())) return kEmpty;
    return texts_[static_cast<std::size_t>(number)];
}

bool LanguageTextTable::Set(int number, std::string text) {
    if (number < 0 || number > 32767) return false;
    // Growing 50 past the number spares a resize for nearby numbers: Set(10) on an empty table
    // gives 61 slots, so UpperBound answers 60.
    if (number >= static_cast<int>(texts_.size())) texts_.resize(static_cast<std::size_t>(number) + 51);
    texts_[static_cast<std::size_t>(number)] = std::move(text);
    return true;
}

std::optional<std::pair<int, std::string>> ParseLanguageLine(std::string_view line) {
    if (line.empty() || line.front() == ';') return std::nullopt;
    double value = RoundHalfEven(Val(line.substr(1)));
    if (!std::isfinite(value) || value < 0 || value > 32767) return std::nullopt;
    std::string_view text = line;
    // Example: in X12="Open" followed by spaces, the text after the first quote is Open" and
    // spaces; trimming and dropping the final quote leave Open.
    if (auto quote = line.find('"'); quote != std::string_view::npos) text = line.substr(quote + 1);
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    if (!text.empty() && text.back() == '"') text.remove_suffix(1);
    return std::make_pair(static_cast<int>(value), std::string(text));
}

void LoadLanguageText(std::string_view content, LanguageTextTable& table) {
    std::string text = AsUtf8(content);
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find_first_of("\r\n", start);
        if (end == std::string::npos) end = text.size();
        if (auto entry = ParseLanguageLine(std::string_view(text).substr(start, end - start)))
            table.Set(entry->first, std::move(entry->second));
        start = end;
        // Skipping one CR and then one LF treats CR LF as one ending while a lone CR or LF still
        // ends a line; "\n\n" yields an empty line, which the parser drops.
        if (start < text.size() && text[start] == '\r') ++start;
        if (start < text.size() && text[start] == '\n') ++start;
    }
}

bool LoadLanguageFile(const std::string& path, LanguageTextTable& table) {
    std::string content;
    if (!ReadTextFile(path, content)) return false;
    LoadLanguageText(content, table);
    return true;
}

} // namespace zb
