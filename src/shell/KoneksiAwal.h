#pragma once

#include <QString>

#include <optional>

namespace pg {

// Opens the shared connection at start-up (BukaKoneksi) and makes sure the program can save to
// it: a file that can only be read would open without a word and refuse every save later.
// On failure the connection is left closed and the reason comes back as a sentence for
// standard error; nothing comes back when the database is ready.
std::optional<QString> bukaKoneksiAwal();

} // namespace pg

class QWidget;

namespace pg {

// The message of a database that could not be opened (start-up, login). Where the program has
// its "Setting Database" window, the box offers to open it, so that the clerk can put right the
// setting that keeps the program from its database.
void pesanKoneksiGagal(QWidget* parent);

} // namespace pg
