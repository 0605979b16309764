#include "library/db/Libpq.h"

#include "platform/Error.h"

#include <dlfcn.h>

#include <string>

namespace zb::db {

namespace {

// The client library's interface number: the functions above have kept their form across it.
constexpr const char* kLibpqFile = "libpq.so.5";

struct Loaded {
    Libpq functions;
    std::string failure;  // empty when every function was found
};

Loaded Load() {
    Loaded loaded;
    void* module = ::dlopen(kLibpqFile, RTLD_NOW | RTLD_LOCAL);
    if (module == nullptr) {
        const char* why = ::dlerror();
        loaded.failure = std::string("The PostgreSQL client library (") + kLibpqFile +
                         ") cannot be loaded: " + (why ? why : "not found") + ".";
        return loaded;
    }
#define ZB_LIBPQ_LOAD(name)                                                                                            \
    loaded.functions.name = reinterpret_cast<decltype(&::name)>(::dlsym(module, #name));                              \
    if (loaded.functions.name == nullptr && loaded.failure.empty())                                                    \
        loaded.failure = std::string("The PostgreSQL client library (") + kLibpqFile + ") has no " #name ".";
    ZB_LIBPQ_FUNCTIONS(ZB_LIBPQ_LOAD)
#undef ZB_LIBPQ_LOAD
    // Kept loaded for the life of the process: connections and results point into it.
    return loaded;
}

} // namespace

const Libpq& Pq() {
    static const Loaded loaded = Load();
    if (!loaded.failure.empty()) throw RuntimeError(ErrDbConnectionFailed, loaded.failure);
    return loaded.functions;
}

} // namespace zb::db
