#include "platform/Ini.h"
#include "platform/AsciiText.h"

#include "platform/CodePage.h"
#include "platform/Error.h"
#include "platform/FileLock.h"
#include "platform/Paths.h"

#include <mutex>
#include <unistd.h>
#include <vector>

namespace zb {

namespace {

constexpr std::string_view kBlanks = " \t\r\n\v\f";

std::string_view Trim(std::string_view s) {
    auto first = s.find_first_not_of(kBlanks);
    if (first == std::string_view::npos) return {};
    auto last = s.find_last_not_of(kBlanks);
    return s.substr(first, last - first + 1);
}

enum class LineKind { Blank, Comment, Section, Key, Other };

struct Line {
    std::size_t begin = 0;      // first byte of the line
    std::size_t contentEnd = 0; // end of the text, before "\r\n" or "\n"
    std::size_t end = 0;        // after the line break
    bool hasBreak = false;      // false on a last line without "\n"
    LineKind kind = LineKind::Other;
    std::string_view name;      // section or key name, trimmed
    std::string_view value;     // key value, trimmed
    std::size_t valueBegin = 0; // offset of the first byte after "=" and the blanks following it
};

std::vector<Line> SplitLines(std::string_view text) {
    std::vector<Line> lines;
    std::size_t pos = 0;
    while (pos < text.size()) {
        Line line;
        line.begin = pos;
        auto nl = text.find('\n', pos);
        line.end = nl == std::string_view::npos ? text.size() : nl + 1;
        line.hasBreak = nl != std::string_view::npos;
        line.contentEnd = nl == std::string_view::npos ? text.size() : nl;
        if (line.contentEnd > line.begin && text[line.contentEnd - 1] == '\r') --line.contentEnd;

        std::string_view content = text.substr(line.begin, line.contentEnd - line.begin);
        if (line.begin == 0 && content.substr(0, 3) == "\xEF\xBB\xBF") content.remove_prefix(3);
        std::string_view trimmed = Trim(content);
        if (trimmed.empty()) {
            line.kind = LineKind::Blank;
        } else if (trimmed.front() == ';') {
            line.kind = LineKind::Comment;
        } else if (trimmed.front() == '[') {
            auto close = trimmed.find(']');
            // "[name" without its "]" is neither a section nor a key: it is kept and ignored.
            if (close != std::string_view::npos) {
                line.kind = LineKind::Section;
                line.name = Trim(trimmed.substr(1, close - 1));
            }
        } else if (auto eq = content.find('='); eq != std::string_view::npos) {
            line.kind = LineKind::Key;
            line.name = Trim(content.substr(0, eq));
            std::string_view rest = content.substr(eq + 1);
            line.value = Trim(rest);
            auto lead = rest.find_first_not_of(kBlanks);
            line.valueBegin = static_cast<std::size_t>(rest.data() - text.data()) +
                              (lead == std::string_view::npos ? rest.size() : lead);
        }
        lines.push_back(line);
        pos = line.end;
    }
    return lines;
}

std::string_view StripQuotes(std::string_view value) {
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
        return value.substr(1, value.size() - 2);
    return value;
}

bool HasLineBreakOrNul(std::string_view s) {
    return s.find_first_of(std::string_view("\r\n\0", 3)) != s.npos;
}

// Names that could not be found again once written (they would turn into another line kind).
bool ValidSection(std::string_view section) {
    return !section.empty() && !HasLineBreakOrNul(section) && section.find(']') == section.npos;
}
bool ValidKey(std::string_view key) {
    return !key.empty() && !HasLineBreakOrNul(key) && key.find('=') == key.npos && key.front() != '[' &&
           key.front() != ';';
}

// The first maxChars - 1 characters (not bytes) of a UTF-8 text, as a fixed buffer holds them.
std::string LimitChars(std::string_view text, std::size_t maxChars) {
    if (maxChars == 0) return {};
    std::size_t chars = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) continue; // continuation byte
        if (chars++ == maxChars - 1) return std::string(text.substr(0, i));
    }
    return std::string(text);
}

// Converts a UTF-8 text to Windows-1252; false when a character has no byte there.
bool ToCp1252(std::string_view utf8, std::string& out) {
    out.clear();
    for (char32_t ch : Utf8ToUtf32(utf8)) {
        auto byte = CharToCp1252(ch);
        if (!byte) return false;
        out.push_back(static_cast<char>(*byte));
    }
    return true;
}

// Serialises writers of this process; the file lock does the same between processes.
std::mutex& WriteMutex() {
    static std::mutex m;
    return m;
}

} // namespace

std::string IniLookup(std::string_view iniText, std::string_view section, std::string_view key, bool* found) {
    if (found) *found = false;
    section = Trim(section);
    key = Trim(key);
    if (section.empty() || key.empty()) return {};
    bool inSection = false;
    for (const Line& line : SplitLines(iniText)) {
        if (line.kind == LineKind::Section) {
            inSection = EqualsNoCase(line.name, section);
        } else if (inSection && line.kind == LineKind::Key && EqualsNoCase(line.name, key)) {
            if (found) *found = true;
            return std::string(StripQuotes(line.value));
        }
    }
    return {};
}

std::string IniSetValue(std::string_view iniText, std::string_view section, std::string_view key,
                        std::string_view value) {
    section = Trim(section);
    key = Trim(key);
    if (!ValidSection(section) || !ValidKey(key) || HasLineBreakOrNul(value))
        throw RuntimeError(ErrInvalidCall, "Invalid INI section, key or value");

    const std::vector<Line> lines = SplitLines(iniText);
    auto crlf = iniText.find('\n');
    const std::string_view eol =
        (crlf != iniText.npos && crlf > 0 && iniText[crlf - 1] == '\r') ? "\r\n" : "\n";
    auto spliced = [&](std::size_t from, std::size_t to, std::string_view replacement) {
        std::string out;
        out.reserve(iniText.size() + replacement.size());
        out.append(iniText.substr(0, from)).append(replacement).append(iniText.substr(to));
        return out;
    };
    std::string newLine = std::string(key) + "=" + std::string(value);

    // The key exists: its line keeps the key as spelled there and its line break.
    const Line* firstSection = nullptr;
    bool inSection = false;
    for (const Line& line : lines) {
        if (line.kind == LineKind::Section) {
            inSection = EqualsNoCase(line.name, section);
            if (inSection && !firstSection) firstSection = &line;
        } else if (inSection && line.kind == LineKind::Key) {
            if (EqualsNoCase(line.name, key)) {
                if (value.empty()) {
                    // No blank is left dangling after "=" when the value is emptied.
                    std::size_t eq = iniText.rfind('=', line.valueBegin - 1);
                    return spliced(eq + 1, line.contentEnd, "");
                }
                return spliced(line.valueBegin, line.contentEnd, value);
            }
        }
    }

    // The section exists: the key goes after the last key of its first occurrence.
    if (firstSection) {
        const Line* last = firstSection;
        for (const Line* line = firstSection + 1; line < lines.data() + lines.size(); ++line) {
            if (line->kind == LineKind::Section) break;
            if (line->kind == LineKind::Key) last = line;
        }
        if (!last->hasBreak) return spliced(last->end, last->end, std::string(eol) + newLine);
        return spliced(last->end, last->end, newLine + std::string(eol));
    }

    // A new section at the end, set off by a blank line.
    std::string out(iniText);
    if (!out.empty()) {
        if (out.back() != '\n') out += eol;
        if (!lines.empty() && lines.back().kind != LineKind::Blank) out += eol;
    }
    out.append("[").append(section).append("]").append(eol).append(newLine).append(eol);
    return out;
}

std::string GetPrivateProfileString(std::string_view section, std::string_view key,
                                    std::string_view defaultValue, const std::string& file,
                                    std::size_t maxChars) {
    std::string text;
    bool found = false;
    std::string value;
    if (!file.empty() && ReadTextFile(FindNoCase(file), text)) {
        if (!IsValidUtf8(text)) text = AnsiToUtf8(text);
        value = IniLookup(text, section, key, &found);
    }
    return LimitChars(found ? std::string_view(value) : defaultValue, maxChars);
}

bool WritePrivateProfileString(std::string_view section, std::string_view key, std::string_view value,
                               const std::string& file) {
    section = Trim(section);
    key = Trim(key);
    if (file.empty() || !ValidSection(section) || !ValidKey(key) || HasLineBreakOrNul(value)) return false;
    // Text in the core is UTF-8; anything else would make the whole file read as Windows-1252.
    if (!IsValidUtf8(section) || !IsValidUtf8(key) || !IsValidUtf8(value)) return false;

    const std::string path = FindNoCase(file);
    std::lock_guard<std::mutex> guard(WriteMutex());
    detail::FileUpdateLock lock(path);
    if (!lock.Locked()) return false;

    bool ok = false;
    std::string text;
    if (ReadTextFile(path, text)) {
        if (IsValidUtf8(text)) {
            ok = WriteFileAtomic(path, IniSetValue(text, section, key, value));
        } else {
            // A Windows-1252 file stays one: the new line is written in its encoding, and a
            // character it cannot hold fails the write instead of turning into "?".
            std::string s, k, v;
            if (ToCp1252(section, s) && ToCp1252(key, k) && ToCp1252(value, v))
                ok = WriteFileAtomic(path, IniSetValue(text, s, k, v));
        }
    }
    if (!ok && lock.Created()) ::unlink(path.c_str());
    return ok;
}

} // namespace zb
