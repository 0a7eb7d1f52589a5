// Registers the import screens under the form names the main menu opens.

#pragma once

namespace pg::importer {

// Registers the import screens under the form names the main menu opens.
void registerScreens();

} // namespace pg::importer
