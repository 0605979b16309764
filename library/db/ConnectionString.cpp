// Connection strings: the library file's provider form, and the three ways of naming a
// PostgreSQL database (URI, key/value, provider form).
#include "library/db/Database.h"

#include "library/numbers/NumberFormat.h"
#include "platform/AsciiText.h"
#include "platform/Error.h"
#include "platform/Paths.h"

#include "library/db/Libpq.h"

#include <memory>

namespace zb {

namespace {

// The message for both ways a password can arrive: the provider form's Password or PWD key, and
// libpq's "password" keyword in a URI or key/value string.
constexpr const char* kPasswordRefused =
    "The connection string holds a password, which would be kept in the clear (settings.ini never keeps "
    "one). Remove it from the connection string and put it in the PostgreSQL password file (~/.pgpass, or "
    "the file the environment variable PGPASSFILE names) or in the environment variable PGPASSWORD.";

// Case-insensitive prefix test; a text shorter than the prefix answers false before substr is
// taken.
bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && EqualsNoCase(text.substr(0, prefix.size()), prefix);
}

struct Part {
    std::string key;
    std::string value;
};

// "key=value;key=value": keys and values trimmed, a value in matching quotes unquoted.
std::vector<Part> ProviderParts(std::string_view cs) {
    std::vector<Part> parts;
    std::size_t start = 0;
    // Stops at the last part, so an empty text or a trailing ';' yields one empty part; parts
    // without '=' are dropped. Example: "A = 1;;B='x'" gives {A,1} and {B,x}.
    while (start <= cs.size()) {
        auto end = cs.find(';', start);
        std::string_view part = cs.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        auto eq = part.find('=');
        if (eq != std::string_view::npos) {
            std::string value = TrimText(part.substr(eq + 1));
            // Unquotes only when both ends hold the same quote character: "'x'" becomes x, while
            // "'x\"" and a lone "'" stay as they are.
            if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
                value = value.substr(1, value.size() - 2);
            parts.push_back({TrimText(part.substr(0, eq)), value});
        }
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    return parts;
}

// Case-insensitive; the first part with the key wins when a key repeats. The pointer is into
// `parts` and lives only as long as that vector.
const Part* FindPart(const std::vector<Part>& parts, std::string_view key) {
    for (const Part& p : parts)
        if (EqualsNoCase(p.key, key)) return &p;
    return nullptr;
}

bool IsPostgresProvider(std::string_view provider) {
    // Any provider beginning with "PostgreSQL" counts, but only the exact word "Postgres" for the
    // short form.
    return StartsWithNoCase(provider, "PostgreSQL") || EqualsNoCase(provider, "Postgres");
}

// Exact-case match against libpq keywords, which are stored in lower case; an absent keyword reads
// as "".
std::string Parameter(const ConnectionInfo& info, std::string_view key) {
    for (const auto& [k, v] : info.parameters)
        if (k == key) return v;
    return {};
}

// Example: dbname=lib, host=srv, port=5432 gives "PostgreSQL database 'lib' on srv port 5432";
// absent parameters are simply left out.
void Describe(ConnectionInfo& info) {
    std::string db = Parameter(info, "dbname"), host = Parameter(info, "host"), port = Parameter(info, "port");
    info.description = "PostgreSQL";
    if (!db.empty()) info.description += " database '" + db + "'";
    if (!host.empty()) info.description += " on " + host;
    if (!port.empty()) info.description += " port " + port;
}

// The provider form's keys and the libpq keywords they stand for.
const char* ProviderKeyword(std::string_view key) {
    // Several aliases map onto one libpq keyword. The lookup is a case-insensitive linear scan;
    // nullptr means the key is unknown.
    static const struct {
        const char* key;
        const char* keyword;
    } keys[] = {{"Server", "host"},          {"Host", "host"},          {"Data Source", "host"},
                {"Port", "port"},            {"Database", "dbname"},    {"Initial Catalog", "dbname"},
                {"User ID", "user"},         {"UID", "user"},           {"User", "user"},
                {"User Name", "user"},       {"SSL Mode", "sslmode"},   {"SSLMode", "sslmode"},
                {"Timeout", "connect_timeout"}, {"Connect Timeout", "connect_timeout"},
                {"Application Name", "application_name"}};
    for (const auto& k : keys)
        if (EqualsNoCase(key, k.key)) return k.keyword;
    return nullptr;
}

ConnectionInfo PostgresFromProvider(const std::vector<Part>& parts) {
    ConnectionInfo info;
    info.engine = DatabaseEngine::PostgreSQL;
    for (const Part& p : parts) {
        // Provider and Persist Security Info are ignored. Password keys are checked before the
        // keyword lookup, so they get the password message rather than the unknown-key one.
        if (EqualsNoCase(p.key, "Provider") || EqualsNoCase(p.key, "Persist Security Info")) continue;
        if (EqualsNoCase(p.key, "Password") || EqualsNoCase(p.key, "PWD"))
            throw RuntimeError(ErrDbConnectionFailed, kPasswordRefused);
        const char* keyword = ProviderKeyword(p.key);
        if (!keyword)
            throw RuntimeError(ErrDbConnectionFailed,
                               "The SQL Connection String names '" + p.key +
                                   "', which a PostgreSQL library does not know; use Server, Port, Database, "
                                   "User ID and SSL Mode (or a postgresql:// address).");
        // Empty values are not passed on, so libpq uses its own default for that keyword.
        if (!p.value.empty()) info.parameters.emplace_back(keyword, p.value);
    }
    // Called only when a Provider part was found, so the pointer is not null here.
    info.provider = FindPart(parts, "Provider")->value;
    return info;
}

// A URI or key/value string through libpq's own parser; nothing when it is neither.
std::optional<ConnectionInfo> PostgresFromConninfo(const std::string& text) {
    char* error = nullptr;
    // The option array is freed by PQconninfoFree on every path, including the throws inside the
    // loop.
    std::unique_ptr<PQconninfoOption, decltype(&::PQconninfoFree)> options(db::Pq().PQconninfoParse(text.c_str(), &error),
                                                                         db::Pq().PQconninfoFree);
    if (!options) {
        // The message is copied before PQfreemem releases libpq's buffer.
        std::string message = error ? error : "";
        db::Pq().PQfreemem(error);
        // Only a text starting with "postgres" is treated as meant for libpq and reported;
        // anything else answers nothing, so the caller can go on to the provider form.
        if (StartsWithNoCase(text, "postgres"))
            throw RuntimeError(ErrDbConnectionFailed, "The SQL Connection String cannot be read: " + TrimText(message));
        return std::nullopt;
    }
    ConnectionInfo info;
    info.engine = DatabaseEngine::PostgreSQL;
    info.provider = "PostgreSQL";
    // libpq's array ends at an entry with a null keyword; entries without a value are options the
    // text did not set.
    for (PQconninfoOption* o = options.get(); o->keyword; ++o) {
        if (!o->val) continue;
        if (std::string_view(o->keyword) == "password") throw RuntimeError(ErrDbConnectionFailed, kPasswordRefused);
        info.parameters.emplace_back(o->keyword, o->val);
    }
    // A text that parses but sets nothing is not taken as a PostgreSQL database.
    if (info.parameters.empty()) return std::nullopt;
    return info;
}

} // namespace

ConnectionInfo ParseConnectionString(std::string_view connectionString) {
    const std::string cs = TrimText(connectionString);
    // A URI that libpq cannot read throws inside PostgresFromConninfo, because it starts with
    // "postgres".
    if (StartsWithNoCase(cs, "postgresql://") || StartsWithNoCase(cs, "postgres://")) {
        ConnectionInfo info = *PostgresFromConninfo(cs);
        Describe(info);
        return info;
    }
    std::vector<Part> parts = ProviderParts(cs);
    const Part* provider = FindPart(parts, "Provider");
    // The key/value form is tried only when there is no Provider part and no ';'. Example:
    // "host=srv dbname=lib" goes to libpq, while "Data Source=x" reaches the provider check below.
    if (!provider && cs.find(';') == std::string::npos) {
        if (auto info = PostgresFromConninfo(cs)) {
            Describe(*info);
            return *info;
        }
    }
    if (provider && IsPostgresProvider(provider->value)) {
        ConnectionInfo info = PostgresFromProvider(parts);
        Describe(info);
        return info;
    }
    // Everything else must name a file provider. A text with no Provider part at all ends here too
    // and throws the unknown-provider error.
    ConnectionInfo info;
    if (provider) info.provider = provider->value;
    if (const Part* source = FindPart(parts, "Data Source")) info.dataSource = source->value;
    if (!EqualsNoCase(info.provider, "Microsoft.Jet.OLEDB.4.0") && !EqualsNoCase(info.provider, "SQLite"))
        throw RuntimeError(ErrDbProviderNotFound);
    if (info.dataSource.empty()) throw RuntimeError(ErrDbCouldNotFindFile, "Could not find file ''.");
    // Backslashes become '/', and the file is then looked up without regard to letter case. The
    // engine stays at its SQLite default.
    info.dataSource = FindNoCase(ToPosixSeparators(info.dataSource));
    info.description = info.dataSource;
    return info;
}

std::string LibraryConnectionString(const std::string& file) {
    return "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + file + ";Persist Security Info=False";
}

} // namespace zb
