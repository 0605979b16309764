// One speed/feed table in memory and the primitives of its two stored encodings. The editor's
// LoadSFData/SaveSFData (SFLib.h) and the server's own reader both build on these, so the
// bytes mean the same to both.
//
// Binary encoding: each value is 4 characters, the bytes of a little-endian IEEE single, each
// byte turned into the character it denotes in Windows-1252 (the five undefined bytes stand for
// the characters of the same number). Texts are UTF-8 in memory, so one value is 4 characters
// but 4 to 12 bytes. Text encoding: decimal texts of at most 7 significant digits with ".",
// joined by TAB.
//
// Thread affinity: none; the routines are pure functions of their arguments and never touch
// shared state, so the server may call them on any thread.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zb {

constexpr int kMaxTableRows = 30;
constexpr int kMaxTableCols = 20;

// Cell[i][0] row header i, Cell[0][k] column header k, Cell[i][j] value; inch units.
// A plain value: copying copies the table; a value-initialised record is the empty table.
struct SpeedFeedTable {
    std::int16_t Rows = 0;
    std::int16_t Cols = 0;
    float Cell[kMaxTableRows + 1][kMaxTableCols + 1] = {};
};

// The three stored texts of one table.
struct SFTexts {
    std::string rowData;
    std::string colData;
    std::string sfData;
};

enum SFDataFormatValue : int { SFFormatBinary = 0, SFFormatText = 1 };

// A single as its 4-character binary text (UTF-8), and back. CharsToSingle answers 0 when the
// text is not 4 characters of the code page; it never fails.
std::string SingleToChars(float value);
float CharsToSingle(std::string_view fourChars) noexcept;

// A value rounded to 7 significant digits, as both encodings store it.
float RoundToStored(float value) noexcept;

// The text encoding of one value: at most 7 significant digits, "." whatever the locale.
std::string ValueText(float value);

// Encodes values in a format (0 binary, otherwise text); no values give "".
std::string EncodeValues(const std::vector<float>& values, int format);

// A binary column as characters (decoding UTF-8 once), for reading values by position.
std::u32string BinaryChars(std::string_view stored);
// The value at 0-based position n of a binary column; missing characters read as zero bytes.
float BinaryValueAt(std::u32string_view chars, std::size_t n) noexcept;
// The number of binary values: length / 4 rounded to whole, halves to even (6 -> 2, 10 -> 2, 14 -> 4).
int BinaryCount(std::size_t characters) noexcept;

// The values of a binary column read in order straight from its UTF-8 text (no wide copy):
// the same values as BinaryValueAt(BinaryChars(text), 0, 1, ...). The text must outlive the reader.
class BinaryValueReader {
public:
    explicit BinaryValueReader(std::string_view utf8) noexcept : text_(utf8) {}
    // BinaryCount of the column's characters (counted on each call: the cells need no count).
    int Count() const noexcept { return BinaryCount(Characters()); }
    // The number of characters of the column.
    std::size_t Characters() const noexcept;
    // The next value; a group cut short reads its missing characters as zero bytes, and past the
    // end every value is 0.
    float Next() noexcept;
    // Whether every character has been read, and how many were.
    bool AtEnd() const noexcept { return at_ >= text_.size(); }
    std::size_t CharactersRead() const noexcept { return read_; }

private:
    std::string_view text_;
    std::size_t at_ = 0;   // byte position of the next character
    std::size_t read_ = 0; // characters read so far
};

// The parts of a text column read in order (no list of parts is built). The text must outlive
// the reader.
class TextPartReader {
public:
    explicit TextPartReader(std::string_view stored) noexcept : text_(stored), done_(stored.empty()) {}
    // As TextParts(stored).size() (counted on each call: the cells need no count).
    std::size_t Count() const noexcept;
    // The next part; false when every part has been read.
    bool Next(std::string_view& part) noexcept;

private:
    std::string_view text_;
    std::size_t at_ = 0;
    bool done_ = false;
};

// A binary column decoded whole: the value of every group of 4 characters in order (a last
// shorter group completed with zero bytes), so that At(n) answers what BinaryValueAt of
// BinaryChars does, without building the characters first (BinaryValueReader's values).
struct BinaryColumn {
    std::vector<float> values;
    std::size_t characters = 0;
    float At(std::size_t n) const noexcept { return n < values.size() ? values[n] : 0.0f; }
    int Count() const noexcept { return BinaryCount(characters); }
};
BinaryColumn DecodeBinaryColumn(std::string_view stored);

// The parts of a text column split at TAB; an empty text has no parts.
std::vector<std::string_view> TextParts(std::string_view stored);
// A text part read with the leading-number rule and rounded to single.
float TextPartValue(std::string_view part) noexcept;

// The end-mill axial-depth table: pairs (depth %, feed factor %), TAB inside a pair, CR LF
// between pairs, "." as the decimal point; a reader accepts a final CR LF.
struct EMillRatio {
    std::string depth;  // as stored: an empty cell is an empty text
    std::string ratio;
};
std::vector<EMillRatio> ParseEMillRatios(std::string_view text);
// The parts of a ratio text as the lookup reads them: every CR LF taken as a TAB, then split
// at TABs (depth 2k, ratio 2k + 1), read in order as far as the lookup needs them. The text
// must outlive the reader.
class EMillRatioReader {
public:
    explicit EMillRatioReader(std::string_view text) noexcept : text_(text), done_(text.empty()) {}
    // The next part; false when every part has been read.
    bool Next(std::string_view& part) noexcept;

private:
    std::string_view text_;
    std::size_t at_ = 0;
    bool done_ = false;
};

std::string FormatEMillRatios(const std::vector<EMillRatio>& rows);

} // namespace zb
