#pragma once

#include <QDate>
#include <QString>

// The company of the password-slip tests: three salaries of March 2024 at Bandung, one at Bogor,
// and this year's THR of two employees at Bandung. Dewi has her birth date and KTP NIK, Budi no
// birth date, and Rina her birth date with the NIK only in her tax data.
namespace pg::test::slips {

inline const QDate Today(2024, 3, 25);
inline const QString Maret = QStringLiteral("Maret");
inline const QString Tahun = QStringLiteral("2024");
inline const QString Bandung = QStringLiteral("CABANG BANDUNG");
inline const QString Bogor = QStringLiteral("CABANG BOGOR");

inline const QString Dewi = QStringLiteral("03150007");
inline const QString Budi = QStringLiteral("03150008");
inline const QString Rina = QStringLiteral("03150009");
inline const QString Agus = QStringLiteral("04160001");

// Each salary: 4.350.000 in, 1.370.000 out, 2.980.000 net.
void company();

} // namespace pg::test::slips
