// What the screens need of the main window, and the screens registered by form name.

#pragma once

#include <QString>

#include <functional>

class QMdiArea;
class QWidget;

namespace pg::frame {

// What the screens need of the main window, implemented by it: its status-bar panels and the
// area the child windows live in. The main window installs itself while it is open, so the
// screens never know its class.
class MainFrame
{
public:
    virtual ~MainFrame() = default;

    virtual QWidget* window() = 0;
    virtual QMdiArea* mdiArea() const = 0;
    // Status-bar panels 1 (free text) .. 7 (user name).
    virtual void setPanel(int panel, const QString& text) = 0;
    virtual QString panel(int panel) const = 0;
    // The user logged in, empty while logged out.
    virtual QString userName() const = 0;
    // The data under the logged-in user was replaced (a restored database, whose users may differ):
    // every window closes and the user logs in again, without a question. Done after the caller
    // has returned to the event loop, as the caller is one of the windows that close.
    virtual void endSession() { }

    // The open main window, or nullptr.
    static MainFrame* current();
    // The main window installs itself when it is built and removes itself (nullptr) when it goes.
    static void install(MainFrame* frame);
};

// The main window, or nullptr while none is open.
QWidget* mainWindow();
QMdiArea* mdiArea();

// Status-bar panels 1 .. 7; does nothing without a main window.
void setPanel(int panel, const QString& text);
QString panel(int panel);
// Panel 1 and panel 2 together, as most screens write them.
void setStatus(const QString& panel1, const QString& panel2);
// The user logged in, empty without a main window or while logged out.
QString currentUser();
// MainFrame::endSession of the open main window; nothing without one.
void endSession();

// Opens the screen with that object name as a child window of the main window, created by
// `create` when it is not open yet; an open one is brought forward instead. Returns the screen,
// or nullptr without a main window.
QWidget* openChild(const QString& objectName, const std::function<QWidget*()>& create);

// The screens of the subsystems register under their form name ("FrmKantor"); the main
// window's menu opens them through openScreen, and an entry whose screen is not registered
// opens nothing.
using ScreenFactory = std::function<QWidget*()>;
void registerScreen(const QString& formName, ScreenFactory create);
bool hasScreen(const QString& formName);
// Opens the registered screen as a child window (openChild); nullptr when none is registered.
QWidget* openScreen(const QString& formName);
// Builds the registered screen without placing it anywhere, for a screen that runs as a modal
// window of its own (also before any main window exists); the caller owns it. nullptr when none
// is registered.
QWidget* createScreen(const QString& formName);

} // namespace pg::frame
