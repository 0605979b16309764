// Arbitrary text through the number readers and the formatting routines built on them.
#include "library/numbers/NumberFormat.h"
#include "platform/VbNumbers.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    double v = zb::TextValue(text);
    zb::IsNumericText(text);
    zb::PlainNumberText(v);
    zb::FMT(zb::Variant(std::string(text)), "##.###0");
    zb::FieldValue(text, "inch");
    zb::ColData(text, ",", 3);
    return 0;
}
