// The automation interface in-process: calls by id and by name, by-reference outputs, omitted
// optional arguments, argument errors, and the registration exports.
#include "ServerFixture.h"

#include "server/FeedSpeedDispatch.h"
#include "server/zelbrin32.h"

#include "platform/Automation.h"
#include "platform/SystemFolders.h"

using namespace zb;
using namespace zbtest;

// Two tables differ only by tool name and data. The fixture gets a class factory through
// DllGetClassObject using the class id and the factory interface name, creates an instance through
// it, and keeps that instance for the test.
class DispatchTest : public ServerTest {
protected:
    DispatchTest() {
        AddMaterialRow(db, 1, "1212");
        AddTable(1, 1, 11, "HSS", {0.25f, 0.5f}, {}, {90, 0.004f, 2, 80, 0.008f, 3});
        AddTable(1, 1, 11, "CARBIDE", {0.25f, 0.5f}, {}, {300, 0.004f, 2, 310, 0.008f, 3});
        Dispatch* raw = nullptr;
        FactoryPtr factory;
        void* f = nullptr;
        EXPECT_EQ(DllGetClassObject(kFeedSpeedClassId, kClassFactoryInterface, &f), DispOk);
        factory = FactoryPtr(static_cast<ClassFactory*>(f));
        EXPECT_EQ(factory->CreateInstance(&raw), DispOk);
        object_ = DispatchPtr(raw);
    }
    // Passes the arguments by reference, so output parameters written by the member can be read
    // back from args.
    int Call(const char* name, DispatchKind kind, std::vector<DispatchArg>& args, Variant& result) {
        return object_->InvokeByName(name, kind, args, result);
    }
    DispatchPtr object_;
};

// The empty tool name gets the CARBIDE table's row at 0.5, and the outputs are written back into
// arguments 5 to 7, with the float data widened to double.
TEST_F(DispatchTest, ByIdAndByNameWithOutputsWrittenBack) {
    std::vector<DispatchArg> args = {V(1), V(1), V(11), V(""), V(0.5), V(0), V(0), V(0)};
    Variant result;
    ASSERT_EQ(object_->Invoke(0x60030028, DispatchKind::Method, args, result), DispOk);
    EXPECT_TRUE(result.IsEmpty());
    EXPECT_EQ(args[5].value, Variant(310.0));
    EXPECT_EQ(args[6].value, Variant(double(0.008f)));
    EXPECT_EQ(args[7].value, Variant(3.0));

    std::vector<DispatchArg> byName = {V("1212")};
    // The member name is matched without regard to case, and the result is a 16-bit integer.
    ASSERT_EQ(Call("materialINDEX", DispatchKind::Method, byName, result), DispOk);
    EXPECT_EQ(result, Variant(std::int16_t(1)));
    EXPECT_EQ(byName[0].value, V("1212")); // by reference, unchanged

    // Optional outputs omitted or marked missing.
    std::vector<DispatchArg> all = {V(1), V(1), V(11), V("HSS"), V(0.5), V(0), V(0), V(0)};
    ASSERT_EQ(Call("GetSFData_All", DispatchKind::Method, all, result), DispOk);
    EXPECT_EQ(all[7].value, Variant(80.0));
    EXPECT_TRUE(all[8].missing);
    std::vector<DispatchArg> marked = {
        V(1), V(1), V(11), V("HSS"), V(0.5), V(0), V(0), V(0), DispatchArg::Missing(), V(0)};
    ASSERT_EQ(Call("GetSFData_All", DispatchKind::Method, marked, result), DispOk);
    EXPECT_EQ(marked[9].value, Variant(3.0));
}

// The cases cover an unknown name, a put on a get-only property, too few or too many arguments,
// Missing for a required argument, and text that converts neither to a Boolean nor to a number.
// "True" converts to a Boolean and succeeds.
TEST_F(DispatchTest, ArgumentErrors) {
    Variant result;
    struct Case {
        const char* name;
        DispatchKind kind;
        std::vector<DispatchArg> args;
        int status;
    } cases[] = {
        {"NoSuchMember", DispatchKind::Method, {}, DispUnknownName},
        {"DataPath", DispatchKind::PropertyPut, {V("x")}, DispMemberNotFound},
        {"OperationName", DispatchKind::Method, {}, DispBadArgCount},
        {"OperationName", DispatchKind::Method, {V(1), V(2)}, DispBadArgCount},
        {"OperationName", DispatchKind::Method, {DispatchArg::Missing()}, DispArgNotOptional},
        {"OperationColumnTitle", DispatchKind::Method, {V(9), V(1), V("perhaps")}, DispTypeMismatch},
        {"GetSFData_Drill",
         DispatchKind::Method,
         {V(1), V(1), V(11), V(""), V(0.5), V("x"), V(0), V(0)},
         DispTypeMismatch},
        {"OperationColumnTitle", DispatchKind::Method, {V(9), V(1), V("True")}, DispOk},
    };
    for (Case& c : cases)
        EXPECT_EQ(Call(c.name, c.kind, c.args, result), c.status) << c.name;
}

// Resolve ignores case. Its status tells a name that does not exist apart from a name that exists
// but not for the kind asked, such as a put on DataPath.
TEST(InterfaceResolve, NamesWithoutRegardToCaseAndTheStatusOfAMiss) {
    const InterfaceDesc& desc = FeedSpeedInterface();
    int status = -1;
    const MemberDesc* member = desc.Resolve("datapath", DispatchKind::PropertyGet, status);
    ASSERT_NE(member, nullptr);
    EXPECT_EQ(member->id, FeedSpeedId::DataPath);
    EXPECT_EQ(status, DispOk);
    EXPECT_EQ(desc.Resolve("DataPath", DispatchKind::PropertyPut, status), nullptr);
    EXPECT_EQ(status, DispMemberNotFound);
    EXPECT_EQ(desc.Resolve("NoSuchMember", DispatchKind::Method, status), nullptr);
    EXPECT_EQ(status, DispUnknownName);
}

// Puts LogFile and then LogMode through the interface; the log file then holds the LogMode line,
// and DataPath reads back as the library root.
TEST_F(DispatchTest, PropertiesGetAndPut) {
    Variant result;
    std::vector<DispatchArg> none, on = {V("True")}, file = {V(lib.Root().Path() + "a.log")};
    ASSERT_EQ(Call("LogFile", DispatchKind::PropertyPut, file, result), DispOk);
    ASSERT_EQ(Call("LogMode", DispatchKind::PropertyPut, on, result), DispOk);
    ASSERT_EQ(Call("LogMode", DispatchKind::PropertyGet, none, result), DispOk);
    EXPECT_EQ(result, Variant(true));
    ASSERT_EQ(Call("DataPath", DispatchKind::PropertyGet, none, result), DispOk);
    EXPECT_EQ(result, Variant(lib.Root().Path()));
    EXPECT_EQ(TempRoot::Read(lib.Root().Path() + "a.log"), "LogMode=True\r\n");
}

// Registration is checked through a ProgID given in a different case. The registered module path
// is the running test executable. After unregistering, the class is no longer found.
TEST_F(DispatchTest, RegistrationExports) {
    EXPECT_EQ(DllRegisterServer(), DispOk);
    auto r = FindRegisteredClass("qpxzelbrin.feedspeedclass");
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(r->classId, "{754FF97C-D023-41C6-8065-CAFE88B0EEEC}");
    EXPECT_EQ(r->libraryId, "{914FA9C4-ED45-4ED7-BB2A-3C9F6822F5D2}");
    EXPECT_EQ(r->threadingModel, "Apartment");
    EXPECT_EQ(r->modulePath, ExecutablePath()); // the module holding the server: this test here
    RegValue help;
    EXPECT_EQ(RegQueryValue(Hive::CurrentUser,
                            "Software\\Classes\\TypeLib\\{914FA9C4-ED45-4ED7-BB2A-3C9F6822F5D2}\\1.0", "",
                            help),
              RegOk);
    EXPECT_EQ(help.text, "QPX Feed/Speed Server");
    EXPECT_EQ(DllUnregisterServer(), DispOk);
    EXPECT_FALSE(FindRegisteredClass("QPXZelbrin.FeedSpeedClass").has_value());

    void* f = nullptr;
    // An unknown class id is refused. A known class id written in lower case without braces
    // passes, but the interface "Other" is refused and f stays null.
    EXPECT_EQ(DllGetClassObject("{00000000-0000-0000-0000-000000000000}", kClassFactoryInterface, &f),
              DispClassNotRegistered);
    EXPECT_EQ(DllGetClassObject("754ff97c-d023-41c6-8065-cafe88b0eeec", "Other", &f), DispNoInterface);
    EXPECT_EQ(f, nullptr);

    // DllCanUnloadNow answers 0 while any object lives and 1 once both the dispatch object and the
    // fixture's object are released.
    EXPECT_EQ(DllCanUnloadNow(), 0); // this fixture's object lives
    object_.reset();
    object.reset();
    EXPECT_EQ(DllCanUnloadNow(), 1);
}
