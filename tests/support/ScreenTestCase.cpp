#include "ScreenTestCase.h"

#include <QTest>

namespace pg::test {

void ScreenTestCase::startTest()
{
    m_data = std::make_unique<TempDataDir>();
    m_dialogs = std::make_unique<ScriptedDialogs>();
}

void ScreenTestCase::endTest()
{
    const int unscripted = m_dialogs->unscripted;
    m_dialogs.reset();
    m_data.reset();
    QCOMPARE(unscripted, 0);
}

void ScreenTestCase::verifyLastBox(const QString& text, Icon icon, const QString& title, Buttons buttons) const
{
    QVERIFY(!m_dialogs->shown.isEmpty());
    const ShownBox& box = m_dialogs->last();
    QCOMPARE(box.kind, ShownBox::Message);
    QCOMPARE(box.text, text);
    QCOMPARE(box.icon, icon);
    QCOMPARE(box.buttons, buttons);
    QCOMPARE(box.title, title);
}

} // namespace pg::test
