// Application::notify: an uncaught database failure logged and shown, the program going on.

#include "screens/Application.h"

#include "db/DbError.h"
#include "screens/DialogService.h"
#include "screens/KeyRules.h"
#include "screens/QtTexts.h"
#include "screens/RecordScreen.h"

#include <QLoggingCategory>
#include <QTimer>

namespace pg::screens {

namespace {

Q_LOGGING_CATEGORY(lcApplication, "penggajian.app")

} // namespace

Application::Application(int& argc, char** argv)
    : QApplication(argc, argv)
{
    installTranslator(new QtTexts(this));
    keys::typeDatesWithSeparators(this);
}

bool Application::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const db::DbError& e) {
        reportUncaught(e.text());
    }
    return false;
}

void Application::reportUncaught(const QString& what)
{
    qCCritical(lcApplication).noquote() << "database failure no screen handled:" << what;
    // One box at a time, shown once the event that failed has unwound.
    if (m_reporting)
        return;
    m_reporting = true;
    QTimer::singleShot(0, this, [this] {
        const Box box = connectionFailed();
        dialogs().message(activeWindow(), box.text, box.icon, Buttons::Ok, box.title);
        m_reporting = false;
    });
}

} // namespace pg::screens
