#pragma once

#include <QString>

#include <functional>

class QMdiArea;
class QWidget;

namespace pg {

// What the screens need of the main window: its status-bar panels and the child windows.
// Screens call these without knowing the main window class.
namespace shell {

// The main window, or nullptr while none is open.
QWidget* mainWindow();
QMdiArea* mdiArea();

// Status-bar panels 1 (free text) .. 7 (user name); does nothing without a main window.
void setPanel(int panel, const QString& text);
QString panel(int panel);
// Panel 1 and panel 2 together, as most screens write them.
void setStatus(const QString& panel1, const QString& panel2);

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

} // namespace shell
} // namespace pg
