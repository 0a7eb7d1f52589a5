#pragma once

#include <QObject>

#include <functional>

// Test classes register themselves so that one executable per folder runs them all:
//
//     class TestFormat : public QObject { Q_OBJECT ... };
//     PG_TEST(TestFormat)
//     #include "tst_format.moc"
namespace pg::test {

using Factory = std::function<QObject*()>;
int registerTest(const char* name, Factory factory);

} // namespace pg::test

#define PG_TEST(Class)                                                                                                 \
    namespace {                                                                                                        \
    const int registered##Class = pg::test::registerTest(#Class, [] { return new Class; });                           \
    }
