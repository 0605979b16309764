// zelbrin-query: asks the feed/speed server from a shell. It creates the registered class by its
// programmatic identifier (late-bound, as any host does; it never links the server) and calls
// members by name, printing each result and every by-reference output.
#include "platform/Automation.h"
#include "platform/Paths.h"
#include "platform/Registry.h"
#include "platform/SystemFolders.h"
#include "platform/VbNumbers.h"

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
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
number, anything else as text; "" is the empty text; prefix "text:" to pass digits as text. A
property is read when no argument is given and set when one is (DebugMode True).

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
  --errors               after each call, print LastErrorValue and LastErrorMessage when set
  --debug-text           at the end, print the debug window's text (switch DebugMode on first)
  --list                 list the members with their dispatch ids and parameters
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

std::string Shown(const Variant& v) {
    if (v.IsNull()) return "Null";
    if (v.IsEmpty()) return "Empty";
    // Lookups answer stored singles widened to doubles: shown with the single's digits (0.008,
    // not 8.00000037997961E-03).
    if (v.Type() == VarType::Double) {
        double d = v.ToDouble();
        if (static_cast<double>(static_cast<float>(d)) == d) return GeneralTextSingle(static_cast<float>(d));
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

const char* TypeName(ParamType t) {
    switch (t) {
    case ParamType::Variant:
        return "Variant";
    case ParamType::Text:
        return "String";
    case ParamType::Double:
        return "Double";
    case ParamType::Boolean:
        return "Boolean";
    case ParamType::Integer:
        return "Integer";
    case ParamType::Long:
        return "Long";
    }
    return "?";
}

void ListMembers(const InterfaceDesc& desc) {
    for (const MemberDesc& m : desc.members) {
        char id[16];
        std::snprintf(id, sizeof id, "0x%08X", static_cast<unsigned>(m.id));
        const char* kind = m.kind == DispatchKind::Method        ? "method"
                           : m.kind == DispatchKind::PropertyGet ? "get"
                                                                 : "put";
        std::cout << id << "  " << kind << "  " << m.name << "(";
        for (std::size_t i = 0; i < m.params.size(); ++i) {
            const ParamDesc& p = m.params[i];
            std::cout << (i ? ", " : "") << (p.optional ? "[" : "") << (p.byRef ? "ByRef " : "") << p.name
                      << " As " << TypeName(p.type) << (p.optional ? "]" : "");
        }
        std::cout << ")";
        if (m.result) std::cout << " As " << TypeName(*m.result);
        std::cout << "\n";
    }
}

struct Call {
    std::string member;
    std::vector<std::string> args;
};

int RunCall(Dispatch& object, const Call& call) {
    const InterfaceDesc& desc = object.Describe();
    DispatchKind kind = DispatchKind::Method;
    int status = DispOk;
    const MemberDesc* member = desc.Resolve(call.member, kind, status);
    if (member == nullptr) {
        kind = call.args.empty() ? DispatchKind::PropertyGet : DispatchKind::PropertyPut;
        member = desc.Resolve(call.member, kind, status);
    }
    if (member == nullptr) {
        std::cerr << "zelbrin-query: " << call.member << ": " << DispatchStatusText(status) << "\n";
        return 4;
    }
    std::vector<DispatchArg> args;
    for (const std::string& a : call.args)
        args.emplace_back(ArgumentValue(a));
    for (std::size_t i = args.size(); i < member->params.size(); ++i) {
        const ParamDesc& p = member->params[i];
        if (p.byRef && p.type == ParamType::Double)
            args.emplace_back(Variant(0.0));
        else if (p.optional)
            args.push_back(DispatchArg::Missing());
        else
            break;
    }
    Variant result;
    ExceptionInfo info;
    status = object.Invoke(member->id, kind, args, result, &info);
    if (status != DispOk) {
        std::cerr << "zelbrin-query: " << member->name << ": " << DispatchStatusText(status);
        if (info.argument >= 0 && static_cast<std::size_t>(info.argument) < member->params.size())
            std::cerr << " (" << member->params[static_cast<std::size_t>(info.argument)].name << ")";
        std::cerr << "\n";
        return 4;
    }
    if (member->result) std::cout << member->name << " = " << Shown(result) << "\n";
    for (std::size_t i = 0; i < member->params.size() && i < args.size(); ++i)
        if (member->params[i].byRef && !args[i].missing)
            std::cout << member->params[i].name << " = " << Shown(args[i].value) << "\n";
    if (!member->result && kind == DispatchKind::PropertyPut) std::cout << member->name << " set\n";
    return 0;
}

void PrintLastError(Dispatch& object) {
    std::vector<DispatchArg> none;
    Variant value, message;
    object.InvokeByName("LastErrorValue", DispatchKind::Method, none, value);
    if (value.IsEmpty() || value.ToLong() == 0) return;
    object.InvokeByName("LastErrorMessage", DispatchKind::Method, none, message);
    std::cout << "LastErrorValue = " << Shown(value) << "\nLastErrorMessage = " << Shown(message) << "\n";
}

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
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        bool inCall = !calls.empty() && !calls.back().member.empty();
        auto value = [&](const char* option) -> std::string {
            if (i + 1 >= argc) {
                std::cerr << "zelbrin-query: " << option << " needs a value\n";
                std::exit(2);
            }
            return argv[++i];
        };
        if (a == "-h" || a == "--help") {
            std::cout << kUsage;
            return 0;
        } else if (a == "--library") {
            library = value("--library");
        } else if (a == "--progid") {
            progId = value("--progid");
        } else if (a == "--working-folder") {
            workingFolder = value("--working-folder");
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
            if (calls.empty()) calls.push_back({});
            calls.back().member = a;
        }
    }
    std::erase_if(calls, [](const Call& c) { return c.member.empty(); });

    std::string detail;
    if (onlyUnregister) {
        int status = UnregisterServerLibrary(library.empty() ? DefaultLibrary() : library, &detail);
        if (status != DispOk)
            std::cerr << "zelbrin-query: " << DispatchStatusText(status) << " " << detail << "\n";
        return status == DispOk ? 0 : 3;
    }
    if (!library.empty() || onlyRegister) {
        int status = RegisterServerLibrary(library.empty() ? DefaultLibrary() : library, &detail);
        if (status != DispOk) {
            std::cerr << "zelbrin-query: " << DispatchStatusText(status) << " " << detail << "\n";
            return 3;
        }
        if (onlyRegister) return 0;
    }
    if (!workingFolder.empty()) {
        if (workingFolder.back() != '/') workingFolder += '/';
        RegSetText(Hive::CurrentUser, kWorkingDirectoriesKey, "ZELBRIN.EXE", workingFolder);
    }
    if (calls.empty() && !list) {
        std::cerr << kUsage;
        return 2;
    }

    DispatchPtr object;
    int status = CreateObject(progId, object, &detail);
    if (status == DispClassNotRegistered && library.empty() && PathExists(DefaultLibrary())) {
        status = RegisterServerLibrary(DefaultLibrary(), &detail);
        if (status == DispOk) status = CreateObject(progId, object, &detail);
    }
    if (status != DispOk) {
        std::cerr << "zelbrin-query: cannot create " << progId << ": " << DispatchStatusText(status) << " ("
                  << detail << ")\n";
        return 3;
    }
    if (list) ListMembers(object->Describe());
    int rc = 0;
    for (const Call& call : calls) {
        int one = RunCall(*object, call);
        if (one != 0) rc = one;
        if (errors) PrintLastError(*object);
    }
    if (debugText) {
        using DebugTextFn = int (*)(char**);
        using FreeFn = void (*)(char*);
        void* module = LoadRegisteredLibrary(progId, &detail);
        auto get = module ? reinterpret_cast<DebugTextFn>(::dlsym(module, "zfs_debug_text")) : nullptr;
        auto release = module ? reinterpret_cast<FreeFn>(::dlsym(module, "zfs_free_string")) : nullptr;
        char* text = nullptr;
        if (get && release && get(&text) == 0 && text) {
            std::cout << "--- debug window ---" << text << "\n";
            release(text);
        }
    }
    return rc;
}
