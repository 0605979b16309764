// Arbitrary field texts through LoadSFData in both encodings (with and without the debug
// trace, the trap answering Ignore or leaving), then the loaded record saved and loaded again.
// The record must never exceed its bounds, and a saved table must read back as saved.
#include "library/steps/GuardedSteps.h"
#include "library/steps/Messages.h"
#include "library/table/SFLib.h"
#include "library/table/SpeedFeedTable.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

namespace {

void Check(bool ok) {
    if (!ok) __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 3) return 0;
    const std::uint8_t flags = data[0];
    std::string rest(reinterpret_cast<const char*>(data + 3), size - 3);
    // Two length bytes cut the rest into ROWDATA, COLDATA and SFDATA.
    std::size_t a = rest.empty() ? 0 : data[1] % (rest.size() + 1);
    std::size_t b = rest.size() - a == 0 ? 0 : data[2] % (rest.size() - a + 1);
    zb::SFTexts texts{rest.substr(0, a), rest.substr(a, b), rest.substr(a + b)};

    zb::SFDataFormat = flags & 1 ? zb::SFFormatText : zb::SFFormatBinary;
    const std::string answer = flags & 2 ? "A" : "I";
    zb::ScopedTrapHandler trap(
        [&](const std::string&, const zb::RuntimeError&, const std::string&) { return answer; });
    zb::SetDebugTraceHandler(flags & 4 ? zb::DebugTraceHandler([](const std::string&) {})
                                       : zb::DebugTraceHandler());

    zb::SpeedFeedTable table;
    zb::LoadSFData(texts, table);
    Check(table.Rows >= 0 && table.Rows <= zb::kMaxTableRows);
    Check(table.Cols >= 0 && table.Cols <= zb::kMaxTableCols);

    zb::SFTexts saved;
    zb::SaveSFData(saved, table);
    zb::SpeedFeedTable again;
    zb::LoadSFData(saved, again);
    Check(again.Rows == table.Rows);
    // A text table loads without COLDATA as one column; a binary one keeps 0.
    Check(again.Cols == table.Cols || (table.Cols == 0 && again.Cols == 1));

    zb::FormatEMillRatios(zb::ParseEMillRatios(rest));
    zb::CharsToSingle(rest);
    zb::SetDebugTraceHandler({});
    return 0;
}
