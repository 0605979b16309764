// Arbitrary expressions: no crash, no runaway recursion, whatever the input.
#include "library/numbers/Expression.h"
#include "library/steps/Messages.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The static initializer installs a silent message handler once per process, so errors from
    // malformed expressions are dropped rather than reported.
    static const bool quiet = [] {
        zb::SetErrorMessageHandler([](const std::string&) {});
        return true;
    }();
    (void)quiet;
    double result = 0;
    // The result is discarded: only the evaluation's survival is checked.
    zb::E_Eval(std::string_view(reinterpret_cast<const char*>(data), size), result);
    return 0;
}
