// The program's exit statuses, one for each way it can end.

#pragma once

namespace pg {

// The program's exit status, one for each way it can end, so that a script starting it can
// tell a normal end from a refusal.
enum class KodeKeluar : int
{
    Selesai = 0, // Exit, or the login window closed by the user
    KoneksiGagal = 2, // the database could not be opened
    NamaSalah = 3, // three unknown user names
    PasswordSalah = 4, // three wrong passwords
    LevelDitolak = 5, // the user's level is neither "Menejer" nor "User"
    TanggalDitolak = 6, // the date-format question was cancelled
    SudahBerjalan = 7, // another copy runs on the same data directory
};

} // namespace pg
