#include "ScreenUnderTest.h"

#include <QApplication>

namespace pg::test {

ScreenUnderTest::ScreenUnderTest(QWidget* screen)
    : m_screen(screen)
{
    m_screen->show();
    // Focus moves only inside the active window.
    QApplication::setActiveWindow(m_screen);
    if (!QTest::qWaitForWindowActive(m_screen))
        qWarning("screen not active");
}

ScreenUnderTest::~ScreenUnderTest()
{
    delete m_screen;
}

int ScreenUnderTest::listRows() const
{
    return get<QAbstractItemView>("ListView1")->model()->rowCount();
}

QString ScreenUnderTest::listCell(int row, int column) const
{
    const QAbstractItemModel* model = get<QAbstractItemView>("ListView1")->model();
    return model->index(row, column).data().toString();
}

void ScreenUnderTest::click(const char* name) const
{
    QTest::mouseClick(button(name), Qt::LeftButton);
}

void ScreenUnderTest::type(const char* name, const QString& text) const
{
    QTest::keyClicks(get(name), text);
}

void ScreenUnderTest::enter(const char* name) const
{
    QTest::keyClick(get(name), Qt::Key_Return);
}

QString ScreenUnderTest::text(const char* name) const
{
    QWidget* box = get(name);
    if (auto* edit = qobject_cast<QLineEdit*>(box))
        return edit->text();
    if (auto* plain = qobject_cast<QPlainTextEdit*>(box))
        return plain->toPlainText();
    if (auto* combo = qobject_cast<QComboBox*>(box))
        return combo->currentText();
    if (auto* button = qobject_cast<QPushButton*>(box))
        return button->text();
    qFatal("%s has no text", name);
}

} // namespace pg::test
