#pragma once

#include <QtGlobal>

#include <array>

namespace pg {

// The fourteen amounts of one month's salary in whole rupiah: six of income, then eight
// deductions, in the order of the salary tables' columns. The salary computation, the salary
// rows and the printed slip all hold them in this one shape, so they pass from one to the other
// whole.
struct SalaryAmounts
{
    // Income.
    qint64 gajiPokok = 0;
    qint64 tunjangan = 0;
    qint64 transport = 0;
    qint64 insentif = 0;
    qint64 bonus = 0;
    qint64 masukLain = 0;
    // Deductions.
    qint64 iuranKoperasi = 0;
    qint64 potonganKoperasi = 0;
    qint64 jpk = 0;
    qint64 pinjaman = 0;
    qint64 kasbon = 0;
    qint64 potonganKendaraan = 0;
    qint64 absensi = 0;
    qint64 keluarLain = 0;

    static constexpr int Count = 14;

    // The amounts in column order, for a screen's fourteen fields.
    std::array<qint64, Count> values() const
    {
        return {gajiPokok, tunjangan, transport, insentif, bonus, masukLain, iuranKoperasi, potonganKoperasi, jpk,
            pinjaman, kasbon, potonganKendaraan, absensi, keluarLain};
    }
    static SalaryAmounts fromValues(const std::array<qint64, Count>& v)
    {
        return {v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8], v[9], v[10], v[11], v[12], v[13]};
    }
    // Only the amounts of `other` (a salary row, a slip), whatever else it holds.
    const SalaryAmounts& amounts() const { return *this; }
    void setAmounts(const SalaryAmounts& other) { *this = other; }

    friend bool operator==(const SalaryAmounts&, const SalaryAmounts&) = default;
};

} // namespace pg
