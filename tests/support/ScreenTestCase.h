#pragma once

#include "ScriptedDialogs.h"
#include "TempDataDir.h"

#include <QObject>
#include <QString>

#include <memory>

namespace pg::test {

// What every test of a screen starts from: a fresh data directory with an empty
// database and scripted dialogs for each test function. A test fails when a screen showed a box
// that the test did not answer.
class ScreenTestCase : public QObject
{
    Q_OBJECT

protected:
    // For test classes with an init() or cleanup() of their own, which hides these slots.
    void startTest();
    void endTest();

    // The last box shown was this message with these buttons.
    void verifyLastBox(const QString& text, Icon icon, const QString& title = QStringLiteral("Informasi System"),
        Buttons buttons = Buttons::Ok) const;

    std::unique_ptr<TempDataDir> m_data;
    std::unique_ptr<ScriptedDialogs> m_dialogs;

private Q_SLOTS:
    void init() { startTest(); }
    void cleanup() { endTest(); }
};

} // namespace pg::test
