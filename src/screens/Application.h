// The program's application object, which shows a database failure no screen caught.

#pragma once

#include <QApplication>

namespace pg::screens {

// The program's application object. A database failure that no screen caught (a statement
// thrown out of a slot) would otherwise unwind through Qt's event loop and end the program; here
// it is logged and shown as the connection-failure message, and the program goes on.
class Application : public QApplication
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(Application)

public:
    Application(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;

private:
    void reportUncaught(const QString& what);

    bool m_reporting = false;
};

} // namespace pg::screens
