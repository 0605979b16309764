// The server's lookups against a bare SQLite program written here, measured in the same run.
//
//   baseline  what a minimal host would write against the file itself: sqlite3_open_v2 read-only
//             once, one prepared point query on SFTABLE (bind, step, reset), a plain decoder of
//             the stored texts and the row / column-pair / ratio choice, all in this file.
//   typed     zfs_get_sfdata_all, the C interface's typed lookup
//   id        GetSFData_Drill / GetSFData_EMill called by member id (zfs_invoke)
//   name      the same members called by name (zfs_invoke_by_name)
//   map       (same table again and again) the answer from an in-memory map of decoded tables
//
// The server is libzelbrin32.so loaded with dlopen, as hosts load it. Every key timed is first
// checked to give bit-identical answers in the baseline and in all three server calls. Keys are
// random over the starter library (binary and text) and over a generated library of more than
// 1,000,000 tables (made once into the build folder and reused). Time is the thread's CPU time;
// the variants run interleaved, in rotating order, repetition after repetition; each
// repetition gives one ratio per variant to the baseline of the same repetition, and the run
// prints the median ratio with the smallest one.
//
// Cold start: a fresh process loads the server, creates the object and looks up once, against a
// fresh process that opens the file with sqlite3_open_v2, prepares and runs the query.
//
// Usage: bench_lookup [--reps N] [--keys N] [--no-large] [--only LIBRARY] [--smoke]
//   --smoke   the starter library only, few keys, one repetition: checks the answers agree
//             (ctest runs this).
// ZELBRIN_BENCH_DIR names the folder for the generated library (default <build>/bench-data);
// ZELBRIN_BENCH_SERVER another libzelbrin32.so to measure instead of the one built with it.
#include "server/zelbrin32.h"

#include "platform/Registry.h"

#include <sqlite3.h>

#include <dlfcn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

namespace fs = std::filesystem;

namespace {

// ---------------------------------------------------------------------------------------------
// The baseline: a host's own reading of the file, independent of the project's code.

constexpr const char* kPointQuery = "SELECT ROWDATA, COLDATA, SFDATA, EMILLRATIOS FROM SFTABLE "
                                    "WHERE MATINDEX=? AND CLASSINDEX=? AND OPINDEX=? AND TOOLNAME=?";

// Windows-1252 bytes 0x80..0x9F; the undefined ones stand for the character of their number.
constexpr char32_t kCp1252High[32] = {0x20AC, 0x81,   0x201A, 0x192,  0x201E, 0x2026, 0x2020, 0x2021,
                                      0x2C6,  0x2030, 0x160,  0x2039, 0x152,  0x8D,   0x17D,  0x8F,
                                      0x90,   0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                      0x2DC,  0x2122, 0x161,  0x203A, 0x153,  0x9D,   0x17E,  0x178};

// The byte a character stands for, or -1.
int Cp1252Byte(char32_t c) {
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return static_cast<int>(c);
    for (int i = 0; i < 32; ++i)
        if (kCp1252High[i] == c) return 0x80 + i;
    return -1;
}

// UTF-8 to code points; a malformed byte is U+FFFD.
std::size_t Utf8Chars(const unsigned char* p, std::size_t n, char32_t* out, std::size_t max) {
    std::size_t count = 0;
    for (std::size_t i = 0; i < n && count < max;) {
        unsigned b = p[i];
        char32_t c = 0xFFFD;
        std::size_t len = 1;
        if (b < 0x80) {
            c = b;
        } else {
            std::size_t extra = (b & 0xE0) == 0xC0 ? 1 : (b & 0xF0) == 0xE0 ? 2 : (b & 0xF8) == 0xF0 ? 3 : 0;
            char32_t v = extra == 1 ? (b & 0x1F) : extra == 2 ? (b & 0x0F) : (b & 0x07);
            bool ok = extra > 0 && i + extra < n;
            for (std::size_t k = 1; ok && k <= extra; ++k) {
                if ((p[i + k] & 0xC0) != 0x80) ok = false;
                else v = (v << 6) | (p[i + k] & 0x3F);
            }
            const char32_t min = extra == 1 ? 0x80 : extra == 2 ? 0x800 : 0x10000;
            if (ok && v >= min && v <= 0x10FFFF && !(v >= 0xD800 && v <= 0xDFFF)) {
                c = v;
                len = extra + 1;
            }
        }
        out[count++] = c;
        i += len;
    }
    return count;
}

struct Table {
    int rows = 0, cols = 0;
    float cell[31][21] = {};
};

// Binary: 4 code-page bytes per value, little-endian single; length / 4 rounded half to even;
// missing characters are zero bytes; a character outside the code page makes its value 0.
void BinaryValues(const unsigned char* p, std::size_t n, float* values, int& count, int maxCount) {
    char32_t chars[8192];
    std::size_t nc = Utf8Chars(p, n, chars, 8192);
    std::size_t whole = nc / 4, rest = nc % 4;
    if (rest > 2 || (rest == 2 && whole % 2 == 1)) ++whole;
    count = static_cast<int>(whole);
    for (int v = 0; v < count && v < maxCount; ++v) {
        unsigned char bytes[4] = {};
        bool ok = true;
        for (std::size_t k = 0; k < 4; ++k) {
            std::size_t at = static_cast<std::size_t>(v) * 4 + k;
            if (at >= nc) break;
            int b = Cp1252Byte(chars[at]);
            if (b < 0) ok = false;
            else bytes[k] = static_cast<unsigned char>(b);
        }
        std::uint32_t bits = bytes[0] | bytes[1] << 8 | bytes[2] << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
        float f = 0;
        if (ok) std::memcpy(&f, &bits, 4);
        values[v] = f;
    }
}

// Text: values joined by TAB, each read as its decimal number.
void TextValues(const char* p, std::size_t n, float* values, int& count, int maxCount) {
    count = 0;
    if (n == 0) return;
    const char* end = p + n;
    for (const char* part = p;;) {
        const char* tab = static_cast<const char*>(std::memchr(part, '\t', static_cast<std::size_t>(end - part)));
        const char* stop = tab ? tab : end;
        double v = 0;
        std::from_chars(part, stop, v);
        if (count < maxCount) values[count] = static_cast<float>(v);
        ++count;
        if (!tab) break;
        part = tab + 1;
    }
}

struct Answer {
    double d1 = 0, d2 = 0, d3 = 0;
    bool operator==(const Answer& o) const { return std::memcmp(this, &o, sizeof *this) == 0; }
};

struct Key {
    int mat = 0, cls = 0, op = 0;
    std::string tool;
    double row = 0, col = 0, depth = 0;
};

// One part of a ratio text: up to the next TAB or CR LF.
bool NextRatioPart(std::string_view text, std::size_t& at, bool& more, std::string_view& part) {
    if (!more) return false;
    std::size_t end = at;
    while (end < text.size() && text[end] != '\t' && !(text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n'))
        ++end;
    part = text.substr(at, end - at);
    more = end < text.size();
    at = end + (more && text[end] == '\r' ? 2 : 1);
    return true;
}

float PartValue(std::string_view part) {
    double v = 0;
    std::from_chars(part.data(), part.data() + part.size(), v);
    return static_cast<float>(v);
}

// The row, the column pair and the ratio table as the lookup chooses them.
Answer Choose(const Table& t, const Key& k, std::string_view ratios) {
    Answer a;
    int r = 0;
    for (int i = 1; i <= t.rows && i <= 30; ++i) {
        if (t.cell[i][0] == 0) break;
        r = i;
        if (k.row <= t.cell[i][0]) break;
    }
    if (k.op == 11) {
        a.d1 = t.cell[r][1];
        a.d2 = t.cell[r][2];
        a.d3 = t.cell[r][3];
        return a;
    }
    int p = 0;
    for (int j = 1; j <= t.cols && j <= 20; ++j) {
        if (t.cell[0][j] == 0) break;
        p = j;
        if (k.col <= t.cell[0][j]) break;
    }
    if (p == 0 || 2 * p > 20) return a; // no column pair: the lookup fails with 0
    a.d1 = t.cell[r][2 * p - 1];
    a.d2 = t.cell[r][2 * p];
    if (ratios.empty() || !(k.depth > 0)) return a;
    float deepest = 0, deepestRatio = 0;
    std::size_t at = 0;
    bool more = true;
    std::string_view depthPart, ratioPart;
    while (NextRatioPart(ratios, at, more, depthPart)) {
        float depth = PartValue(depthPart);
        float ratio = NextRatioPart(ratios, at, more, ratioPart) ? PartValue(ratioPart) : 0.0f;
        if (depth == 0) break;
        if (depth > deepest) {
            deepest = depth;
            deepestRatio = ratio;
        }
        if (k.depth <= k.col * static_cast<double>(depth / 100.0f) * 1.005) {
            float f = ratio / 100.0f;
            if (f > 0) a.d2 *= f;
            return a;
        }
    }
    if (k.depth > k.col * static_cast<double>(deepest / 100.0f)) {
        float f = deepestRatio / 100.0f;
        if (f > 0) a.d2 *= f;
    }
    return a;
}

class Baseline {
public:
    Baseline(const std::string& file, int format) : format_(format) {
        if (sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK ||
            sqlite3_prepare_v2(db_, kPointQuery, -1, &st_, nullptr) != SQLITE_OK) {
            std::fprintf(stderr, "bench_lookup: %s: %s\n", file.c_str(), sqlite3_errmsg(db_));
            std::exit(1);
        }
    }
    ~Baseline() {
        sqlite3_finalize(st_);
        sqlite3_close(db_);
    }
    Answer Lookup(const Key& k) {
        sqlite3_bind_int(st_, 1, k.mat);
        sqlite3_bind_int(st_, 2, k.cls);
        sqlite3_bind_int(st_, 3, k.op);
        sqlite3_bind_text(st_, 4, k.tool.data(), static_cast<int>(k.tool.size()), SQLITE_STATIC);
        Answer a;
        if (sqlite3_step(st_) == SQLITE_ROW) {
            Table t = Decode(st_, format_);
            const char* ratios = reinterpret_cast<const char*>(sqlite3_column_text(st_, 3));
            a = Choose(t, k, ratios && k.op == 9 ? std::string_view(ratios, static_cast<std::size_t>(sqlite3_column_bytes(st_, 3)))
                                                 : std::string_view());
        }
        sqlite3_reset(st_);
        return a;
    }
    static Table Decode(sqlite3_stmt* st, int format) {
        Table t;
        float values[700];
        int n = 0;
        auto column = [&](int c, int max) {
            auto* p = sqlite3_column_text(st, c);
            std::size_t bytes = static_cast<std::size_t>(sqlite3_column_bytes(st, c));
            if (format == 0) BinaryValues(p, bytes, values, n, max);
            else TextValues(reinterpret_cast<const char*>(p), bytes, values, n, max);
        };
        column(0, 30);
        t.rows = n;
        for (int i = 1; i <= std::min(n, 30); ++i)
            t.cell[i][0] = values[i - 1];
        column(1, 20);
        t.cols = n;
        for (int j = 1; j <= std::min(n, 20); ++j)
            t.cell[0][j] = values[j - 1];
        if (format != 0 && t.cols == 0) t.cols = 1;
        column(2, 700);
        for (int i = 1, v = 0; i <= std::min(t.rows, 30); ++i)
            for (int j = 1; j <= std::min(t.cols, 20); ++j, ++v)
                t.cell[i][j] = v < n ? values[v] : 0.0f;
        return t;
    }

private:
    int format_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* st_ = nullptr;
};

// ---------------------------------------------------------------------------------------------
// The server, loaded as a host loads it.

struct Server {
    void* module = nullptr;
    decltype(&zfs_create) create = nullptr;
    decltype(&zfs_release) release = nullptr;
    decltype(&zfs_get_sfdata_all) lookup = nullptr;
    decltype(&zfs_invoke) invoke = nullptr;
    decltype(&zfs_invoke_by_name) invokeByName = nullptr;
    decltype(&zfs_last_error_value) lastError = nullptr;

    // The library built with this benchmark, or another build of it named by ZELBRIN_BENCH_SERVER
    // (to compare two versions against the same baseline).
    static std::string Path() {
        const char* other = std::getenv("ZELBRIN_BENCH_SERVER");
        return other && *other ? other : ZELBRIN32_PATH;
    }

    static Server Load() {
        Server s;
        s.module = ::dlopen(Path().c_str(), RTLD_NOW | RTLD_LOCAL);
        if (s.module == nullptr) {
            std::fprintf(stderr, "bench_lookup: %s\n", ::dlerror());
            std::exit(1);
        }
        auto get = [&](const char* name) {
            void* f = ::dlsym(s.module, name);
            if (f == nullptr) {
                std::fprintf(stderr, "bench_lookup: no %s\n", name);
                std::exit(1);
            }
            return f;
        };
        s.create = reinterpret_cast<decltype(s.create)>(get("zfs_create"));
        s.release = reinterpret_cast<decltype(s.release)>(get("zfs_release"));
        s.lookup = reinterpret_cast<decltype(s.lookup)>(get("zfs_get_sfdata_all"));
        s.invoke = reinterpret_cast<decltype(s.invoke)>(get("zfs_invoke"));
        s.invokeByName = reinterpret_cast<decltype(s.invokeByName)>(get("zfs_invoke_by_name"));
        s.lastError = reinterpret_cast<decltype(s.lastError)>(get("zfs_last_error_value"));
        return s;
    }
};

constexpr std::int32_t kDrillId = 0x60030028, kEMillId = 0x60030029;

zfs_variant Number(double v) {
    zfs_variant x{};
    x.type = ZFS_VT_R8;
    x.number = v;
    return x;
}

zfs_variant Text(const std::string& t) {
    zfs_variant x{};
    x.type = ZFS_VT_STR;
    x.text = const_cast<char*>(t.c_str());
    x.length = static_cast<std::int32_t>(t.size());
    return x;
}

// One member call's arguments, built once per key: GetSFData_Drill(MAT, Class, OP, Tool,
// RowParm, SFM, FeedIPR, PeckDiameters) or GetSFData_EMill(MAT, Class, OP, Tool, RowParm,
// ColParm, AxialDepth, SFM, FeedIPT).
struct MemberCall {
    std::array<zfs_variant, 9> args{};
    std::int32_t count = 0, firstOutput = 0;

    explicit MemberCall(const Key& k) {
        int n = 0;
        args[n++] = Number(k.mat);
        args[n++] = Number(k.cls);
        args[n++] = Number(k.op);
        args[n++] = Text(k.tool);
        args[n++] = Number(k.row);
        if (k.op == 9) {
            args[n++] = Number(k.col);
            args[n++] = Number(k.depth);
        }
        firstOutput = n;
        while (n < (k.op == 9 ? 9 : 8))
            args[n++] = Number(0);
        count = n;
    }
    Answer Outputs() const {
        Answer a;
        a.d1 = args[static_cast<std::size_t>(firstOutput)].number;
        a.d2 = args[static_cast<std::size_t>(firstOutput) + 1].number;
        if (count - firstOutput == 3) a.d3 = args[static_cast<std::size_t>(firstOutput) + 2].number;
        return a;
    }
};

double CpuMicros(clockid_t clock) {
    timespec t{};
    clock_gettime(clock, &t);
    return static_cast<double>(t.tv_sec) * 1e6 + static_cast<double>(t.tv_nsec) / 1e3;
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// ---------------------------------------------------------------------------------------------
// Libraries and keys

struct Library {
    std::string name;
    std::string folder; // holds material.mdb
    int format = 0;
    std::string work;   // working folder with settings.ini
};

std::string BenchFolder() {
    const char* env = std::getenv("ZELBRIN_BENCH_DIR");
    return env && *env ? std::string(env) + "/" : std::string(ZELBRIN_BINARY_DIR) + "/bench-data/";
}

void Exec(sqlite3* db, const std::string& sql) {
    char* error = nullptr;
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
        std::fprintf(stderr, "bench_lookup: %s: %s\n", sql.c_str(), error ? error : "?");
        std::exit(1);
    }
}

long long Count(const std::string& file, const char* sql) {
    sqlite3* db = nullptr;
    long long n = -1;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
            n = sqlite3_column_int64(st, 0);
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return n;
}

Library Prepare(const std::string& name, const std::string& source, int format) {
    Library lib{name, BenchFolder() + name + "/", format, BenchFolder() + name + "-work/"};
    fs::create_directories(lib.folder);
    fs::create_directories(lib.work);
    if (!fs::exists(lib.folder + "material.mdb") || fs::file_size(lib.folder + "material.mdb") != fs::file_size(source))
        fs::copy_file(source, lib.folder + "material.mdb", fs::copy_options::overwrite_existing);
    std::ofstream(lib.work + "settings.ini") << "[settings]\ndata path=" << lib.folder << "\n";
    return lib;
}

// More than 1,000,000 tables: the starter's 9,960 copied to 4 x 33 material and class blocks
// (materials up to 160, classes up to 99), made once and kept in the build folder.
Library PrepareLarge(const std::string& starter) {
    Library lib{"large", BenchFolder() + "large/", 0, BenchFolder() + "large-work/"};
    fs::create_directories(lib.folder);
    fs::create_directories(lib.work);
    std::ofstream(lib.work + "settings.ini") << "[settings]\ndata path=" << lib.folder << "\n";
    const std::string file = lib.folder + "material.mdb";
    if (fs::exists(file) && Count(file, "SELECT count(*) FROM SFTABLE") >= 1000000) return lib;
    std::printf("Generating the large library in %s (once) ...\n", file.c_str());
    std::fflush(stdout);
    const std::string building = file + ".building";
    for (const char* suffix : {"", "-wal", "-shm", "-journal"})
        fs::remove(building + suffix);
    fs::copy_file(starter, building);
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(building.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) std::exit(1);
    Exec(db, "PRAGMA journal_mode=DELETE");
    Exec(db, "BEGIN");
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 33; ++j) {
            if (i == 0 && j == 0) continue;
            Exec(db, "INSERT INTO SFTABLE SELECT MATINDEX+" + std::to_string(40 * i) + ", CLASSINDEX+" +
                         std::to_string(3 * j) +
                         ", OPINDEX, TOOLNAME, ROWDATA, COLDATA, SFDATA, EMILLRATIOS FROM SFTABLE "
                         "WHERE MATINDEX<=40 AND CLASSINDEX<=3");
        }
    Exec(db, "COMMIT");
    Exec(db, "PRAGMA journal_mode=WAL");
    sqlite3_close(db);
    for (const char* suffix : {"-wal", "-shm"})
        fs::remove(file + suffix);
    fs::rename(building, file);
    for (const char* suffix : {"-wal", "-shm"})
        fs::remove(building + suffix);
    return lib;
}

// Random keys of one operation over the tables of a library, with random cut sizes.
std::vector<Key> RandomKeys(const Library& lib, int op, std::size_t count, std::uint32_t seed) {
    std::vector<Key> all;
    sqlite3* db = nullptr;
    sqlite3_open_v2((lib.folder + "material.mdb").c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "SELECT MATINDEX, CLASSINDEX, TOOLNAME FROM SFTABLE WHERE OPINDEX=?", -1, &st, nullptr);
    sqlite3_bind_int(st, 1, op);
    while (sqlite3_step(st) == SQLITE_ROW) {
        Key k;
        k.mat = sqlite3_column_int(st, 0);
        k.cls = sqlite3_column_int(st, 1);
        k.op = op;
        k.tool = reinterpret_cast<const char*>(sqlite3_column_text(st, 2));
        all.push_back(std::move(k));
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> drill(0.05, 2.0), radial(0.02, 0.6), diameter(0.1, 1.6),
        axial(0.02, 2.0);
    std::vector<Key> keys;
    for (std::size_t i = 0; i < count && !all.empty(); ++i) {
        Key k = all[random() % all.size()];
        if (op == 11) {
            k.row = drill(random);
        } else {
            k.row = radial(random);
            k.col = diameter(random);
            k.depth = axial(random);
        }
        keys.push_back(std::move(k));
    }
    return keys;
}

// ---------------------------------------------------------------------------------------------
// Measuring

struct Options {
    int reps = 15;
    std::size_t keys = 4096;
    bool large = true;
    bool smoke = false;
    std::string only; // one library by name
};

struct Stats {
    double baselineMicros = 0;                    // median per lookup
    std::map<std::string, double> micros;         // median per lookup per variant
    std::map<std::string, std::vector<double>> ratios;
};

// One variant timed against the baseline repetition by repetition.
Stats PairedStats(const std::vector<double>& baseline, const std::vector<double>& measured) {
    Stats s;
    s.baselineMicros = Median(baseline);
    s.micros["typed"] = Median(measured);
    for (std::size_t rep = 0; rep < baseline.size() && rep < measured.size(); ++rep)
        s.ratios["typed"].push_back(measured[rep] / baseline[rep]);
    return s;
}

void Report(const std::string& title, const Stats& s, const std::map<std::string, double>& targets,
            bool& allMet, const char* unit = "lookups/s") {
    std::printf("\n%s\n  %-9s %9.2f us  %10.0f %s\n", title.c_str(), "baseline", s.baselineMicros,
                1e6 / s.baselineMicros, unit);
    for (const auto& [variant, micros] : s.micros) {
        const std::vector<double>& r = s.ratios.at(variant);
        double median = Median(r), least = *std::min_element(r.begin(), r.end());
        auto target = targets.find(variant);
        bool met = target == targets.end() || median <= target->second;
        allMet = allMet && met;
        std::printf("  %-9s %9.2f us  %10.0f %s  ratio median %.2f (min %.2f)", variant.c_str(), micros,
                    1e6 / micros, unit, median, least);
        if (target != targets.end()) std::printf("  target <= %.1f%s", target->second, met ? "" : "  MISSED");
        std::printf("\n");
    }
}

void SetWorkingFolder(const Library& lib) {
    zb::RegSetText(zb::Hive::CurrentUser, "Software\\Ambrevo\\working directories", "ZELBRIN.EXE", lib.work);
}

// One operation on one library: checks every key, then the interleaved repetitions.
Stats MeasureLookups(Server& server, const Library& lib, const std::vector<Key>& keys, int reps, bool& agreed) {
    SetWorkingFolder(lib);
    zfs_object* object = nullptr;
    server.create(&object);
    std::int32_t error = 0;
    server.lastError(&error, object);
    if (error != 0) {
        std::fprintf(stderr, "bench_lookup: the server cannot read %s (last error %d)\n", lib.name.c_str(), error);
        std::exit(1);
    }
    Baseline baseline(lib.folder + "material.mdb", lib.format);
    std::vector<MemberCall> calls;
    calls.reserve(keys.size());
    for (const Key& k : keys)
        calls.emplace_back(k);
    const char* member = keys.front().op == 11 ? "GetSFData_Drill" : "GetSFData_EMill";
    const std::int32_t id = keys.front().op == 11 ? kDrillId : kEMillId;

    auto typed = [&](std::size_t i) {
        const Key& k = keys[i];
        Answer a;
        server.lookup(&a.d1, &a.d2, &a.d3, object, k.mat, k.cls, k.op, k.tool.c_str(), k.row, k.col, k.depth);
        return a;
    };
    auto byId = [&](std::size_t i) {
        MemberCall& c = calls[i];
        zfs_variant result{};
        server.invoke(&result, object, id, ZFS_METHOD, c.args.data(), c.count);
        return c.Outputs();
    };
    auto byName = [&](std::size_t i) {
        MemberCall& c = calls[i];
        zfs_variant result{};
        server.invokeByName(&result, object, member, ZFS_METHOD, c.args.data(), c.count);
        return c.Outputs();
    };

    // Every key gives the same answer, bit for bit, in the baseline and in the server.
    for (std::size_t i = 0; i < keys.size(); ++i) {
        Answer want = baseline.Lookup(keys[i]);
        Answer a = typed(i), b = byId(i), c = byName(i);
        if (keys[i].op == 9) want.d3 = 0; // the end-mill member has no third output
        Answer a2 = a;
        if (keys[i].op == 9) a2.d3 = 0;
        if (!(a2 == want) || !(b == want) || !(c == want)) {
            const Key& k = keys[i];
            std::fprintf(stderr,
                         "bench_lookup: %s: answers differ for %d,%d,%d,%s row %g col %g depth %g: baseline %.9g %.9g "
                         "%.9g, typed %.9g %.9g %.9g, id %.9g %.9g, name %.9g %.9g\n",
                         lib.name.c_str(), k.mat, k.cls, k.op, k.tool.c_str(), k.row, k.col, k.depth, want.d1,
                         want.d2, want.d3, a.d1, a.d2, a.d3, b.d1, b.d2, c.d1, c.d2);
            agreed = false;
            break;
        }
    }

    std::vector<std::pair<std::string, std::function<Answer(std::size_t)>>> variants = {
        {"baseline", [&](std::size_t i) { return baseline.Lookup(keys[i]); }},
        {"typed", typed},
        {"id", byId},
        {"name", byName},
    };
    // Short chunks of keys, every variant on the same chunk one after the other in rotating
    // order: neighbours in time share the machine's state, so their ratio is fair even on a
    // busy machine. A warm-up pass first.
    constexpr std::size_t kChunk = 256;
    std::map<std::string, std::vector<double>> times; // per chunk, per lookup
    std::map<std::string, std::vector<double>> ratios;
    double sink = 0;
    std::size_t turn = 0;
    for (int rep = -1; rep < reps; ++rep) {
        for (std::size_t from = 0; from < keys.size(); from += kChunk, ++turn) {
            const std::size_t to = std::min(keys.size(), from + kChunk);
            std::map<std::string, double> chunk;
            for (std::size_t v = 0; v < variants.size(); ++v) {
                auto& [name, run] = variants[(v + turn) % variants.size()];
                double t0 = CpuMicros(CLOCK_THREAD_CPUTIME_ID);
                for (std::size_t i = from; i < to; ++i)
                    sink += run(i).d1;
                double t1 = CpuMicros(CLOCK_THREAD_CPUTIME_ID);
                chunk[name] = (t1 - t0) / static_cast<double>(to - from);
            }
            if (rep < 0) continue;
            for (const auto& [name, micros] : chunk) {
                times[name].push_back(micros);
                if (name != "baseline") ratios[name].push_back(micros / chunk["baseline"]);
            }
        }
    }
    if (sink == 1.2345) std::printf(" ");
    server.release(object);

    Stats s;
    s.baselineMicros = Median(times["baseline"]);
    for (const char* name : {"typed", "id", "name"}) {
        s.micros[name] = Median(times[name]);
        s.ratios[name] = ratios[name];
    }
    return s;
}

// The same table again and again: the server (freshness checked on every call) against an
// in-memory map of decoded tables.
Stats MeasureRepeated(Server& server, const Library& lib, const Key& key, int reps) {
    SetWorkingFolder(lib);
    zfs_object* object = nullptr;
    server.create(&object);
    std::map<std::tuple<int, int, int, std::string>, std::pair<Table, std::string>> map;
    {
        sqlite3* db = nullptr;
        sqlite3_open_v2((lib.folder + "material.mdb").c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, kPointQuery, -1, &st, nullptr);
        sqlite3_bind_int(st, 1, key.mat);
        sqlite3_bind_int(st, 2, key.cls);
        sqlite3_bind_int(st, 3, key.op);
        sqlite3_bind_text(st, 4, key.tool.c_str(), -1, SQLITE_TRANSIENT);
        if (sqlite3_step(st) == SQLITE_ROW)
            map[{key.mat, key.cls, key.op, key.tool}] = {
                Baseline::Decode(st, lib.format),
                reinterpret_cast<const char*>(sqlite3_column_text(st, 3) ? sqlite3_column_text(st, 3) : (const unsigned char*)"")};
        sqlite3_finalize(st);
        sqlite3_close(db);
    }
    const std::size_t n = 4096;
    std::vector<double> mapTimes, serverTimes;
    double sink = 0;
    for (int rep = -1; rep < reps; ++rep) {
        double t0 = CpuMicros(CLOCK_THREAD_CPUTIME_ID);
        for (std::size_t i = 0; i < n; ++i) {
            const auto& entry = map.find({key.mat, key.cls, key.op, key.tool})->second;
            sink += Choose(entry.first, key, key.op == 9 ? std::string_view(entry.second) : std::string_view()).d1;
        }
        double t1 = CpuMicros(CLOCK_THREAD_CPUTIME_ID);
        for (std::size_t i = 0; i < n; ++i) {
            Answer a;
            server.lookup(&a.d1, &a.d2, &a.d3, object, key.mat, key.cls, key.op, key.tool.c_str(), key.row, key.col,
                          key.depth);
            sink += a.d1;
        }
        double t2 = CpuMicros(CLOCK_THREAD_CPUTIME_ID);
        if (rep >= 0) {
            mapTimes.push_back((t1 - t0) / n);
            serverTimes.push_back((t2 - t1) / n);
        }
    }
    if (sink == 1.2345) std::printf(" ");
    server.release(object);
    return PairedStats(mapTimes, serverTimes);
}

// Cold start, each in a fresh process (this program started again): the server (load the
// library, create the object, first lookup) against the bare program (open, prepare, first
// query and decode). Both start from the same process image, so neither finds the other's code
// already in use; CPU time is taken inside the process, around the measured work only: neither
// side's closing is counted (the server object is not released either).
double ColdChild(bool server, const Library& lib, const Key& key) {
    std::optional<Baseline> bare;
    double t0 = CpuMicros(CLOCK_PROCESS_CPUTIME_ID);
    double d1 = 0;
    if (server) {
        Server s = Server::Load();
        zfs_object* object = nullptr;
        s.create(&object);
        double d2 = 0, d3 = 0;
        s.lookup(&d1, &d2, &d3, object, key.mat, key.cls, key.op, key.tool.c_str(), key.row, key.col, key.depth);
    } else {
        bare.emplace(lib.folder + "material.mdb", lib.format);
        d1 = bare->Lookup(key).d1;
    }
    double t1 = CpuMicros(CLOCK_PROCESS_CPUTIME_ID);
    std::printf("%.3f %.17g\n", t1 - t0, d1);
    return t1 - t0;
}

double RunColdChild(bool server, const Library& lib, const Key& key, double& answer) {
    int fds[2];
    if (::pipe(fds) != 0) std::exit(1);
    const std::string self = fs::read_symlink("/proc/self/exe").string();
    std::vector<std::string> words = {self, "--cold-child", server ? "server" : "bare", lib.folder,
                                      std::to_string(lib.format), std::to_string(key.mat), std::to_string(key.cls),
                                      std::to_string(key.op), key.tool, std::to_string(key.row)};
    pid_t child = ::fork();
    if (child == 0) {
        ::dup2(fds[1], 1);
        ::close(fds[0]);
        std::vector<char*> argv;
        for (std::string& w : words)
            argv.push_back(w.data());
        argv.push_back(nullptr);
        ::execv(self.c_str(), argv.data());
        ::_exit(127);
    }
    ::close(fds[1]);
    char buffer[128] = {};
    ssize_t n = ::read(fds[0], buffer, sizeof buffer - 1);
    ::close(fds[0]);
    ::waitpid(child, nullptr, 0);
    double micros = 0;
    answer = 0;
    if (n <= 0 || std::sscanf(buffer, "%lf %lf", &micros, &answer) != 2) {
        std::fprintf(stderr, "bench_lookup: a cold-start process failed\n");
        std::exit(1);
    }
    return micros;
}

Stats MeasureColdStart(const Library& lib, const Key& key, int reps, bool& agreed) {
    SetWorkingFolder(lib);
    std::vector<double> bare, server;
    for (int rep = 0; rep < reps; ++rep) {
        double a = 0, b = 0;
        if (rep % 2) {
            server.push_back(RunColdChild(true, lib, key, a));
            bare.push_back(RunColdChild(false, lib, key, b));
        } else {
            bare.push_back(RunColdChild(false, lib, key, b));
            server.push_back(RunColdChild(true, lib, key, a));
        }
        if (a != b) agreed = false;
    }
    return PairedStats(bare, server);
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 10 && std::string(argv[1]) == "--cold-child") {
        Library lib{"", argv[3], std::atoi(argv[4]), ""};
        Key key;
        key.mat = std::atoi(argv[5]);
        key.cls = std::atoi(argv[6]);
        key.op = std::atoi(argv[7]);
        key.tool = argv[8];
        key.row = std::strtod(argv[9], nullptr);
        ColdChild(std::string(argv[2]) == "server", lib, key);
        return 0;
    }
    Options options;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--reps" && i + 1 < argc) {
            options.reps = std::max(1, std::atoi(argv[++i]));
        } else if (a == "--keys" && i + 1 < argc) {
            options.keys = static_cast<std::size_t>(std::max(1, std::atoi(argv[++i])));
        } else if (a == "--no-large") {
            options.large = false;
        } else if (a == "--smoke") {
            options.smoke = true;
        } else if (a == "--only" && i + 1 < argc) {
            options.only = argv[++i];
        } else {
            bool help = a == "--help" || a == "-h";
            std::fprintf(help ? stdout : stderr,
                         "Usage: bench_lookup [--reps N] [--keys N] [--no-large] [--only LIBRARY] [--smoke]\n"
                         "  --reps N        repetitions (default 15)      --keys N   random keys per case (4096)\n"
                         "  --no-large      skip the generated library    --only L   starter, starter-text or large\n"
                         "  --smoke         starter libraries, 256 keys, one repetition: answers checked only\n");
            return help ? 0 : 2;
        }
    }
    if (options.smoke) {
        options.reps = 1;
        options.keys = 256;
        options.large = false;
    }
    // The registry and settings of the run stay inside the bench folder.
    const std::string root = BenchFolder() + "root/";
    fs::create_directories(root);
    ::setenv("ZELBRIN_ROOT", root.c_str(), 1);
    const std::string stage = std::string(ZELBRIN_STAGE_DIR) + "/data/";

    std::vector<Library> libraries = {Prepare("starter", stage + "material.mdb", 0),
                                      Prepare("starter-text", stage + "material-text.mdb", 1)};
    if (options.large && (options.only.empty() || options.only == "large"))
        libraries.push_back(PrepareLarge(stage + "material.mdb"));
    if (!options.only.empty())
        std::erase_if(libraries, [&](const Library& lib) { return lib.name != options.only; });

    bool met = true, agreed = true;
    const int coldReps = options.smoke ? 1 : 2 * options.reps + 1;
    for (const Library& lib : libraries) {
        Key key = RandomKeys(lib, 11, 1, 99).front();
        Report("Cold start, " + lib.name + " (load, create, first drill lookup; baseline: open, prepare, query)",
               MeasureColdStart(lib, key, coldReps, agreed), {{"typed", 2.0}}, met, "starts/s");
    }

    Server server = Server::Load();
    for (const Library& lib : libraries) {
        for (int op : {11, 9}) {
            std::vector<Key> keys = RandomKeys(lib, op, options.keys, 1234u + static_cast<std::uint32_t>(op));
            Stats s = MeasureLookups(server, lib, keys, options.reps, agreed);
            Report(std::string(op == 11 ? "Drill" : "End mill") + ", " + lib.name + ", " + std::to_string(keys.size()) +
                       " random keys (CPU time per lookup)",
                   s, {{"typed", 1.2}, {"id", 1.3}, {"name", 1.3}}, met);
        }
        Key same = RandomKeys(lib, 9, 1, 7).front();
        Report("The same end-mill table again and again, " + lib.name + " (baseline: an in-memory map of decoded "
               "tables; stretch target 3)",
               MeasureRepeated(server, lib, same, options.reps), {}, met);
    }
    std::printf("\n%s\n%s\n", agreed ? "Every key timed gave the same answers in the baseline and the server."
                                     : "ANSWERS DIFFER between the baseline and the server.",
                met ? "Every ratio within its target." : "Some ratios above their target.");
    return agreed ? 0 : 1;
}
