// The installed main frame, its status panels, child windows opened, the screen registry.

#include "screens/MainFrame.h"
#include "screens/EmployeeScreen.h"

#include <QHash>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QVariant>
#include <QWidget>

namespace pg::frame {

namespace {

// The form name a child window was opened under, kept on its frame so that a screen that
// names itself differently is still found again.
const char* const FormNameProperty = "pgFormName";

// The registry is a function-local static, so it exists on first use whenever a subsystem
// registers, whatever order the files' statics are built in. Registering a form name again
// replaces its factory.
QHash<QString, ScreenFactory>& screens()
{
    static QHash<QString, ScreenFactory> registered;
    return registered;
}

// Holds the show steps of the screens registered through registerEmployeeScreen, keyed by the same
// form names as the factories.
QHash<QString, ShowEmployee>& employeeScreens()
{
    static QHash<QString, ShowEmployee> registered;
    return registered;
}

// Returns a reference to the pointer, so install can overwrite it. It stays null until a main
// window installs itself.
MainFrame*& installed()
{
    static MainFrame* frame = nullptr;
    return frame;
}

} // namespace

MainFrame* MainFrame::current()
{
    return installed();
}

void MainFrame::install(MainFrame* frame)
{
    installed() = frame;
}

QWidget* mainWindow()
{
    MainFrame* main = MainFrame::current();
    return main ? main->window() : nullptr;
}

QMdiArea* mdiArea()
{
    MainFrame* main = MainFrame::current();
    return main ? main->mdiArea() : nullptr;
}

void setPanel(int panel, const QString& text)
{
    if (MainFrame* main = MainFrame::current())
        main->setPanel(panel, text);
}

QString panel(int panel)
{
    MainFrame* main = MainFrame::current();
    return main ? main->panel(panel) : QString();
}

void setStatus(const QString& panel1, const QString& panel2)
{
    setPanel(1, panel1);
    setPanel(2, panel2);
}

QString currentUser()
{
    MainFrame* main = MainFrame::current();
    return main ? main->userName() : QString();
}

void endSession()
{
    if (MainFrame* main = MainFrame::current())
        main->endSession();
}

QWidget* openChild(const QString& objectName, const std::function<QWidget*()>& create)
{
    QMdiArea* area = mdiArea();
    if (!area || !create)
        return nullptr;

    // The open window is found by the form name stored on its frame, not by the screen's object
    // name. A frame whose widget is already gone is passed over.
    for (QMdiSubWindow* sub : area->subWindowList()) {
        if (sub->property(FormNameProperty).toString() != objectName || !sub->widget())
            continue;
        if (sub->isMinimized())
            sub->showNormal();
        area->setActiveSubWindow(sub);
        sub->raise();
        return sub->widget();
    }

    QWidget* screen = create();
    if (!screen)
        return nullptr;
    // A screen that already carries an object name keeps it; only an unnamed one takes the form
    // name.
    if (screen->objectName().isEmpty())
        screen->setObjectName(objectName);
    // Both the screen and its frame are deleted on close, so the next openChild with that name
    // builds the screen afresh.
    screen->setAttribute(Qt::WA_DeleteOnClose);
    QMdiSubWindow* sub = area->addSubWindow(screen);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    sub->setProperty(FormNameProperty, objectName);
    // A screen that closes itself ("&Tutup") takes its frame along; an empty frame would stay.
    QObject::connect(screen, &QObject::destroyed, sub, &QMdiSubWindow::close);
    sub->show();
    area->setActiveSubWindow(sub);
    return screen;
}

void registerScreen(const QString& formName, ScreenFactory create)
{
    screens().insert(formName, std::move(create));
}

bool hasScreen(const QString& formName)
{
    const auto it = screens().constFind(formName);
    // A name registered with an empty factory counts as not registered.
    return it != screens().cend() && *it;
}

QWidget* openScreen(const QString& formName)
{
    if (!hasScreen(formName))
        return nullptr;
    // A copy: the factory may register further screens while it builds this one.
    const ScreenFactory create = screens().value(formName);
    return openChild(formName, create);
}

void registerEmployeeScreen(const QString& formName, ScreenFactory create, ShowEmployee show)
{
    registerScreen(formName, std::move(create));
    employeeScreens().insert(formName, std::move(show));
}

QWidget* openEmployeeScreen(const QString& formName, const QString& nip)
{
    // Only names with a show step open here; a name registered through registerScreen alone
    // returns nullptr. The step runs on a freshly built screen and on an already open one alike,
    // so an open screen moves to the given nip.
    const ShowEmployee show = employeeScreens().value(formName);
    if (!show)
        return nullptr;
    QWidget* screen = openScreen(formName);
    if (screen)
        show(screen, nip);
    return screen;
}

QWidget* createScreen(const QString& formName)
{
    // Unlike openScreen, there is no search for an open window and no child window: each call
    // builds a new screen.
    if (!hasScreen(formName))
        return nullptr;
    const ScreenFactory create = screens().value(formName);
    return create();
}

} // namespace pg::frame
