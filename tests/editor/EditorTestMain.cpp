// Runs the editor's Qt test classes: all of them, or the one named as the first argument
// (further arguments go to Qt Test).
#include "tests/editor/TestSupport.h"

#include <QApplication>
#include <QTest>

#include <cstring>
#include <map>
#include <memory>

namespace zbtest {
std::map<std::string, TestFactory>& Registry() {
    static std::map<std::string, TestFactory> registry;
    return registry;
}
} // namespace zbtest

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("EditorTest"));
    auto& registry = zbtest::Registry();
    int status = 0;
    if (argc > 1 && argv[1][0] != '-') {
        auto it = registry.find(argv[1]);
        if (it == registry.end()) {
            std::fprintf(stderr, "unknown test class %s\n", argv[1]);
            return 2;
        }
        std::unique_ptr<QObject> test(it->second());
        argv[1] = argv[0];
        return QTest::qExec(test.get(), argc - 1, argv + 1);
    }
    for (auto& [name, factory] : registry) {
        std::unique_ptr<QObject> test(factory());
        status |= QTest::qExec(test.get(), argc, argv);
    }
    return status;
}
