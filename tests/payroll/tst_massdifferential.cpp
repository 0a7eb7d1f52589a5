#include "MassCompany.h"
#include "PayrollFixture.h"
#include "ScreenTestCase.h"
#include "ScreenUnderTest.h"
#include "TempDataDir.h"
#include "TestRegistry.h"

#include "core/AppPaths.h"
#include "core/Clock.h"
#include "db/Database.h"
#include "db/Sql.h"
#include "payroll/FrmGaji.h"
#include "payroll/MassRun.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QScopeGuard>
#include <QTemporaryDir>

using namespace pg;
using namespace pg::test;
using namespace pg::test::payroll;
using namespace Qt::StringLiterals;

namespace {

const QString Periode = u"Juni"_s;
const QString Tahun = u"2024"_s;
// A third of them owe a loan, a vehicle loan and an advance.
constexpr int Lines = 45;

// The salary fields of the single screen in the order of its Enter chain, with the line's
// amount each one takes when the user types the sheet's figures in.
struct Field
{
    const char* name;
    qint64 db::Gaji::*amount;
};
const Field Chain[] = {{"txtGajiPokok", &db::Gaji::gajiPokok}, {"txtTunjangan", &db::Gaji::tunjangan},
    {"txtTransport", &db::Gaji::transport}, {"txtInsentif", &db::Gaji::insentif}, {"txtBonus", &db::Gaji::bonus},
    {"txtMasukLain", &db::Gaji::masukLain}, {"txtIuranKoperasi", &db::Gaji::iuranKoperasi},
    {"txtPotKoperasi", &db::Gaji::potonganKoperasi}, {"txtJPK", &db::Gaji::jpk}, {"txtPotPinjaman", nullptr},
    {"txtKasbon", nullptr}, {"txtPotKendaraan", nullptr}, {"txtAbsensi", &db::Gaji::absensi},
    {"txtKeluarLain", &db::Gaji::keluarLain}};

const QStringList Tables{u"Gaji"_s, u"Pinjaman"_s, u"Kendaraan"_s, u"Kasbon"_s, u"Pot_Pinjaman"_s, u"Pot_Kendaraan"_s,
    u"Pot_Kasbon"_s, u"Pegawai"_s};

// The company generated in `file` becomes the test's database: the file itself, or on a server
// its tables and rows copied into the test's database, made anew.
void useCompany(const QString& file)
{
    db::closeConnection();
    if (!onServer()) {
        QFile::remove(AppPaths::databaseFile());
        QVERIFY(QFile::copy(file, AppPaths::databaseFile()));
        return;
    }
    const QString failure = copyCompanyToServer(file, db::chosenDatabase());
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
}

} // namespace

// The same office paid twice from the same company: once by the mass run from lines whose loan
// and vehicle cells are 0, once employee by employee on the single salary screen with the sheet's
// other figures typed in. Every salary, balance, instalment row and advance comes out the same.
class TestMassDifferential : public ScreenTestCase
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        startTest();
        Clock::setFixed(QDateTime(QDate(2024, 6, 20), QTime(9, 0)));
    }
    void cleanup()
    {
        Clock::reset();
        endTest();
    }

    void massRunAndSingleScreenAgree()
    {
        // The generated company in place of the empty database.
        QTemporaryDir generated;
        const QString company = QDir(generated.path()).filePath(AppPaths::DatabaseFileName);
        const QString kantor = bench::generateMassCompany(company, Lines, 5).kantor;
        useCompany(company);
        if (QTest::currentTestFailed())
            return;
        db::BukaKoneksi();
        // The instalments are left to the loans; some lines leave a base amount to the employee.
        db::exec(u"UPDATE Gaji_temp SET Pinjaman = 0, PotonganKendaraan = 0"_s);
        db::exec(u"UPDATE Gaji_temp SET Tunjangan = 0 WHERE CAST(SUBSTR(NIP, 8) AS INTEGER) % 2 = 0"_s);
        const QList<db::Gaji> lines = db::gajiTemp::listOfOffice(Periode, Tahun, kantor);
        QCOMPARE(lines.size(), Lines);
        QSqlQuery owing = db::exec(u"SELECT COUNT(*) FROM Gaji_temp t WHERE EXISTS (SELECT 1 FROM Pinjaman p "
                                   "WHERE p.NIP = t.NIP AND p.Sisa_Pinjaman > 0) AND EXISTS (SELECT 1 FROM Kendaraan k "
                                   "WHERE k.NIP = t.NIP AND k.Sisa_Kendaraan > 0)"_s);
        QVERIFY(owing.next() && owing.value(0).toInt() >= Lines / 3);
        db::closeConnection();

        // The same company a second time for the single screen: a copy of the file, or of the
        // server database, dropped at the end.
        QTemporaryDir single;
        const db::ConnectionSettings massServer = db::chosenDatabase();
        db::ConnectionSettings singleServer = massServer;
        if (onServer()) {
            singleServer.database = massServer.database + u"_satu"_s;
            db::copyServerDatabase(singleServer, massServer.database);
        } else {
            QVERIFY(QFile::copy(AppPaths::databaseFile(), QDir(single.path()).filePath(AppPaths::DatabaseFileName)));
        }
        const auto dropSingle = qScopeGuard([&] {
            if (!onServer())
                return;
            db::closeConnection();
            db::chooseDatabase(massServer);
            db::dropServerDatabase(singleServer);
        });

        // The mass run.
        db::BukaKoneksi();
        pg::payroll::MassRun run(Periode, Tahun, kantor, Clock::today());
        while (!run.atEnd())
            run.next();
        QCOMPARE(run.counts().saved, Lines);
        const QList<QVariantList> mass = rowsOf(Tables);
        db::closeConnection();

        // The single screen, one employee after another.
        if (onServer())
            db::chooseDatabase(singleServer);
        else
            AppPaths::setDataDir(single.path());
        db::BukaKoneksi();
        {
            ScreenUnderTest s(new pg::payroll::FrmGaji);
            for (const db::Gaji& line : lines) {
                s.get<QComboBox>("cmbNIP")->setEditText(line.nip);
                s.enter("cmbNIP");
                QVERIFY2(s.get("txtGajiPokok")->hasFocus(), qPrintable(line.nip));
                for (const Field& field : Chain) {
                    // An amount the sheet leaves at 0 is the employee's own on both sides.
                    if (field.amount && line.*field.amount != 0)
                        s.type(field.name, QString::number(line.*field.amount));
                    s.enter(field.name);
                }
                QVERIFY2(s.button("cmdSimpan")->hasFocus(), qPrintable(line.nip));
                m_dialogs->answer(u"Apakah Slip akan dicetak?"_s, Answer::No);
                s.click("cmdSimpan");
                const QStringList texts = m_dialogs->texts();
                QVERIFY2(texts.size() >= 2 && texts.at(texts.size() - 2).endsWith(u"berhasil disimpan.."_s),
                    qPrintable(texts.join(u" | "_s)));
            }
        }
        const QList<QVariantList> singly = rowsOf(Tables);
        db::closeConnection();
        QCOMPARE(singly.size(), mass.size());
        for (qsizetype i = 0; i < mass.size(); ++i)
            QCOMPARE(singly.at(i), mass.at(i));
    }
};

PG_TEST(TestMassDifferential)
#include "tst_massdifferential.moc"
