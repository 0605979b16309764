// Units and number text: how a stored (inch-based) value becomes display text, how typed
// text becomes a stored value, the rounding rule, and the small text and file-name routines
// the library code shares.
#pragma once

#include "platform/Variant.h"

#include <string>
#include <string_view>

namespace zb {

// Run-wide display mode: metric units on the screen when true. Set once at start-up.
extern bool MetricModeFlag;

// The locale's decimal separator, written by every number format meant for the screen (the
// masks, the empty mask and "$"); "." unless the editor hands over the user's own at start-up
// (an empty one counts as "."). Stored and written number texts always use ".".
void SetLocaleDecimalSeparator(std::string_view separator);

// A number text written with "." as it is shown on the screen: the point becomes the locale's
// decimal separator.
std::string LocaleNumberText(std::string text);

// The leading-number rule, with "," read as "." (12,5 reads 12.5), and so is the locale's own
// separator, so every text the formats write reads back.
double TextValue(const Variant& value);
double TextValue(std::string_view text);
inline double TextValue(const char* text) { return TextValue(std::string_view(text)); }
inline double TextValue(const std::string& text) { return TextValue(std::string_view(text)); }

double RoundPlaces(double v, int places);
std::string PlainNumberText(double v);

// Converts between unit words; 0 for an unknown unit or across quantities; single precision.
float ConvertNumericUnit(std::string_view fromUnit, std::string_view toUnit, const Variant& value);

// The display unit of a stored unit word under the current MetricModeFlag ("" when none).
std::string DisplayUnit(std::string_view storedUnit);

std::string FMT(const Variant& value, std::string_view mask);
std::string MeasureFormat(const Variant& value, std::string_view storedUnit, std::string_view mask);
std::string NumFMT(const Variant& storedValue, std::string_view storedUnit, std::string_view mask);

// A cell or field whose text is read and replaced (the editor's grids and fields implement it).
class EditableCell {
public:
    virtual ~EditableCell() = default;
    virtual std::string text() const = 0;
    virtual void setText(const std::string& text) = 0;
};

void FormatNumericField(EditableCell& field, std::string_view storedUnit, std::string_view mask);
float FieldValue(std::string_view displayText, std::string_view storedUnit);

std::string TrimText(std::string_view text);
std::string ColData(std::string_view text, std::string_view delimiter, int n);

// Path pieces. Both "/" and "\" count as folder separators.
std::string FilePath(std::string_view path);
std::string FileBase(std::string_view path);
std::string FileExt(std::string_view path);
void KillFile(const std::string& path) noexcept;
void ReplaceFile(const std::string& source, const std::string& target) noexcept;

} // namespace zb
