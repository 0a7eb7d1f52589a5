#pragma once

#include "ScriptedDialogs.h"
#include "TempDataDir.h"
#include "db/Users.h"
#include "screens/ScreenRoutines.h"
#include "shell/Aplikasi.h"
#include "shell/FrmUtama.h"
#include "shell/frmSecurity.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

namespace pg::test {

// The program from the login window on: a fresh data directory, scripted dialogs and the
// controller whose end is watched rather than carried out.
struct Program
{
    TempDataDir dir;
    ScriptedDialogs dialogs;
    Aplikasi app;
    QSignalSpy ended{&app, &Aplikasi::finished};

    explicit Program(TempDataDir::Content content = TempDataDir::WithDatabase)
        : dir(content)
    { }

    ~Program()
    {
        // Windows left open would outlive the data directory.
        app.end(KodeKeluar::Selesai);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    frmSecurity* login()
    {
        app.showLogin();
        return app.loginWindow();
    }

    // The exit status asked for, or -1 while the program runs.
    int exitCode() const { return ended.isEmpty() ? -1 : ended.constFirst().constFirst().toInt(); }
};

inline QLineEdit* box(QWidget* window, const char* name)
{
    return window->findChild<QLineEdit*>(QLatin1String(name));
}

// Types into the box (replacing what is selected) and presses Enter.
inline void typeEnter(QWidget* window, const char* name, const QString& text)
{
    QLineEdit* edit = box(window, name);
    QTest::keyClicks(edit, text);
    QTest::keyClick(edit, Qt::Key_Return);
}

inline void enterName(frmSecurity* login, const QString& name)
{
    typeEnter(login, "txtNama", name);
}

inline void enterPassword(frmSecurity* login, const QString& password)
{
    typeEnter(login, "txtPassword", password);
}

inline QAction* action(QWidget* window, const char* name)
{
    return window->findChild<QAction*>(QLatin1String(name));
}

// Fires the window's timer of that name once, as if its interval had just passed.
inline void fireTimer(QObject* window, const char* name)
{
    auto* timer = window->findChild<QTimer*>(QLatin1String(name));
    QVERIFY2(timer, name);
    QVERIFY(QMetaObject::invokeMethod(timer, "timeout"));
}

// Logs in as that user, who is added first.
inline FrmUtama* loginAs(Program& program, const QString& name, const QString& password, const QString& level)
{
    db::login::insert(name, password, level);
    frmSecurity* login = program.login();
    enterName(login, name);
    enterPassword(login, password);
    return FrmUtama::current();
}

} // namespace pg::test
