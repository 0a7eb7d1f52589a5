// A hook through which one subsystem opens another's screen about an employee, by his NIP.

#pragma once

#include "screens/MainFrame.h"

#include <QString>

#include <functional>

class QWidget;

namespace pg::frame {

// A screen about one employee that the screens of other subsystems open with his NIP (the
// employee screen's "Kartu Gaji" opens the reports' card): registered like any screen, with how
// an open one is shown another employee. openEmployeeScreen opens it (or brings the open one
// forward) and shows it the NIP; nullptr when none is registered or no main window is open.
using ShowEmployee = std::function<void(QWidget* screen, const QString& nip)>;
void registerEmployeeScreen(const QString& formName, ScreenFactory create, ShowEmployee show);
QWidget* openEmployeeScreen(const QString& formName, const QString& nip);

} // namespace pg::frame
