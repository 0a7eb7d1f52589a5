#include "Scenarios.h"
#include "SqliteConnection.h"
#include "SqliteStatement.h"
#include "StatutoryBench.h"

#include "reports/CoretaxExport.h"

#include <QDir>
#include <QSaveFile>
#include <QXmlStreamWriter>

#include <stdexcept>

using namespace Qt::StringLiterals;

namespace pg::bench {

namespace {

const char* const Npwp = "0013245768091000";

QDate lastMonth()
{
    return CompanyOptions().today.addMonths(-1);
}

void expectLines(qsizetype lines, int salaries)
{
    if (lines < salaries)
        throw std::runtime_error("BPMP: " + std::to_string(lines) + " lines for " + std::to_string(salaries));
}

// The month's records as the baseline reads them, with who each employee is and his office's NITKU.
constexpr const char* Select
    = "SELECT s.Bruto, s.TarifTER, s.StatusPTKP, t.NIK, j.Jabatan, k.Nitku FROM Gaji_Statutory s "
      "JOIN Gaji g ON g.NIP = s.NIP AND g.Periode = s.Periode AND g.Tahun = s.Tahun "
      "LEFT JOIN Pegawai_Pajak t ON t.NIP = s.NIP LEFT JOIN Pegawai p ON p.NIP = s.NIP "
      "LEFT JOIN Jabatan j ON j.IDJabatan = p.IDJabatan LEFT JOIN Kantor k ON k.NamaKantor = s.Kantor "
      "WHERE s.Periode = ? AND s.Tahun = ? AND s.BulanTerakhir = 0 ORDER BY s.Kantor, s.NIP";

} // namespace

// The month's BPMP of every office as Coretax imports it: the statutory records of a month of
// `salaries` salaries read, checked against the salaries and written as XML.
Scenario bpmpExport(int salaries)
{
    Scenario s;
    s.name = u"bpmp-export"_s;
    s.size = salaries;
    s.setup = [salaries](Context& context) {
        // One in twenty-five employees has left: enough employees for the salaries asked.
        company({.employees = salaries * 105 / 100, .salaryMonths = 1})(context);
        SqliteConnection connection(context.databaseFile);
        turnStatutoryOn(connection.handle());
        connection.run("BEGIN IMMEDIATE");
        SqliteStatement npwp(connection.handle(), "INSERT INTO Pengaturan (Kunci, Nilai) VALUES (?, ?)");
        npwp.run("NpwpPemberiKerja", Npwp);
        SqliteStatement nitku(
            connection.handle(), "UPDATE Kantor SET Nitku = ? || substr('000000' || CAST(rowid AS TEXT), -6)");
        nitku.run(Npwp);
        // Each salary's record as the posting would keep it: the month's TER on its gross, withheld
        // by the salary as well.
        SqliteStatement withheld(connection.handle(),
            "UPDATE Gaji SET BPJSTK = 0, PPh21Kembali = 0, PPh21 = (GajiPokok + Tunjangan + Transport) * 125 / 10000");
        withheld.run();
        SqliteStatement records(connection.handle(),
            "INSERT INTO Gaji_Statutory (NIP, Periode, Tahun, Kantor, StatusPTKP, KategoriTER, TarifTER, UpahIuran, "
            "Bruto, THR, KesehatanPekerja, JHTPekerja, JPPekerja, KesehatanPemberi, JHTPemberi, JPPemberi, JKKPemberi, "
            "JKMPemberi, PPh21, PPh21Kembali, BulanTerakhir, BrutoSetahun, BiayaJabatan, IuranPensiun, Neto, PTKP, "
            "PKP, "
            "PajakSetahun, DipotongSebelumnya) SELECT g.NIP, g.Periode, g.Tahun, g.Kantor, t.StatusPTKP, 'A', "
            "'0.0125', "
            "g.GajiPokok, g.GajiPokok + g.Tunjangan + g.Transport, 0, 0, 0, 0, 0, 0, 0, 0, 0, g.PPh21, 0, 0, 0, 0, 0, "
            "0, "
            "0, 0, 0, 0 FROM Gaji g JOIN Pegawai_Pajak t ON t.NIP = g.NIP WHERE g.Periode = ? AND g.Tahun = ?");
        records.run(periodeOf(lastMonth()), tahunOf(lastMonth()));
        connection.run("COMMIT");
        connection.run("PRAGMA wal_checkpoint(TRUNCATE)");
    };
    s.program = [salaries](Context& context) {
        const QList<reports::coretax::Bpmp> slips
            = reports::coretax::bpmp(periodeOf(lastMonth()), tahunOf(lastMonth()), std::nullopt);
        expectLines(slips.size(), salaries);
        QString error;
        if (!reports::coretax::tulis(QDir(context.dataDir).filePath(u"bpmp.xml"_s),
                reports::coretax::xmlBpmp(reports::coretax::npwpPemberiKerja(), slips), &error))
            throw std::runtime_error(error.toStdString());
    };
    s.baseline = [salaries](Context& context) {
        SqliteStatement select(context.raw, Select);
        select.bindAll(periodeOf(lastMonth()), tahunOf(lastMonth()));
        QByteArray bytes;
        QXmlStreamWriter xml(&bytes);
        xml.setAutoFormatting(true);
        xml.writeStartDocument();
        xml.writeStartElement(u"MmPayrollBulk"_s);
        xml.writeTextElement(u"TIN"_s, QString::fromLatin1(Npwp));
        xml.writeStartElement(u"ListOfMmPayroll"_s);
        qsizetype lines = 0;
        const QString month = QString::number(lastMonth().month());
        const QString year = QString::number(lastMonth().year());
        while (select.step()) {
            xml.writeStartElement(u"MmPayroll"_s);
            xml.writeTextElement(u"TaxPeriodMonth"_s, month);
            xml.writeTextElement(u"TaxPeriodYear"_s, year);
            xml.writeTextElement(u"CounterpartOpt"_s, u"Resident"_s);
            xml.writeEmptyElement(u"CounterpartPassport"_s);
            xml.writeTextElement(u"CounterpartTin"_s, select.text(3));
            xml.writeTextElement(u"StatusTaxExemption"_s, select.text(2));
            xml.writeTextElement(u"Position"_s, select.text(4));
            xml.writeTextElement(u"TaxCertificate"_s, u"N/A"_s);
            xml.writeTextElement(u"TaxObjectCode"_s, u"21-100-01"_s);
            xml.writeTextElement(u"Gross"_s, QString::number(select.integer(0)));
            xml.writeTextElement(u"Rate"_s, select.text(1));
            xml.writeTextElement(u"IDPlaceOfBusinessActivity"_s, select.text(5));
            xml.writeTextElement(u"WithholdingDate"_s, lastMonth().toString(Qt::ISODate));
            xml.writeEndElement();
            ++lines;
        }
        xml.writeEndDocument();
        expectLines(lines, salaries);
        QSaveFile file(QDir(context.dataDir).filePath(u"bpmp-baseline.xml"_s));
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
            throw std::runtime_error("the baseline's file cannot be written");
    };
    return s;
}

} // namespace pg::bench
