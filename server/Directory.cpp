// The material, class and tool directory: name lists cached per object, index lookups by name
// answered from the database on every call. Every query opens its own read-only connection.
#include "server/FeedSpeedClass.h"

#include "server/ServerInternal.h"

#include "library/db/LibraryQueries.h"
#include "library/files/Settings.h"
#include "platform/Paths.h"
#include "platform/VbNumbers.h"

namespace zb {

namespace {

// Every list holds its count in slot 0 and names from slot 1, so a list has slots + 1 entries.
// Tool lists are kept per operation, for operations 0 to 50.
constexpr int kMaterialSlots = 2000;
constexpr int kClassSlots = 100;
constexpr int kToolOperations = 50;
constexpr int kToolSlots = 100;

// An index outside the list answers a shared empty string instead of throwing. A list never loaded
// is an empty vector, so its count reads 0.
const std::string& Slot(const std::vector<std::string>& list, int n) {
    static const std::string empty;
    return (n >= 0 && static_cast<std::size_t>(n) < list.size()) ? list[static_cast<std::size_t>(n)] : empty;
}

// Slot 0 of a list, read as a number: the count; an empty text reads 0.
double CountOf(const std::vector<std::string>& list) {
    return Val(Slot(list, 0));
}

// Reads the count text as a number and rounds it: "12" gives 12, and "" gives 0.
std::int16_t WholeCount(const std::string& text) {
    return ToInt16(RoundHalfEven(Val(text)));
}

// The first store grows the list to its full size, so every later index up to slots is valid
// without another resize.
void Store(std::vector<std::string>& list, int slots, int n, std::string value) {
    if (n < 0 || n > slots) throw RuntimeError(ErrSubscriptOutOfRange);
    if (list.size() < static_cast<std::size_t>(slots) + 1) list.resize(static_cast<std::size_t>(slots) + 1);
    list[static_cast<std::size_t>(n)] = std::move(value);
}

// Stores the names, trimmed, from slot count + 1 on. The count follows every name stored, so a
// list that overflows keeps what it stored and a repeated step goes on where it stopped.
void FillList(std::vector<std::string>& list, int slots, const std::vector<std::string>& names, int& count) {
    // Starting from count 0, three names fill slots 1 to 3 and leave count at 3. With 2001
    // materials, Store throws when it reaches slot 2001 and count stays at 2000.
    for (std::size_t i = static_cast<std::size_t>(count); i < names.size(); ++i) {
        Store(list, slots, count + 1, TrimSpaces(names[i]));
        ++count;
    }
}

} // namespace

// A connection string taken from settings.ini wins over the file in the data path. Both are opened
// read-only and anew on each call.
Connection FeedSpeedClass::OpenLibrary() const {
    if (!libraryConnection_.empty()) return Connection::Open(libraryConnection_, OpenMode::ReadOnly);
    return Connection::Open(LibraryConnectionString(dataPath_ + "material.mdb"), OpenMode::ReadOnly);
}

// ---------------------------------------------------------------------------------------------
// Materials

std::int16_t FeedSpeedClass::MaterialCount() {
    ClearLastError();
    Trace([] { return std::string("Function MaterialCount()"); });
    std::int16_t count = 0;
    // An empty data path means LocateSettings found no settings, so the member answers 0 without
    // opening the library.
    if (dataPath_.empty()) return count;
    // Slot 0 holds the count as text. GetMaterialName loads the names first when that count reads
    // 0.
    PassOver([&] { count = WholeCount(GetMaterialName(0)); });
    return count;
}

std::string FeedSpeedClass::MaterialName(const Variant& Cnt) {
    ClearLastError();
    Trace([&] { return "Function MaterialName(" + Cnt.DisplayText() + ")"; });
    if (dataPath_.empty()) return NullCharText();
    std::string name;
    PassOver([&] { name = GetMaterialName(Cnt.ToInteger()); });
    return name;
}

std::int16_t FeedSpeedClass::MaterialIndex(const Variant& MatName) {
    ClearLastError();
    Trace([&] { return "Function MaterialIndex(" + MatName.DisplayText() + ")"; });
    std::int16_t index = 0;
    if (dataPath_.empty()) return index;
    // Name column 1 is the one GetMaterialName loads by default, so the index matches the names
    // that MaterialName lists.
    PassOver([&] { index = GetMaterialIndex(MatName.DisplayText(), 1); });
    return index;
}

std::string FeedSpeedClass::GetMaterialName(int n) {
    std::string answer;
    Routine routine(*this, "GetMaterialName");
    routine.step([&] {
        // An n of -1 forces a reload and answers nothing. Otherwise the names load only while the
        // stored count reads 0.
        if (CountOf(materialList_) == 0 || n == -1) LoadMaterialNames(1);
        if (n == -1) return;
        if (n >= 0 && n <= kMaterialSlots) answer = Slot(materialList_, n);
    });
    routine.Finish();
    return answer;
}

void FeedSpeedClass::LoadMaterialNames(int nameColumn) {
    Routine routine(*this, "LoadMaterialNames");
    bool hidden = false;
    std::vector<std::string> names;
    int count = 0;
    routine.step([&] {
        // The server's reading of a number setting: the leading number, "." as the point.
        hidden = Val(ReadIniSetting(JoinNoCase(workingPath_, "settings.ini"), "settings", "1212 hidden",
                                    "False")) != 0;
    });
    routine.step([&] {
        Connection connection = OpenLibrary();
        names = MaterialNameList(connection, nameColumn, hidden);
    });
    routine.step([&] { FillList(materialList_, kMaterialSlots, names, count); });
    // The count reaches slot 0 only after the names are stored, and it equals the number actually
    // stored.
    routine.step([&] { Store(materialList_, kMaterialSlots, 0, std::to_string(count)); });
    routine.Finish();
}

std::int16_t FeedSpeedClass::GetMaterialIndex(const std::string& name, int nameColumn) {
    std::int16_t index = 0;
    Routine routine(*this, "GetMaterialIndex");
    routine.step([&] {
        Connection connection = OpenLibrary();
        // The key is bound; the file compares names without regard to letter case.
        index = ToInt16(MaterialIndexOf(connection, TrimSpaces(name), nameColumn));
    });
    routine.Finish();
    return index;
}

// ---------------------------------------------------------------------------------------------
// Classes

std::int16_t FeedSpeedClass::ClassCount() {
    ClearLastError();
    Trace([] { return std::string("Function ClassCount"); });
    std::int16_t count = 0;
    if (dataPath_.empty()) return count;
    PassOver([&] { count = WholeCount(GetClassName(0)); });
    return count;
}

std::string FeedSpeedClass::ClassName(const Variant& Cnt) {
    ClearLastError();
    Trace([&] { return "Function ClassName(" + Cnt.DisplayText() + ")"; });
    std::string name;
    if (dataPath_.empty()) return name;
    PassOver([&] {
        int n = Cnt.ToInteger();
        name = GetClassName(n);
        Trace([&] { return "ClassName(" + Cnt.DisplayText() + ")= " + GetClassName(n); });
    });
    return name;
}

std::int16_t FeedSpeedClass::ClassIndex(const Variant& ClassName) {
    ClearLastError();
    Trace([&] { return "ClassIndex(" + ClassName.DisplayText() + ")"; });
    std::int16_t index = 0;
    if (dataPath_.empty()) return index;
    PassOver([&] { index = GetClassIndex(ClassName.DisplayText()); });
    return index;
}

std::string FeedSpeedClass::GetClassName(int n) {
    std::string answer;
    Routine routine(*this, "GetClassName");
    // Whether to load is decided once, before any step runs. A load is needed when no count is
    // stored yet or when n is -1.
    bool load = CountOf(classList_) == 0 || n == -1;
    std::vector<std::string> names;
    int count = 0;
    if (load) {
        routine.step([&] {
            Connection connection = OpenLibrary();
            names = ClassNameList(connection);
        });
        routine.step([&] { FillList(classList_, kClassSlots, names, count); });
        routine.step([&] { Store(classList_, kClassSlots, 0, std::to_string(count)); });
        routine.step([&] {
            // An empty result is reported through ShowError, so the box appears only while
            // QuietErrors is off, though the text still reaches the debug output.
            if (count == 0) ShowError("GetClassName$ - No classes found in '" + dataPath_ + "Material.mdb'");
            Trace([&] { return "Loaded " + std::to_string(count) + " class names"; });
        });
    }
    // Slot 0 answers the count text, which ClassCount relies on. n of -1 answers nothing after the
    // reload, and any other out-of-range n answers "".
    routine.step([&] {
        if (n == -1) return;
        if (n >= 1 && n <= kClassSlots)
            answer = Slot(classList_, n);
        else if (n == 0)
            answer = Slot(classList_, 0);
    });
    routine.Finish();
    return answer;
}

std::int16_t FeedSpeedClass::GetClassIndex(const std::string& name) {
    std::int16_t index = 0;
    Routine routine(*this, "GetClassIndex");
    routine.step([&] {
        Connection connection = OpenLibrary();
        // The name is passed exactly as displayed; unlike GetMaterialIndex, it is not trimmed
        // here.
        index = ToInt16(ClassIndexOf(connection, name));
    });
    routine.Finish();
    return index;
}

// ---------------------------------------------------------------------------------------------
// Tools

std::int16_t FeedSpeedClass::ToolCount(const Variant& MAT, const Variant& Class, const Variant& OP) {
    ClearLastError();
    Trace([&] {
        return "Function ToolCount(" + MAT.DisplayText() + "," + Class.DisplayText() + "," +
               OP.DisplayText() + ")";
    });
    std::int16_t count = 0;
    if (dataPath_.empty()) return count;
    PassOver([&] {
        int material = MAT.ToInteger(), classIndex = Class.ToInteger(), operation = OP.ToInteger();
        // Any index of zero or below answers 0 without loading tools.
        if (material <= 0 || classIndex <= 0 || operation <= 0) return;
        count = WholeCount(ToolNameLookup(material, classIndex, operation, 0));
    });
    return count;
}

std::string FeedSpeedClass::ToolName(const Variant& MatIndex, const Variant& ClassIndex,
                                     const Variant& OpIndex, const Variant& Cnt) {
    ClearLastError();
    Trace([&] {
        return "Function ToolName(" + MatIndex.DisplayText() + "," + ClassIndex.DisplayText() + "," +
               OpIndex.DisplayText() + "," + Cnt.DisplayText() + ")";
    });
    if (dataPath_.empty()) return NullCharText();
    std::string name;
    PassOver([&] {
        int material = MatIndex.ToInteger(), classIndex = ClassIndex.ToInteger(),
            operation = OpIndex.ToInteger();
        int n = Cnt.ToInteger();
        // The same guard as ToolCount, except that the text member answers NullCharText and n must
        // also be positive.
        if (material <= 0 || classIndex <= 0 || operation <= 0 || n <= 0) {
            name = NullCharText();
            return;
        }
        name = ToolNameLookup(material, classIndex, operation, n);
    });
    return name;
}

std::string FeedSpeedClass::ToolNameLookup(int material, int classIndex, int operation, int n) {
    std::string answer;
    Routine routine(*this, "ToolNameLookup");
    routine.step([&] {
        // Only operations 0 to 50 have a tool list, so any other operation skips the empty test
        // and answers "".
        bool inRange = operation >= 0 && operation <= kToolOperations;
        // Also reloaded for another material or class, so a call never answers the tools of the
        // pair asked before.
        bool otherPair = !toolListsFor_ || *toolListsFor_ != std::make_pair(material, classIndex);
        // Only the asked operation's list is tested. If material 3, class 2 has no tools for
        // operation 7, every ToolName(3, 2, 7, n) reloads from the database.
        bool empty =
            inRange && (toolLists_.empty() || CountOf(toolLists_[static_cast<std::size_t>(operation)]) == 0);
        if (n == -1 || otherPair || empty) {
            Trace([] { return std::string("Loading tooling data"); });
            LoadToolNames(material, classIndex);
        }
        // n of 0 answers the count text from slot 0, which is what ToolCount reads.
        if (n == -1 || !inRange || n < 0 || n > kToolSlots) return;
        answer =
            toolLists_.empty() ? std::string() : Slot(toolLists_[static_cast<std::size_t>(operation)], n);
        Trace([&] { return "Getting tool " + std::to_string(n); });
    });
    routine.Finish();
    return answer;
}

void FeedSpeedClass::LoadToolNames(int material, int classIndex) {
    Routine routine(*this, "LoadToolNames");
    std::vector<ToolRow> rows;
    routine.step([&] {
        Trace([&] {
            return "Loading tools for Mat:" + std::to_string(material) +
                   " Class:" + std::to_string(classIndex);
        });
        // All 51 lists are cleared and the pair is recorded before any query. If the query then
        // fails, the lists are empty for this pair and do not hold the previous pair's tools.
        toolLists_.assign(kToolOperations + 1, std::vector<std::string>());
        toolListsFor_ = std::make_pair(material, classIndex);
    });
    // A material or class of 0 leaves the cleared lists in place and never opens the library.
    if (material == 0 || classIndex == 0) return;
    routine.step([&] {
        Connection connection = OpenLibrary();
        rows = ToolRows(connection, material, classIndex);
    });
    routine.step([&] {
        for (const ToolRow& row : rows) {
            // The operation is rounded half-even, so 7.5 files the tool under 8. A row outside 0
            // to 50 throws.
            double op = RoundHalfEven(row.opIndex);
            if (op < 0 || op > kToolOperations) throw RuntimeError(ErrSubscriptOutOfRange);
            std::vector<std::string>& list = toolLists_[static_cast<std::size_t>(op)];
            // The first tool of an operation finds an empty list whose count reads 0. It stores
            // "1" in slot 0 and the name in slot 1.
            int count = static_cast<int>(CountOf(list)) + 1;
            // The count is raised before the name is stored: a 101st tool leaves the count at 101.
            Store(list, kToolSlots, 0, std::to_string(count));
            Store(list, kToolSlots, count, row.toolName);
        }
    });
    routine.Finish();
}

} // namespace zb
