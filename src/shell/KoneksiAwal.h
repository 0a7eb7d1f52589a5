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
