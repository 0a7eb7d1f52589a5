// Opening the database at start-up, a server password typed when asked, and its failure message.

#pragma once

#include <QString>

#include <optional>

class QWidget;

namespace pg {

// Opens the shared connection at start-up (BukaKoneksi) and makes sure the program can save to
// it: a file that can only be read would open without a word and refuse every save later.
// A server that asks for a password PostgreSQL's own files do not give (or refuses the one they
// give) has the clerk type it, in a box over `parent` that hides it, as often as the clerk tries;
// the password then serves the rest of the session and is written nowhere.
// On failure the connection is left closed and the reason comes back as a sentence for
// standard error, in Indonesian; nothing comes back when the database is ready.
std::optional<QString> bukaKoneksiAwal(QWidget* parent = nullptr);

// The message of a database that could not be opened (start-up, login), with the reason when one
// is given. Where the program has its "Setting Database" window, the box offers to open it, so
// that the clerk can put right the setting that keeps the program from its database. True when
// the clerk saved a setting there, which the caller may try at once.
bool pesanKoneksiGagal(QWidget* parent, const QString& sebab = {});

} // namespace pg
