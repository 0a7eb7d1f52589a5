#pragma once

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

namespace pg::test {

// A screen shown as a window of its own for one test, driven through its controls by name.
class ScreenUnderTest
{
public:
    explicit ScreenUnderTest(QWidget* screen);
    ~ScreenUnderTest();

    QWidget* widget() const { return m_screen; }
    bool isOpen() const { return m_screen && m_screen->isVisible(); }

    template <typename T = QWidget> T* get(const char* name) const
    {
        T* child = m_screen->findChild<T*>(QLatin1String(name));
        if (!child)
            qFatal("no control %s", name);
        return child;
    }
    QPushButton* button(const char* name) const { return get<QPushButton>(name); }
    QTreeWidget* list() const { return get<QTreeWidget>("ListView1"); }
    // ListView1 whether it keeps items (QTreeWidget) or shows a model: its rows and the text of
    // a cell as the list shows it.
    int listRows() const;
    QString listCell(int row, int column) const;

    void click(const char* name) const;
    // Types into the box as a user would: keys the box refuses are dropped.
    void type(const char* name, const QString& text) const;
    void enter(const char* name) const;
    void typeEnter(const char* name, const QString& text) const
    {
        type(name, text);
        enter(name);
    }
    // Text of a line edit, text box of several lines or list.
    QString text(const char* name) const;
    bool enabled(const char* name) const { return get(name)->isEnabled(); }

private:
    QPointer<QWidget> m_screen;
};

} // namespace pg::test
