/*
 * Writes fixed payroll rows straight into the test's open database through the db table helpers,
 * and reads them back for the tests to compare. addOrganisation has to come before addEmployee,
 * because the employee row points at the office, grade, position and department BAG001 that it
 * inserts. salary() and stagedLine() only build rows; stage() writes a line into the staging
 * table, and stagedNips reads those lines back. rowsOf takes each table as sorted text, so a
 * snapshot taken before and one taken after compare equal whatever order the rows come back in.
 * The THR wrappers turn a posting's refusal into a thrown db::Refused.
 */
#include "PayrollFixture.h"

#include "db/CopyTables.h"
#include "db/Database.h"
#include "db/Employees.h"
#include "db/Engine.h"
#include "db/Organisation.h"
#include "db/Schema.h"
#include "db/Sql.h"
#include "db/Table.h"
#include "payroll/ThrPosting.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace pg::test::payroll {

void addOrganisation()
{
    db::kantor::insert({QLatin1String(Kantor), NamaKantor, u"JL. MERDEKA 1"_s});
    db::bagian::insert({u"BAG001"_s, u"KEUANGAN"_s});
    db::golongan::insert({u"2A"_s, 2500000});
    db::jabatan::insert({u"JAB001"_s, u"KASIR"_s, u"KEUANGAN"_s, 450000, 150000});
}

void addEmployee(const Employee& e)
{
    db::Pegawai row;
    row.nip = e.nip;
    row.namaPegawai = e.nama;
    row.tglLahir = QDate(1990, 5, 1);
    row.tempatLahir = u"SOLO"_s;
    row.alamat = u"JL. MAWAR 1"_s;
    row.jk = u"Wanita"_s;
    row.agama = u"Islam"_s;
    row.status = u"Kawin"_s;
    row.statusPegawai = e.status;
    row.pendidikan = u"S1"_s;
    row.tglKerja = e.tglKerja;
    row.gajiPokok = e.gajiPokok;
    row.tunjangan = e.tunjangan;
    row.transport = e.transport;
    row.idGolongan = e.idGolongan;
    row.idJabatan = e.idJabatan;
    row.idBagian = u"BAG001"_s;
    row.idKantor = QLatin1String(Kantor);
    db::pegawai::table().insert(row);
}

void addLoan(db::JenisPinjaman jenis, const QString& kode, const QString& nip, qint64 amount, int tenor, qint64 balance)
{
    // The instalment is kept as a double: 2000000 over 5 gives 400000.0 and 900000 over 3 gives
    // 300000.0, and an amount that does not divide evenly keeps its fraction. The loan date and
    // month are always December 2023.
    db::loans::table(jenis).insert({kode, nip, QDate(2023, 12, 5), u"Desember"_s, u"2023"_s, amount, tenor,
        double(amount) / double(tenor), balance, u"KEPERLUAN KELUARGA"_s});
}

void addAdvance(const QString& nip, const QString& periode, const QString& tahun, qint64 amount)
{
    // The advance is dated 10 January of the year parsed from tahun, whatever month periode names:
    // "Maret", "2024" gives 2024-01-10.
    db::kasbon::table().insert({nip, QDate(tahun.toInt(), 1, 10), periode, tahun, amount});
}

qint64 balanceOf(db::JenisPinjaman jenis, const QString& kode)
{
    const std::optional<db::Pinjaman> loan = db::loans::table(jenis).find({kode});
    // -1 stands for a missing loan, so a test can tell a paid-off balance of 0 from a row that is
    // not there.
    return loan ? loan->sisa : -1;
}

qint64 advanceOf(const QString& nip, const QString& periode, const QString& tahun)
{
    const std::optional<db::Kasbon> row = db::kasbon::table().find({nip, periode, tahun});
    // As with loans, -1 means no advance row exists for that NIP, month and year.
    return row ? row->jmlKasbon : -1;
}

int countOf(const QString& table)
{
    // The table name goes through db::quoted before it is placed in the SQL; -1 is returned when
    // the query yields no row.
    QSqlQuery query = db::exec(u"SELECT COUNT(*) FROM %1"_s.arg(db::quoted(table)));
    return query.next() ? query.value(0).toInt() : -1;
}

db::Gaji salary(
    const QString& nip, const QString& periode, const QString& tahun, qint64 pinjaman, qint64 kendaraan, qint64 kasbon)
{
    db::Gaji row;
    row.nip = nip;
    // The date is fixed at 2024-06-20 whatever periode and tahun are given; the staged line below
    // uses 2024-06-25.
    row.tglGaji = QDate(2024, 6, 20);
    row.periode = periode;
    row.tahun = tahun;
    row.kantor = NamaKantor;
    row.gajiPokok = 3000000;
    row.tunjangan = 500000;
    row.transport = 200000;
    row.pinjaman = pinjaman;
    row.potonganKendaraan = kendaraan;
    row.kasbon = kasbon;
    return row;
}

db::Gaji stagedLine(const QString& nip, const QString& periode, const QString& tahun)
{
    db::Gaji line;
    line.nip = nip;
    line.tglGaji = QDate(2024, 6, 25);
    line.periode = periode;
    line.tahun = tahun;
    line.kantor = NamaKantor;
    line.gajiPokok = 3000000;
    line.tunjangan = 500000;
    line.transport = 200000;
    line.insentif = 100000;
    line.iuranKoperasi = 50000;
    return line;
}

void stage(const db::Gaji& line)
{
    db::gajiTemp::insert(line);
}

QStringList stagedNips(const QString& periode, const QString& tahun)
{
    QStringList nips;
    for (const db::Gaji& line :
        db::gajiTemp::table().where(u"Periode = ? AND Tahun = ?"_s, {periode, tahun}, {u"NIP"_s}))
        nips.append(line.nip);
    return nips;
}

QList<QVariantList> debtRows()
{
    return rowsOf({u"Gaji"_s, u"Pinjaman"_s, u"Kendaraan"_s, u"Kasbon"_s, u"Pot_Pinjaman"_s, u"Pot_Kendaraan"_s,
        u"Pot_Kasbon"_s});
}

QList<QVariantList> rowsOf(const QStringList& tables)
{
    QList<QVariantList> rows;
    for (const QString& table : tables) {
        QList<QVariantList> ofTable;
        // Each value is turned into text and the row is led by its table's name, so rows from any
        // table and of any column type compare as plain strings.
        db::select(u"SELECT * FROM %1"_s.arg(db::quoted(table)), {}, [&ofTable, &table](const QSqlQuery& query) {
            QVariantList row{table};
            const int columns = query.record().count();
            for (int i = 0; i < columns; ++i)
                row.append(query.value(i).toString());
            ofTable.append(row);
        });
        // Rows are sorted column by column as text, and a row that is a prefix of another sorts
        // first. Numbers compare as text, so "100" sorts before "20".
        std::sort(ofTable.begin(), ofTable.end(), [](const QVariantList& a, const QVariantList& b) {
            for (qsizetype i = 0; i < std::min(a.size(), b.size()); ++i) {
                const QString x = a[i].toString();
                const QString y = b[i].toString();
                if (x != y)
                    return x < y;
            }
            return a.size() < b.size();
        });
        rows += ofTable;
    }
    return rows;
}

QString copyCompanyToServer(const QString& file, const db::ConnectionSettings& server)
{
    // Any database left from an earlier run is dropped first. The new one is created through the
    // "postgres" maintenance database, because the target does not exist yet and cannot be
    // connected to.
    db::dropServerDatabase(server);
    db::ConnectionSettings maintenance = server;
    maintenance.database = QStringLiteral("postgres");
    db::onServerDatabase(maintenance, [&server](const QSqlDatabase& db) {
        db::execOn(db, db::engine::Engine::postgres().createDatabase(server.database));
    });
    const QString name = QStringLiteral("generated company");
    QString failure;
    {
        QSqlDatabase source = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        source.setDatabaseName(file);
        if (source.open()) {
            db::onServerDatabase(server, [&source, &failure](const QSqlDatabase& target) {
                const db::transfer::CopyResult copied
                    = db::transfer::copyTables(source, target, db::schema::tables(), db::schema::create);
                // failure stays empty only when copyTables reports Copied; otherwise it holds the
                // reason and the detail joined by a space, or the SQLite open error.
                if (copied.outcome != db::transfer::CopyResult::Outcome::Copied)
                    failure = copied.reason + u' ' + copied.detail;
            });
            source.close();
        } else {
            failure = source.lastError().text();
        }
    }
    QSqlDatabase::removeDatabase(name);
    return failure;
}

namespace {

void refuseOn(const pg::payroll::ThrDecision& decision, const db::Thr& row)
{
    if (decision.refused)
        throw db::Refused(pg::payroll::thrRefusalText(*decision.refused, row));
}

} // namespace

void saveThr(const db::Thr& row)
{
    // The row's own thr is passed as the amount, so the saved amount is the one typed into the
    // row; Write makes the posting write rather than only check.
    refuseOn(pg::payroll::newThr(row, row.thr, PostingStep::Write), row);
}

void editThr(const db::Thr& row)
{
    refuseOn(pg::payroll::editThr(row, row.thr, PostingStep::Write), row);
}

void deleteThr(const QString& nip, const QString& tahun)
{
    // Only nip and tahun are set, and this row is used only for the refusal text.
    db::Thr row;
    row.nip = nip;
    row.tahun = tahun;
    refuseOn(pg::payroll::deleteThr(nip, tahun, PostingStep::Write), row);
}

} // namespace pg::test::payroll
