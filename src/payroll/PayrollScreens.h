// Registers the payroll screens under the form names the main menu opens.

#pragma once

namespace pg::payroll {

// Registers the payroll screens under the form names the main menu opens.
void registerScreens();

} // namespace pg::payroll
