#include "TestRegistry.h"

#include "screens/Application.h"
#include "screens/RecordScreen.h"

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
    pg::screens::Application app(argc, argv);
    app.setApplicationName(QStringLiteral("penggajian-test"));
    // A screen whose .ui file lacks a control its settings need fails every test that builds it.
    pg::screens::RecordScreen::setStrictChecks(true);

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
