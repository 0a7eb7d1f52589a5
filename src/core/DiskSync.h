#pragma once

#include <QString>

namespace pg::disk {

// Forces what was written to a file, or the names in a folder, to the disk, so that a file
// reported as written survives a power cut or a stick pulled out right after. False when the
// file cannot be opened or the disk refuses.
bool sync(const QString& path);

} // namespace pg::disk
