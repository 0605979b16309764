// zelbrin-query: asks the feed/speed server from a shell. It creates the registered class by its
// programmatic identifier (late-bound, as any host does; it never links the server) and calls
// members by name, printing each result and every by-reference output.
#include "platform/AsciiText.h"
#include "platform/Automation.h"
#include "platform/Paths.h"
#include "platform/Registry.h"
#include "platform/SystemFolders.h"
#include "platform/VbNumbers.h"

#include <dlfcn.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <optional>
#include <iostream>
#include <string>
#include <vector>

using namespace zb;

namespace {

const char* const kUsage = R"(Usage: zelbrin-query [options] MEMBER [ARG ...] [+ MEMBER [ARG ...]] ...

Creates the feed/speed server's class (QPXZelbrin.FeedSpeedClass) the way a host program does,
by its programmatic identifier, and calls its members by name. Each call prints the result and
every by-reference argument ("NAME = value"). Calls separated by a lone "+" run one after the
other on the same object, so diagnostics switched on by one call stay on for the next.

Arguments fill the member's parameters in order. By-reference outputs left out are passed as 0
and printed after the call; optional ones left out are omitted. A numeric argument is passed as a
number, anything else as text; "" is the empty text; prefix "text:" to pass any text as it stands
(digits as text, or a name where a number is expected). Materials, classes and operations are
numbers; an operation may also be given by its QPXFSOpNumber name (FSOp_Drill). A property is
read when no argument is given and set when one is (DebugMode True). Numbers are printed in
their shortest exact form (0.00345).

Exit status: 0 when every call succeeded and the server set no last error; 2 for a wrong
argument (nothing more is called); 3 when the class cannot be registered or created; 4 when a
call fails; 5 when the server set a last error (LastErrorValue and LastErrorMessage are printed
on standard error, as is the reason a call failed).

The server finds the library as every host does: through the working folder that the editor
publishes (registry value "ZELBRIN.EXE" under "Software\Ambrevo\working directories"), whose
settings.ini names the data path of material.mdb.

Options:
  --library PATH         register this libzelbrin32.so before creating the class (by default the
                         library beside this program, ../lib/libzelbrin32.so, is registered when
                         the class is not registered yet)
  --progid ID            another programmatic identifier (default QPXZelbrin.FeedSpeedClass)
  --working-folder DIR   publish DIR as the editor's working folder first, as the editor does
  --register             only register the library; --unregister only remove the registration
  --errors               after each call, also print LastErrorValue and LastErrorMessage on
                         standard output when set
  --debug-text           at the end, print the debug window's text (switch DebugMode on first)
  --list                 list the members with their dispatch ids and parameters, and the
                         type library's enumerations
  -h, --help             this text

Materials and classes are addressed by number. Find the numbers by name first:
  zelbrin-query MaterialIndex 1212                 the template material's MATINDEX
  zelbrin-query ClassIndex "Standard production"   a class's CLASSINDEX
  zelbrin-query MaterialCount + MaterialName 1     names by position (also ClassCount, ClassName)
  zelbrin-query ToolCount 1 1 11 + ToolName 1 1 11 1   tools of material 1, class 1, operation 11

Examples (material 1, class 1):
  zelbrin-query GetSFData_Drill 1 1 11 "" 0.5      1/2" drill, first tool: SFM, FeedIPR, PeckDiameters
  zelbrin-query GetSFData_EMill 1 1 9 "" 0.25 0.5 0.25
                                                   0.5" peripheral end mill, 0.25" radial and axial
  zelbrin-query GetSFData_All 1 1 1 CARBIDE 0.1 0 0    turning, 0.1" depth of cut, carbide
  zelbrin-query OperationName 11 + OperationColumnTitle 11 3 False
  zelbrin-query --errors GetSFData 1 1 11 NONE 0.5     shows last error 10002
  zelbrin-query DebugMode True + GetSFData_Drill 1 1 11 "" 0.5 --debug-text
)";

// The shortest text that reads back as exactly the value.
template <class T> std::string ShortestText(T value) {
    // std::to_chars without a format argument writes the shortest text that reads back as exactly
    // the value, so 64 chars suffice for any float or double; the output is not null-terminated,
    // so the string is built from buffer up to res.ptr.
    char buffer[64];
    auto res = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, res.ptr);
}

// Integer and Long are printed as whole numbers and Single through the float overload; every other
// type goes through the double branch below, which picks the float form when it loses nothing.
std::string NumberText(const Variant& v) {
    switch (v.Type()) {
    case VarType::Integer:
    case VarType::Long:
        return std::to_string(v.ToLong());
    case VarType::Single:
        return ShortestText(v.ToSingleValue());
    default: {
        // Lookups answer stored singles widened to doubles: such a value is shown with the
        // single's digits (0.00345, not 0.0034499999584630132).
        double d = v.ToDouble();
        // A stored single 0.00345 widened to double is 0.0034499999584630132; narrowing that back
        // to float and widening again gives the same double, so it prints as "0.00345". A true
        // double 0.1 fails the round trip and prints as "0.1" through the double overload. The
        // isfinite and max tests keep the float cast to values a float can hold.
        if (std::isfinite(d) && std::fabs(d) <= std::numeric_limits<float>::max() &&
            static_cast<double>(static_cast<float>(d)) == d)
            return ShortestText(static_cast<float>(d));
        return ShortestText(d);
    }
    }
}

// Null and Empty are named before the type switch, numbers go through NumberText, and anything
// else is printed as its text with NUL, CR, LF and tab escaped so each value stays on one "NAME =
// value" line. Only text variants get quotes, so a Boolean prints bare.
std::string Shown(const Variant& v) {
    if (v.IsNull()) return "Null";
    if (v.IsEmpty()) return "Empty";
    switch (v.Type()) {
    case VarType::Integer:
    case VarType::Long:
    case VarType::Single:
    case VarType::Double:
        return NumberText(v);
    default:
        break;
    }
    std::string text = v.ToText();
    std::string out;
    for (char c : text) {
        switch (c) {
        case '\0':
            out += "\\0";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            out += c;
        }
    }
    return v.IsText() ? "\"" + out + "\"" : out;
}

// "text:0.5" becomes the text "0.5"; "11" becomes a 32-bit integer 11; "0.5" or "2147483648"
// become doubles because they are not whole or not in range; "" skips the numeric test and stays
// the empty text, as the usage text promises.
Variant ArgumentValue(const std::string& text) {
    if (text.rfind("text:", 0) == 0) return Variant(text.substr(5));
    if (!text.empty() && IsNumericText(text)) {
        double v = NumericTextValue(text);
        if (v == RoundHalfEven(v) && v >= -2147483648.0 && v <= 2147483647.0)
            return Variant(static_cast<std::int32_t>(v));
        return Variant(v);
    }
    return Variant(text);
}

// How each parameter type is named in the member list, and what an argument of it must be.
struct TypeWords {
    ParamType type;
    const char* name;
    const char* expected;
};
// Looked up by WordsOf for the member list (name) and for the message after a failed call
// (expected).
constexpr TypeWords kTypeWords[] = {
    {ParamType::Variant, "Variant", "any value"},
    {ParamType::Text, "String", "a text"},
    {ParamType::Double, "Double", "a number"},
    {ParamType::Boolean, "Boolean", "True, False or a number"},
    {ParamType::Integer, "Integer", "a whole number from -32768 to 32767"},
    {ParamType::Long, "Long", "a whole number"},
};

// Linear search; a type missing from kTypeWords falls back to the Variant row, so the list and
// messages still print something.
const TypeWords& WordsOf(ParamType t) {
    for (const TypeWords& w : kTypeWords)
        if (w.type == t) return w;
    return kTypeWords[0];
}

const char* TypeName(ParamType t) {
    return WordsOf(t).name;
}

const char* ExpectedForm(ParamType t) {
    return WordsOf(t).expected;
}

// Parameters the server reads as numbers although they are variants: a text there answers
// zeros without a last error, so a text is refused here with what the parameter expects.
struct NumberParameter {
    const char* name;
    const char* expected;
    const char* finder; // the member that turns a name into the number, if any
};
// Matched only for Variant parameters, by exact, case-sensitive name. A null finder means no
// member exists to turn a name into the number, so the message offers no lookup.
constexpr NumberParameter kNumberParameters[] = {
    {"MAT", "a material number (MATINDEX)", "MaterialIndex"},
    {"MatIndex", "a material number (MATINDEX)", "MaterialIndex"},
    {"Class", "a class number (CLASSINDEX)", "ClassIndex"},
    {"ClassIndex", "a class number (CLASSINDEX)", "ClassIndex"},
    {"OP", "an operation number (1 to 43) or its name (FSOp_Drill)", "OperationIndex"},
    {"OpIndex", "an operation number (1 to 43) or its name (FSOp_Drill)", "OperationIndex"},
    {"ColumnNo", "a column number (1 to 20)", nullptr},
    {"Row", "a row number (0 to 50)", nullptr},
    {"Column", "a column number (0 to 50)", nullptr},
    {"Cnt", "a position in the list (0 for the count)", nullptr},
    {"RowParm", "a number (the operation's row quantity, such as a drill diameter in inches)", nullptr},
    {"ColParm", "a number (the end-mill diameter or slot width in inches)", nullptr},
    {"EMillDepth", "a number (the axial depth of cut in inches)", nullptr},
    {"AxialDepth", "a number (the axial depth of cut in inches)", nullptr},
    {"WidthOfRoll", "a number (the width of the roll in inches)", nullptr},
    {"KnurlType", "1 or 2", nullptr},
    {"Pitch", "a number (the thread pitch)", nullptr},
    {"PlungeDepth", "a number (the plunge depth in inches)", nullptr},
};

// Compares std::string against each const char* name, so "mat" does not match "MAT".
const NumberParameter* NumberParameterNamed(const std::string& name) {
    for (const NumberParameter& p : kNumberParameters)
        if (name == p.name) return &p;
    return nullptr;
}

// A parameter that is both optional and by reference appears as "[ByRef NAME As Double]"; the
// result type is appended after the closing parenthesis only when the member has one.
std::string Signature(const MemberDesc& m) {
    std::string out = m.name + "(";
    for (std::size_t i = 0; i < m.params.size(); ++i) {
        const ParamDesc& p = m.params[i];
        out += std::string(i ? ", " : "") + (p.optional ? "[" : "") + (p.byRef ? "ByRef " : "") + p.name +
               " As " + TypeName(p.type) + (p.optional ? "]" : "");
    }
    out += ")";
    if (m.result) out += std::string(" As ") + TypeName(*m.result);
    return out;
}

void ListMembers(const InterfaceDesc& desc) {
    for (const MemberDesc& m : desc.members) {
        char id[16];
        // The dispatch id is printed as eight upper-case hex digits after 0x, so ids line up in
        // the list.
        std::snprintf(id, sizeof id, "0x%08X", static_cast<unsigned>(m.id));
        // Any kind other than Method or PropertyGet is shown as "put".
        const char* kind = m.kind == DispatchKind::Method        ? "method"
                           : m.kind == DispatchKind::PropertyGet ? "get"
                                                                 : "put";
        std::cout << id << "  " << kind << "  " << Signature(m) << "\n";
    }
}

// A server without a type library just lists no enumerations.
void ListEnums(const TypeLibraryDesc* library) {
    if (library == nullptr) return;
    for (const EnumDesc& e : library->enums) {
        std::cout << "Enum " << e.name << " " << e.id << "\n";
        for (const auto& [name, value] : e.members)
            std::cout << "  " << name << " = " << value << "\n";
    }
}

// One member name and its raw argument words, collected by main between lone "+" separators.
struct Call {
    std::string member;
    std::vector<std::string> args;
};

// Exit status 3 for registration or creation is written as a literal in main.
constexpr int kArgumentError = 2, kCallFailed = 4, kLastErrorSet = 5;

// The value passed for one argument: "text:" passes the text as it stands; an operation's name
// stands for its number; any other text for a number parameter is refused with what it expects.
std::optional<Variant> ParameterValue(const Dispatch& object, const MemberDesc& member, std::size_t index,
                                      const std::string& text) {
    // Returns the converted value untouched unless it is text, the parameter exists, and "text:"
    // was not used; only then is the parameter checked against kNumberParameters.
    Variant value = ArgumentValue(text);
    if (index >= member.params.size() || !value.IsText() || text.rfind("text:", 0) == 0) return value;
    const ParamDesc& param = member.params[index];
    const NumberParameter* number = param.type == ParamType::Variant ? NumberParameterNamed(param.name) : nullptr;
    if (number == nullptr) return value;
    const TypeLibraryDesc* library = object.TypeLibrary();
    const EnumDesc* operations = library ? library->FindEnum("QPXFSOpNumber") : nullptr;
    // Only operation parameters are resolved here, through the QPXFSOpNumber enumeration
    // (FSOp_Drill becomes its enumerator's value); material and class names are refused with a
    // hint to run MaterialIndex or ClassIndex first.
    if (operations && number->finder && std::string_view(number->finder) == "OperationIndex")
        if (auto v = operations->ValueOf(text)) return Variant(*v);
    std::cerr << "zelbrin-query: " << member.name << ": argument " << index + 1 << " (" << param.name << ") '"
              << text << "' is not a number: " << param.name << " expects " << number->expected;
    if (number->finder) std::cerr << "; find it with: zelbrin-query " << number->finder << " '" << text << "'";
    std::cerr << " (or pass text:" << text << " to send the text as it stands)\n";
    // The message is already printed; the caller turns nullopt into kArgumentError before anything
    // is invoked.
    return std::nullopt;
}

int RunCall(Dispatch& object, const Call& call) {
    const InterfaceDesc& desc = object.Describe();
    DispatchKind kind = DispatchKind::Method;
    int status = DispOk;
    // The name is tried as a method first; when that fails it is retried as a property read (no
    // arguments) or write (arguments), and the second status tells an unknown name from a property
    // of the wrong direction.
    const MemberDesc* member = desc.Resolve(call.member, kind, status);
    if (member == nullptr) {
        kind = call.args.empty() ? DispatchKind::PropertyGet : DispatchKind::PropertyPut;
        member = desc.Resolve(call.member, kind, status);
    }
    if (member == nullptr) {
        if (status == DispUnknownName)
            std::cerr << "zelbrin-query: " << call.member
                      << ": no member of that name (zelbrin-query --list shows them)\n";
        else
            std::cerr << "zelbrin-query: " << call.member << ": "
                      << (call.args.empty() ? "a property that cannot be read" : "a property that cannot be set")
                      << "\n";
        return kArgumentError;
    }
    // By-reference outputs and optional parameters may be left out.
    std::size_t required = 0;
    // By-reference Double parameters count as optional because they are filled with 0.0 below. For
    // (MAT, Class, OP, ByRef SFM As Double, ByRef Feed As Double) this gives 3 required, so 3 to 5
    // arguments are accepted.
    for (const ParamDesc& p : member->params)
        if (!p.optional && !(p.byRef && p.type == ParamType::Double)) ++required;
    if (call.args.size() < required || call.args.size() > member->params.size()) {
        std::cerr << "zelbrin-query: " << member->name << " takes ";
        if (required == member->params.size())
            std::cerr << required;
        else
            std::cerr << required << " to " << member->params.size();
        // The plural follows the parameter count, not the required count.
        std::cerr << " argument" << (member->params.size() == 1 ? "" : "s") << ", " << call.args.size()
                  << " given: " << Signature(*member) << "\n";
        return kArgumentError;
    }
    std::vector<DispatchArg> args;
    // Arguments are converted in order and the first refused one stops the call before Invoke.
    for (std::size_t i = 0; i < call.args.size(); ++i) {
        std::optional<Variant> value = ParameterValue(object, *member, i, call.args[i]);
        if (!value) return kArgumentError;
        args.emplace_back(std::move(*value));
    }
    // Only trailing parameters can be left out, since arguments fill them by position. A
    // by-reference Double gets a 0.0 slot the server can write into and that is printed
    // afterwards; any other left-out parameter is passed as missing.
    for (std::size_t i = args.size(); i < member->params.size(); ++i) {
        const ParamDesc& p = member->params[i];
        if (p.byRef && p.type == ParamType::Double)
            args.emplace_back(Variant(0.0));
        else
            args.push_back(DispatchArg::Missing());
    }
    Variant result;
    ExceptionInfo info;
    // info receives the failing argument's index or a description when the server gives one.
    status = object.Invoke(member->id, kind, args, result, &info);
    if (status != DispOk) {
        std::cerr << "zelbrin-query: " << member->name << ": " << DispatchStatusText(status);
        // When the server names a parameter in range, the message shows its position, name, the
        // user's text if one was given, and the form the type expects.
        if (info.argument >= 0 && static_cast<std::size_t>(info.argument) < member->params.size()) {
            const auto n = static_cast<std::size_t>(info.argument);
            const ParamDesc& p = member->params[n];
            std::cerr << ": argument " << n + 1 << " (" << p.name << ")";
            if (n < call.args.size()) std::cerr << " '" << call.args[n] << "'";
            std::cerr << " must be " << ExpectedForm(p.type);
        } else if (!info.description.empty()) {
            std::cerr << ": " << info.description;
        }
        std::cerr << "\n";
        // A type mismatch counts as a wrong argument, so main stops all remaining calls; any other
        // failure is 4 and later calls still run.
        return status == DispTypeMismatch ? kArgumentError : kCallFailed;
    }
    // By-reference outputs are printed after the result; parameters passed as missing are skipped,
    // so only values actually sent and possibly changed appear.
    if (member->result) std::cout << member->name << " = " << Shown(result) << "\n";
    for (std::size_t i = 0; i < member->params.size() && i < args.size(); ++i)
        if (member->params[i].byRef && !args[i].missing)
            std::cout << member->params[i].name << " = " << Shown(args[i].value) << "\n";
    // A property write with no result would otherwise print nothing, so it is confirmed.
    if (!member->result && kind == DispatchKind::PropertyPut) std::cout << member->name << " set\n";
    return 0;
}

// value 0 means no last error; message is read only when value is nonzero.
struct LastError {
    std::int32_t value = 0;
    std::string message;
};

// Both members are invoked by name as methods; a failed call or an Empty result leaves value at 0,
// which report treats as no error.
LastError ReadLastError(Dispatch& object) {
    std::vector<DispatchArg> none;
    Variant value, message;
    LastError e;
    if (object.InvokeByName("LastErrorValue", DispatchKind::Method, none, value) == DispOk && !value.IsEmpty())
        e.value = value.ToLong();
    if (e.value != 0 && object.InvokeByName("LastErrorMessage", DispatchKind::Method, none, message) == DispOk)
        e.message = message.ToText();
    return e;
}

// The members that leave the last error as it is: reading them again would report nothing new.
bool KeepsLastError(const std::string& member) {
    // Compared case-insensitively, since the command line may spell the member in any case.
    for (const char* name : {"LastErrorValue", "LastErrorMessage", "DataPath", "WorkingPath", "ProgramPath"})
        if (EqualsNoCase(member, name)) return true;
    return false;
}

// When creation found no library: how to point the server at one on this system.
void ExplainCreationError(Dispatch& object, const LastError& e) {
    // Only last error 10001 is explained; any other value has just been reported by the caller.
    if (e.value != 10001) return;
    std::vector<DispatchArg> none;
    Variant working, data;
    // Both paths are read as properties and their statuses ignored; a failed read leaves the
    // variant Empty and the message shows its text.
    object.InvokeByName("WorkingPath", DispatchKind::PropertyGet, none, working);
    object.InvokeByName("DataPath", DispatchKind::PropertyGet, none, data);
    // This message means a data path was found but holds no library, so only settings.ini needs
    // correcting; any other 10001 message gets the general instructions.
    if (e.message == "material.mdb not found") {
        std::cerr << "zelbrin-query: the data path '" << data.ToText() << "' named by " << working.ToText()
                  << "settings.ini holds no material.mdb; correct \"data path\" in its section [settings].\n";
        return;
    }
    std::cerr << "zelbrin-query: the server found no library. Point it at one with\n"
                 "  zelbrin-query --working-folder DIR MEMBER ...\n"
                 "where DIR holds a settings.ini whose section [settings] has a line \"data path=FOLDER/\"\n"
                 "naming the folder of material.mdb. DIR is kept as the registry value \"ZELBRIN.EXE\" of\n"
                 "\""
              << kWorkingDirectoriesKey << "\" in " << RegistryHiveFile(Hive::CurrentUser)
              << ",\nwhere the editor publishes its own working folder when it starts.\n";
}

// Used both for --register and --unregister without --library and for the automatic registration
// when creation reports the class unregistered.
std::string DefaultLibrary() {
    return ExecutableFolder() + "../lib/libzelbrin32.so";
}

} // namespace

int main(int argc, char** argv) {
    std::string progId = "QPXZelbrin.FeedSpeedClass";
    std::string library;
    std::string workingFolder;
    bool onlyRegister = false, onlyUnregister = false, errors = false, debugText = false, list = false;
    std::vector<Call> calls;
    // Options are recognised anywhere, even after a member's arguments (as in "... 0.5
    // --debug-text"); any other word after a member name becomes its argument, including an
    // unknown "--" word.
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        bool inCall = !calls.empty() && !calls.back().member.empty();
        // Consumes the next word as the option's value; a missing value ends the program at once
        // with status 2.
        auto value = [&](const char* option, const char* form) -> std::string {
            if (i + 1 >= argc) {
                std::cerr << "zelbrin-query: " << option << " needs a value: " << form << "\n";
                std::exit(kArgumentError);
            }
            return argv[++i];
        };
        if (a == "-h" || a == "--help") {
            std::cout << kUsage;
            return 0;
        } else if (a == "--library") {
            library = value("--library", "the path of a libzelbrin32.so");
        } else if (a == "--progid") {
            progId = value("--progid", "a programmatic identifier such as QPXZelbrin.FeedSpeedClass");
        } else if (a == "--working-folder") {
            workingFolder = value("--working-folder", "a folder holding settings.ini");
        } else if (a == "--register") {
            onlyRegister = true;
        } else if (a == "--unregister") {
            onlyUnregister = true;
        } else if (a == "--errors") {
            errors = true;
        } else if (a == "--debug-text") {
            debugText = true;
        } else if (a == "--list") {
            list = true;
        } else if (a == "+") {
            calls.push_back({});
        } else if (inCall) {
            calls.back().args.push_back(a);
        } else if (a.size() > 1 && a[0] == '-' && a.rfind("--", 0) == 0) {
            std::cerr << "zelbrin-query: unknown option " << a << " (see --help)\n";
            return 2;
        } else {
            // The first free word opens the first call without a leading "+".
            if (calls.empty()) calls.push_back({});
            calls.back().member = a;
        }
    }
    // Drops calls that never got a member, such as the one a trailing "+" opens.
    std::erase_if(calls, [](const Call& c) { return c.member.empty(); });

    std::string detail;
    // Unregistering ends the program before anything else, with 0 or 3.
    if (onlyUnregister) {
        int status = UnregisterServerLibrary(library.empty() ? DefaultLibrary() : library, &detail);
        if (status != DispOk)
            std::cerr << "zelbrin-query: " << DispatchStatusText(status) << " " << detail << "\n";
        return status == DispOk ? 0 : 3;
    }
    // An explicit --library is registered on every run before creation; --register stops right
    // after.
    if (!library.empty() || onlyRegister) {
        int status = RegisterServerLibrary(library.empty() ? DefaultLibrary() : library, &detail);
        if (status != DispOk) {
            std::cerr << "zelbrin-query: " << DispatchStatusText(status) << " " << detail << "\n";
            return 3;
        }
        if (onlyRegister) return 0;
    }
    // Published before the object is created, so the server finds the library through this folder
    // on this run; the trailing '/' is added because settings lookups append file names to it.
    if (!workingFolder.empty()) {
        if (workingFolder.back() != '/') workingFolder += '/';
        RegSetText(Hive::CurrentUser, kWorkingDirectoriesKey, "ZELBRIN.EXE", workingFolder);
    }
    // Registration and the working folder are handled before this check, so "--working-folder DIR"
    // alone publishes DIR and then exits 2.
    if (calls.empty() && !list) {
        std::cerr << kUsage;
        return 2;
    }

    DispatchPtr object;
    int status = CreateObject(progId, object, &detail);
    // Registers the default library automatically, only when no --library was given and the file
    // exists, and retries creation once.
    if (status == DispClassNotRegistered && library.empty() && PathExists(DefaultLibrary())) {
        status = RegisterServerLibrary(DefaultLibrary(), &detail);
        if (status == DispOk) status = CreateObject(progId, object, &detail);
    }
    if (status != DispOk) {
        std::cerr << "zelbrin-query: cannot create " << progId << ": " << DispatchStatusText(status) << " ("
                  << detail << ")\n";
        return 3;
    }
    // The listing comes before any call, so "--list MEMBER" shows the members and then runs it.
    if (list) {
        ListMembers(object->Describe());
        ListEnums(object->TypeLibrary());
    }
    int rc = 0;
    // Prints a set last error on standard error (and, with --errors, on standard output) and sets
    // status 5 only when no earlier code is set, so a failed call's 4 is not overwritten.
    auto report = [&](const std::string& member, const LastError& e) {
        if (e.value == 0) return false;
        std::cerr << "zelbrin-query: " << member << ": LastErrorValue " << e.value << ": " << e.message << "\n";
        if (errors)
            std::cout << "LastErrorValue = " << e.value << "\nLastErrorMessage = " << Shown(Variant(e.message)) << "\n";
        if (rc == 0) rc = kLastErrorSet;
        return true;
    };
    // A last error set while the object was being created is reported before the first call.
    LastError created = ReadLastError(*object);
    if (report("creating " + progId, created)) ExplainCreationError(*object, created);
    for (const Call& call : calls) {
        int one = RunCall(*object, call);
        // A wrong argument stops at once, skipping later calls and the debug text. A failure code
        // replaces 0 or 5, so a failed call outranks a last error; the last error is read only
        // after a success and not after members that leave it unchanged.
        if (one == kArgumentError) return one;
        if (one != 0 && (rc == 0 || rc == kLastErrorSet)) rc = one;
        if (one == 0 && !KeepsLastError(call.member)) report(call.member, ReadLastError(*object));
    }
    if (debugText) {
        using DebugTextFn = int (*)(char**);
        using FreeFn = void (*)(char*);
        // Reloads the registered library to reach its exported debug-text functions; when either
        // is missing, the call fails, or the text is null, nothing is printed and the exit status
        // stays as it is.
        void* module = LoadRegisteredLibrary(progId, &detail);
        auto get = module ? reinterpret_cast<DebugTextFn>(::dlsym(module, "zfs_debug_text")) : nullptr;
        auto release = module ? reinterpret_cast<FreeFn>(::dlsym(module, "zfs_free_string")) : nullptr;
        char* text = nullptr;
        if (get && release && get(&text) == 0 && text) {
            std::cout << "--- debug window ---" << text << "\n";
            // The text is freed through the library's own release function, since the library
            // allocated it.
            release(text);
        }
    }
    return rc;
}
