#include "TestRegistry.h"

#include <QApplication>
#include <QTest>

#include <memory>
#include <utility>
#include <vector>

namespace pg::test {

namespace {
std::vector<std::pair<QByteArray, Factory>>& registry()
{
    static std::vector<std::pair<QByteArray, Factory>> tests;
    return tests;
}
} // namespace

int registerTest(const char* name, Factory factory)
{
    registry().emplace_back(name, std::move(factory));
    return int(registry().size());
}

} // namespace pg::test

// Runs every registered test class, or only the one named as the first argument
// (tst_shell TestLogin -v2 testThreeWrongNames).
int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("penggajian-test"));

    QByteArray only;
    std::vector<char*> args(argv, argv + argc);
    if (argc > 1 && argv[1][0] != '-') {
        only = argv[1];
        args.erase(args.begin() + 1);
    }

    int failures = 0;
    for (const auto& [name, factory] : pg::test::registry()) {
        if (!only.isEmpty() && name != only)
            continue;
        std::unique_ptr<QObject> test(factory());
        failures += QTest::qExec(test.get(), int(args.size()), args.data());
    }
    return failures == 0 ? 0 : 1;
}
