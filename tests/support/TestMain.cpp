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

    // QtTest installs its handler of fatal signals on every qExec and does not take the first one
    // off again: a crash or abort in any class after the first then re-enters the handler without
    // end, printing "Received signal" until the disk or memory is full. Only the first class runs
    // with it; the later ones die at once and the runner reports the signal.
    std::vector<char*> laterArgs = args;
    static char noCrashHandler[] = "-nocrashhandler";
    laterArgs.insert(laterArgs.begin() + 1, noCrashHandler);

    int failures = 0;
    bool first = true;
    for (const auto& [name, factory] : pg::test::registry()) {
        if (!only.isEmpty() && name != only)
            continue;
        std::vector<char*>& classArgs = first ? args : laterArgs;
        first = false;
        std::unique_ptr<QObject> test(factory());
        try {
            failures += QTest::qExec(test.get(), int(classArgs.size()), classArgs.data());
        } catch (...) {
            // QtTest has reported the exception that left a test function as that function's
            // failure and ended the class; it passes the exception on, which would end the whole
            // run with an abort. The other classes still run.
            ++failures;
        }
    }
    return failures == 0 ? 0 : 1;
}
