// The sample company: offices, employees with NIPs and tax data, loans and advances, BPJS settings.

#include "db/DemoData.h"

#include "core/Clock.h"
#include "core/Format.h"
#include "db/Schema.h"
#include "db/Pengaturan.h"
#include "db/Sql.h"

#include <QDate>
#include <QHash>

using namespace Qt::StringLiterals;

namespace pg::db {

namespace {

// A row of the sample company, its values for the table's first columns in the catalogue's order.
void insertRow(const QSqlDatabase& db, const QString& table, const QVariantList& values)
{
    // Names the table's first values.size() columns from schema::columnsOf, so the values must
    // follow the catalogue's column order and any later columns go unnamed in the insert. For
    // example, a Bagian row with two values fills only the first two columns.
    insertInto(db, table, schema::columnsOf(table).mid(0, values.size()), values);
}

// An office of the sample company. Its id is written to Kantor and is what each Employee's office
// field refers to.
struct Office
{
    QString id;
    QString name;
    QString address;
    QString city; // where its slips and tax statements are signed
    QString areaCode; // province and city of an identity card number issued there
    QString street; // where the employees of the office live
};

// A row of Jabatan. department is a department name from Departments, which departmentId turns
// into its BAG id. allowance and transport are whole rupiah amounts.
struct Position
{
    QString id;
    QString name;
    QString department;
    qint64 allowance;
    qint64 transport;
};

// A sample employee. grade must be an id in Grades, position an id in Positions and office an id
// in Offices. The lookups do not fail on an unknown id: they fall back to the first office or
// position, or to a base salary of 0.
struct Employee
{
    QString name;
    QString gender;
    QString birthPlace;
    QDate birthDate;
    QString religion;
    QString maritalStatus;
    QString status;
    QString education;
    QDate hired;
    QString grade;
    QString position;
    QString office;
};

// The index of each office becomes the place code of its NITKU in writeOrganisation, so the head
// office must stay first to get 000000.
const QList<Office> Offices = {
    {u"KTR001"_s, u"KANTOR PUSAT JAKARTA"_s, u"JL. JEND. SUDIRMAN KAV. 52-53\nJAKARTA SELATAN 12190"_s, u"JAKARTA"_s,
        u"3174"_s, u"JL. TEBET RAYA"_s},
    {u"KTR002"_s, u"CABANG BANDUNG"_s, u"JL. ASIA AFRIKA NO. 118\nBANDUNG 40112"_s, u"BANDUNG"_s, u"3273"_s,
        u"JL. BUAH BATU"_s},
    {u"KTR003"_s, u"CABANG SURABAYA"_s, u"JL. BASUKI RAHMAT NO. 87\nSURABAYA 60271"_s, u"SURABAYA"_s, u"3578"_s,
        u"JL. RUNGKUT INDUSTRI"_s},
    {u"KTR004"_s, u"CABANG MEDAN"_s, u"JL. GATOT SUBROTO NO. 210\nMEDAN 20112"_s, u"MEDAN"_s, u"1275"_s,
        u"JL. SISINGAMANGARAJA"_s},
};

// The department ids come from each name's place in this list, so reordering it changes every BAG
// id.
const QStringList Departments = {u"KEUANGAN"_s, u"PERSONALIA"_s, u"PEMASARAN"_s, u"PRODUKSI"_s, u"GUDANG"_s};

// A grade id and its base salary. baseSalaryOf reads the salary here for each employee's grade.
const QList<QPair<QString, qint64>> Grades = {
    {u"1A"_s, 2500000},
    {u"1B"_s, 2800000},
    {u"2A"_s, 3200000},
    {u"2B"_s, 3600000},
    {u"3A"_s, 4500000},
    {u"3B"_s, 5500000},
};

// Each department here must be a name in Departments. A name not in that list gets index -1 and so
// becomes BAG000.
const QList<Position> Positions = {
    {u"JAB001"_s, u"MANAJER KEUANGAN"_s, u"KEUANGAN"_s, 2500000, 750000},
    {u"JAB002"_s, u"STAF AKUNTANSI"_s, u"KEUANGAN"_s, 500000, 400000},
    {u"JAB003"_s, u"KASIR"_s, u"KEUANGAN"_s, 400000, 400000},
    {u"JAB004"_s, u"MANAJER PERSONALIA"_s, u"PERSONALIA"_s, 2500000, 750000},
    {u"JAB005"_s, u"STAF PERSONALIA"_s, u"PERSONALIA"_s, 500000, 400000},
    {u"JAB006"_s, u"KEPALA PEMASARAN"_s, u"PEMASARAN"_s, 2000000, 1000000},
    {u"JAB007"_s, u"SALES"_s, u"PEMASARAN"_s, 300000, 600000},
    {u"JAB008"_s, u"KEPALA PRODUKSI"_s, u"PRODUKSI"_s, 2000000, 600000},
    {u"JAB009"_s, u"OPERATOR PRODUKSI"_s, u"PRODUKSI"_s, 250000, 350000},
    {u"JAB010"_s, u"KEPALA GUDANG"_s, u"GUDANG"_s, 1500000, 500000},
    {u"JAB011"_s, u"STAF GUDANG"_s, u"GUDANG"_s, 250000, 350000},
};

// In order of hiring, so that the running numbers of the NIPs rise with the hire dates.
const QList<Employee> Employees = {
    {u"BUDI SANTOSO"_s, u"Pria"_s, u"JAKARTA"_s, {1972, 3, 14}, u"Islam"_s, u"Kawin"_s, u"Tetap"_s, u"S1"_s,
        {2008, 2, 1}, u"3B"_s, u"JAB001"_s, u"KTR001"_s},
    {u"SRI WAHYUNI"_s, u"Wanita"_s, u"SOLO"_s, {1975, 8, 22}, u"Islam"_s, u"Kawin"_s, u"Tetap"_s, u"S1"_s, {2008, 7, 1},
        u"3B"_s, u"JAB004"_s, u"KTR001"_s},
    {u"YOHANES SIMANJUNTAK"_s, u"Pria"_s, u"MEDAN"_s, {1974, 11, 5}, u"Kristen"_s, u"Kawin"_s, u"Tetap"_s, u"S1"_s,
        {2009, 4, 1}, u"3A"_s, u"JAB006"_s, u"KTR004"_s},
    {u"I GEDE SUARDANA"_s, u"Pria"_s, u"DENPASAR"_s, {1977, 6, 30}, u"Hindu"_s, u"Kawin"_s, u"Tetap"_s, u"D3"_s,
        {2010, 1, 4}, u"3A"_s, u"JAB008"_s, u"KTR003"_s},
    {u"DEWI LESTARI"_s, u"Wanita"_s, u"BANDUNG"_s, {1980, 2, 17}, u"Islam"_s, u"Kawin"_s, u"Tetap"_s, u"S1"_s,
        {2010, 9, 1}, u"2B"_s, u"JAB002"_s, u"KTR002"_s},
    {u"AGUS SETIAWAN"_s, u"Pria"_s, u"BOGOR"_s, {1979, 12, 1}, u"Islam"_s, u"Kawin"_s, u"Tetap"_s, u"SMA/Sederajat"_s,
        {2011, 3, 1}, u"2B"_s, u"JAB010"_s, u"KTR001"_s},
    {u"MARIA MAGDALENA"_s, u"Wanita"_s, u"KUPANG"_s, {1983, 5, 9}, u"Katholik"_s, u"Kawin"_s, u"Tetap"_s, u"S1"_s,
        {2012, 6, 4}, u"2B"_s, u"JAB005"_s, u"KTR001"_s},
    {u"HENDRA WIJAYA"_s, u"Pria"_s, u"PONTIANAK"_s, {1981, 10, 12}, u"Budha"_s, u"Kawin"_s, u"Tetap"_s, u"S1"_s,
        {2012, 11, 1}, u"3A"_s, u"JAB006"_s, u"KTR002"_s},
    {u"SITI NURHALIZA"_s, u"Wanita"_s, u"SURABAYA"_s, {1985, 1, 25}, u"Islam"_s, u"Kawin"_s, u"Tetap"_s, u"D3"_s,
        {2013, 2, 1}, u"2A"_s, u"JAB003"_s, u"KTR003"_s},
    {u"RUDI HARTONO"_s, u"Pria"_s, u"SEMARANG"_s, {1984, 7, 19}, u"Islam"_s, u"Duda"_s, u"Tetap"_s, u"SMA/Sederajat"_s,
        {2013, 8, 5}, u"2A"_s, u"JAB009"_s, u"KTR003"_s},
    {u"LIM SIOE LAN"_s, u"Wanita"_s, u"SEMARANG"_s, {1986, 4, 3}, u"Konghucu"_s, u"Kawin"_s, u"Tetap"_s, u"S1"_s,
        {2014, 3, 3}, u"2B"_s, u"JAB002"_s, u"KTR001"_s},
    {u"AHMAD FAUZI"_s, u"Pria"_s, u"PALEMBANG"_s, {1987, 9, 8}, u"Islam"_s, u"Kawin"_s, u"Tetap"_s, u"SMA/Sederajat"_s,
        {2014, 10, 1}, u"1B"_s, u"JAB007"_s, u"KTR004"_s},
    {u"RATNA SARI"_s, u"Wanita"_s, u"YOGYAKARTA"_s, {1988, 12, 20}, u"Islam"_s, u"Janda"_s, u"Tetap"_s, u"D3"_s,
        {2015, 5, 4}, u"2A"_s, u"JAB005"_s, u"KTR002"_s},
    {u"BAMBANG SUPRIYADI"_s, u"Pria"_s, u"MALANG"_s, {1982, 3, 27}, u"Islam"_s, u"Kawin"_s, u"Tetap"_s,
        u"SMA/Sederajat"_s, {2015, 9, 1}, u"2B"_s, u"JAB010"_s, u"KTR003"_s},
    {u"FRANSISKA TAMPUBOLON"_s, u"Wanita"_s, u"PEMATANGSIANTAR"_s, {1989, 8, 11}, u"Kristen"_s, u"Kawin"_s, u"Tetap"_s,
        u"S1"_s, {2016, 1, 4}, u"2A"_s, u"JAB002"_s, u"KTR004"_s},
    {u"DEDI KURNIAWAN"_s, u"Pria"_s, u"CIREBON"_s, {1990, 6, 2}, u"Islam"_s, u"Kawin"_s, u"Tetap"_s, u"SMA/Sederajat"_s,
        {2016, 7, 1}, u"1B"_s, u"JAB009"_s, u"KTR002"_s},
    {u"NI KADEK AYU WULANDARI"_s, u"Wanita"_s, u"SINGARAJA"_s, {1991, 11, 15}, u"Hindu"_s, u"Tdk Kawin"_s, u"Tetap"_s,
        u"D3"_s, {2017, 2, 1}, u"1B"_s, u"JAB003"_s, u"KTR001"_s},
    {u"EKO PRASETYO"_s, u"Pria"_s, u"MADIUN"_s, {1990, 1, 30}, u"Islam"_s, u"Kawin"_s, u"Tetap"_s, u"SMA/Sederajat"_s,
        {2017, 10, 2}, u"1B"_s, u"JAB011"_s, u"KTR003"_s},
    {u"YULIANA KUSUMA"_s, u"Wanita"_s, u"JAKARTA"_s, {1992, 4, 18}, u"Katholik"_s, u"Tdk Kawin"_s, u"Tetap"_s, u"S1"_s,
        {2018, 4, 2}, u"2A"_s, u"JAB007"_s, u"KTR001"_s},
    {u"MUHAMMAD RIZKI"_s, u"Pria"_s, u"BANDA ACEH"_s, {1993, 7, 7}, u"Islam"_s, u"Kawin"_s, u"Keluar"_s, u"D3"_s,
        {2018, 11, 1}, u"1B"_s, u"JAB007"_s, u"KTR004"_s},
    {u"INDAH PERMATASARI"_s, u"Wanita"_s, u"BANDUNG"_s, {1994, 2, 28}, u"Islam"_s, u"Tdk Kawin"_s, u"Kontrak"_s,
        u"S1"_s, {2019, 6, 3}, u"1B"_s, u"JAB005"_s, u"KTR002"_s},
    {u"TEGUH WIBOWO"_s, u"Pria"_s, u"KUDUS"_s, {1995, 10, 10}, u"Islam"_s, u"Tdk Kawin"_s, u"Kontrak"_s,
        u"SMA/Sederajat"_s, {2019, 12, 2}, u"1A"_s, u"JAB011"_s, u"KTR001"_s},
    {u"STEFANUS HALIM"_s, u"Pria"_s, u"SURABAYA"_s, {1994, 5, 21}, u"Kristen"_s, u"Kawin"_s, u"Tetap"_s, u"S1"_s,
        {2020, 8, 3}, u"2A"_s, u"JAB007"_s, u"KTR003"_s},
    {u"PUTRI RAMADHANI"_s, u"Wanita"_s, u"PADANG"_s, {1996, 3, 12}, u"Islam"_s, u"Tdk Kawin"_s, u"Kontrak"_s, u"D3"_s,
        {2021, 3, 1}, u"1A"_s, u"JAB003"_s, u"KTR004"_s},
    {u"ANDI MAULANA"_s, u"Pria"_s, u"MAKASSAR"_s, {1997, 8, 16}, u"Islam"_s, u"Tdk Kawin"_s, u"Kontrak"_s,
        u"SMA/Sederajat"_s, {2021, 9, 1}, u"1A"_s, u"JAB009"_s, u"KTR003"_s},
    {u"CHRISTINE WULAN"_s, u"Wanita"_s, u"MANADO"_s, {1998, 12, 24}, u"Kristen"_s, u"Tdk Kawin"_s, u"Training"_s,
        u"S1"_s, {2022, 7, 4}, u"1A"_s, u"JAB002"_s, u"KTR001"_s},
    {u"FAJAR NUGROHO"_s, u"Pria"_s, u"KLATEN"_s, {1999, 4, 4}, u"Islam"_s, u"Tdk Kawin"_s, u"Magang"_s,
        u"SMA/Sederajat"_s, {2023, 1, 2}, u"1A"_s, u"JAB011"_s, u"KTR002"_s},
    {u"NUR AINI"_s, u"Wanita"_s, u"PEKALONGAN"_s, {2000, 9, 19}, u"Islam"_s, u"Tdk Kawin"_s, u"Training"_s,
        u"SMA/Sederajat"_s, {2023, 6, 5}, u"1A"_s, u"JAB009"_s, u"KTR002"_s},
    {u"JOKO SUSILO"_s, u"Pria"_s, u"PURWOKERTO"_s, {1985, 11, 11}, u"Islam"_s, u"Kawin"_s, u"Freelance"_s,
        u"SMP/Sederajat"_s, {2023, 10, 2}, u"1A"_s, u"JAB011"_s, u"KTR004"_s},
    {u"MEGA SARASWATI"_s, u"Wanita"_s, u"DENPASAR"_s, {2001, 1, 8}, u"Hindu"_s, u"Tdk Kawin"_s, u"Training"_s, u"D3"_s,
        {2024, 2, 1}, u"1A"_s, u"JAB005"_s, u"KTR003"_s},
};

// Takes the 1-based position padded to three digits: PRODUKSI is at index 3, giving BAG004.
QString departmentId(const QString& name)
{
    return u"BAG%1"_s.arg(Departments.indexOf(name) + 1, 3, 10, QLatin1Char('0'));
}

// MMYYNNNN: month and year of hiring, then the running number shared by all months.
QString nipOf(int index)
{
    // The running number is the list index plus one, so the list's order of hiring is what makes
    // the numbers rise with the hire dates.
    const QDate hired = Employees.at(index).hired;
    // Index 0, hired 2008-02-01, gives "0208" followed by "0001", which is 02080001: eight
    // characters.
    return hired.toString(u"MMyy"_s) + u"%1"_s.arg(index + 1, 4, 10, QLatin1Char('0'));
}

// A 16-digit identity card number: province, city and district, birth date as DDMMYY (day + 40
// for women), then a serial.
QString identityNumber(const Employee& e, const Office& office, int index)
{
    // A woman born on the 22nd gets day 62; a man born on the 14th keeps 14.
    const int day = e.birthDate.day() + (e.gender == u"Wanita"_s ? 40 : 0);
    // The parts are 4 + 2 + 2 + 4 + 4 = 16 digits. Index 4 is a woman born 1980-02-17 at the
    // office with area code 3273, giving 3273 01 57 0280 0005.
    return office.areaCode + u"01"_s + u"%1"_s.arg(day, 2, 10, QLatin1Char('0')) + e.birthDate.toString(u"MMyy"_s)
        + u"%1"_s.arg(index + 1, 4, 10, QLatin1Char('0'));
}

// Two four-digit groups that step by 37 and by 53 per employee. Index 0 gives "0812 3100 5200" and
// index 2 gives "0812 3174 5306".
QString phoneNumber(int index)
{
    return u"0812 %1 %2"_s.arg(3100 + index * 37, 4, 10, QLatin1Char('0'))
        .arg(5200 + index * 53, 4, 10, QLatin1Char('0'));
}

// The first entry is the company's own bank; writeEmployees gives every other employee this one.
const QStringList Banks
    = {u"BANK CENTRAL NUSANTARA"_s, u"BANK RAKYAT NUSANTARA"_s, u"BANK MANDIRI SEJAHTERA"_s, u"BANK NEGARA PERSADA"_s};

// Ten digits, the first three the branch where the account was opened.
QString accountNumber(int index)
{
    // The branch is 106, 217, 328 or 439 by index % 4, followed by seven digits stepping by 7919.
    // Index 1 gives 217 and 4028919, which is 2174028919: digits only, as rekeningRefusal
    // requires.
    return u"%1%2"_s.arg(106 + (index % 4) * 111, 3, 10, QLatin1Char('0'))
        .arg(4021000 + index * 7919, 7, 10, QLatin1Char('0'));
}

// A linear search; an unknown id yields the first office, the head office, instead of failing.
const Office& officeOf(const QString& id)
{
    for (const Office& office : Offices) {
        if (office.id == id)
            return office;
    }
    return Offices.first();
}

// A linear search; an unknown id yields the first position.
const Position& positionOf(const QString& id)
{
    for (const Position& position : Positions) {
        if (position.id == id)
            return position;
    }
    return Positions.first();
}

// An unknown grade gives a base salary of 0.
qint64 baseSalaryOf(const QString& grade)
{
    for (const auto& [id, salary] : Grades) {
        if (id == grade)
            return salary;
    }
    return 0;
}

// The sample company's NPWP; each office's NITKU is it and the office's place code, 000000 for
// the head office.
const QString CompanyNpwp = u"0013245768091000"_s;

// Offices, departments, grades and positions are written before any employee, since employee rows
// carry their ids.
void writeOrganisation(const QSqlDatabase& db)
{
    for (qsizetype i = 0; i < Offices.size(); ++i) {
        const Office& office = Offices.at(i);
        // The NITKU is the company NPWP followed by the office index padded to six digits: index 0
        // gives …000000 and the third office gives …000002.
        execOn(db, u"INSERT INTO Kantor (IDKantor, NamaKantor, Alamat, Kota, Nitku) VALUES (?, ?, ?, ?, ?)"_s,
            {office.id, office.name, office.address, office.city,
                QString(CompanyNpwp + u"%1"_s.arg(int(i), 6, 10, QLatin1Char('0')))});
    }
    for (const QString& department : Departments)
        insertRow(db, u"Bagian"_s, {departmentId(department), department});
    for (const auto& [id, salary] : Grades)
        insertRow(db, u"Golongan"_s, {id, salary});
    // The department goes into Jabatan by its name, not by its BAG id.
    for (const Position& p : Positions)
        insertRow(db, u"Jabatan"_s, {p.id, p.name, p.department, p.allowance, p.transport});
}

void writeEmployees(const QSqlDatabase& db)
{
    // The loop index i is the same index that nipOf, identityNumber, phoneNumber and accountNumber
    // derive their numbers from, so every employee's numbers differ.
    for (int i = 0; i < Employees.size(); ++i) {
        const Employee& e = Employees.at(i);
        const Office& office = officeOf(e.office);
        const Position& position = positionOf(e.position);
        // The house number is 7 + 3i and the town is the last word of the office name. Index 1 at
        // KTR001 gives "JL. TEBET RAYA NO. 10, JAKARTA".
        const QString address = u"%1 NO. %2, %3"_s.arg(office.street).arg(7 + i * 3).arg(office.name.section(u' ', -1));
        // A new employee's allowances stay 0 until the first salary is saved. Most are paid into
        // the company's own bank; some brought the account they had.
        const QString bank = Banks.at(i % 5 == 4 ? 1 + (i / 5) % (Banks.size() - 1) : 0);
        // Bank: indexes 4, 9, 14, 19… (i % 5 == 4) take bank 1 + (i / 5) % 3, which is 1, 2, 3, 1,
        // …; every other index takes bank 0. The account holder's name is the employee's name, and
        // IDBagian comes from the position's department.
        execOn(db,
            u"INSERT INTO Pegawai (NIP, NamaPegawai, TglLahir, TempatLahir, Alamat, JK, Agama, Status, "
            "StatusPegawai, Pendidikan, TglKerja, GajiPokok, Tunjangan, Transport, IDGolongan, IDJabatan, IDBagian, "
            "IDKantor, NoTelp, NikKTP, Bank, NoRekening, NamaRekening) "
            "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"_s,
            {nipOf(i), e.name, Format::isoDate(e.birthDate), e.birthPlace, address, e.gender, e.religion,
                e.maritalStatus, e.status, e.education, Format::isoDate(e.hired), baseSalaryOf(e.grade), qint64(0),
                qint64(0), e.grade, position.id, departmentId(position.department), office.id, phoneNumber(i),
                identityNumber(e, office, i), bank, accountNumber(i), e.name});
    }
}

// The account the company pays from, at the first of the banks.
const RekeningDebet DebitAccount{u"0061234567"_s, u"PT. QLV"_s, u"QLVPAY01"_s};

// An unknown name yields index 0, the first employee, rather than an error.
int indexOfEmployee(const QString& name)
{
    for (int i = 0; i < Employees.size(); ++i) {
        if (Employees.at(i).name == name)
            return i;
    }
    return 0;
}

// A transfer, a resignation, loans and advances, dated around today so that payroll of the
// current month has something to deduct.
void writeHistory(const QSqlDatabase& db)
{
    const int transferred = indexOfEmployee(u"HENDRA WIJAYA"_s);
    // Mutasi_Peg's slot date column holds text, hence Format::textDate. The first slot is the date
    // and the new office's name.
    QVariantList transfer{nipOf(transferred), Format::textDate({2019, 1, 2}), officeOf(u"KTR002"_s).name};
    // Adds eight empty strings, a date and an office for each of slots 2 to 5, so the row has all
    // eleven values.
    for (int slot = 2; slot <= 5; ++slot)
        transfer << u""_s << u""_s;
    insertRow(db, u"Mutasi_Peg"_s, transfer);
    // The same transfer in the full record; what he had before it is not known.
    const Employee& moved = Employees.at(transferred);
    const Position& movedTo = positionOf(moved.position);
    // The values are NIP, sequence 1, the date, then old and new pairs of office id and name,
    // grade, position and department, then old and new base salary. Every "old" value is empty and
    // the old salary is null, while each "new" value is the employee's present data.
    insertRow(db, u"Riwayat_Mutasi"_s,
        {nipOf(transferred), 1, Format::isoDate({2019, 1, 2}), u""_s, u""_s, moved.office, officeOf(moved.office).name,
            u""_s, moved.grade, u""_s, movedTo.id, u""_s, departmentId(movedTo.department), QVariant(),
            baseSalaryOf(moved.grade)});

    const int left = indexOfEmployee(u"MUHAMMAD RIZKI"_s);
    // The Resign row matches the employee whose status in the list is "Keluar".
    insertRow(db, u"Resign"_s, {nipOf(left), Format::isoDate({2022, 12, 31}), u"MELANJUTKAN STUDI"_s});

    // The loans and advances are dated from Clock::today, so they fall inside the months payroll
    // is run for.
    const QDate today = Clock::today();
    struct Loan
    {
        QString table;
        QString code;
        QString employee;
        QDate date;
        qint64 amount;
        int tenor;
        QString reason;
    };
    // The table is Pinjaman or Kendaraan; both take the same values in the same order.
    const QList<Loan> loans = {
        {u"Pinjaman"_s, u"PJM-0001"_s, u"AGUS SETIAWAN"_s, today.addMonths(-2), 6000000, 12, u"BIAYA SEKOLAH ANAK"_s},
        {u"Pinjaman"_s, u"PJM-0002"_s, u"RATNA SARI"_s, today.addMonths(-1), 1000000, 3, u"BIAYA BEROBAT"_s},
        {u"Kendaraan"_s, u"KDR-0001"_s, u"AHMAD FAUZI"_s, today.addMonths(-3), 18000000, 24,
            u"SEPEDA MOTOR UNTUK KUNJUNGAN PELANGGAN"_s},
    };
    for (const Loan& loan : loans) {
        // The instalment keeps the fraction of the division; the balance starts at the amount.
        insertRow(db, loan.table,
            {loan.code, nipOf(indexOfEmployee(loan.employee)), Format::isoDate(loan.date), Format::periodeOf(loan.date),
                Format::tahunOf(loan.date), loan.amount, loan.tenor, double(loan.amount) / loan.tenor, loan.amount,
                loan.reason});
    }

    const QList<QPair<QString, qint64>> advances = {
        {u"DEDI KURNIAWAN"_s, 500000},
        {u"EKO PRASETYO"_s, 750000},
        {u"TEGUH WIBOWO"_s, 250000},
    };
    // Each advance is dated today, so it falls in the current period.
    for (const auto& [name, amount] : advances) {
        insertRow(db, u"Kasbon"_s,
            {nipOf(indexOfEmployee(name)), Format::isoDate(today), Format::periodeOf(today), Format::tahunOf(today),
                amount});
    }
}

} // namespace

// The company computes BPJS and PPh 21 (risk class 1), and every employee has his tax data: a
// PTKP status by marital status (the married with 0 to 2 dependants), his identity card's NIK
// and membership numbers, enrolled in every programme; so that a salary saved shows the
// statutory amounts and every tax and BPJS output can be tried at once.
void writeStatutory(const QSqlDatabase& db)
{
    // Turns on automatic tax and BPJS, sets JKK risk class 1 and stores the employer's NPWP, all
    // as text values of Pengaturan.
    for (const auto& [key, value] : {std::pair{u"PajakBpjsOtomatis"_s, u"1"_s}, std::pair{u"KelasRisikoJKK"_s, u"1"_s},
             std::pair{u"NpwpPemberiKerja"_s, CompanyNpwp}})
        execOn(db, u"INSERT INTO Pengaturan (Kunci, Nilai) VALUES (?, ?)"_s, {key, value});
    for (int i = 0; i < Employees.size(); ++i) {
        const Employee& e = Employees.at(i);
        // A married employee gets K/ with index % 3 dependants: index 0 gives K/0, 1 gives K/1, 2
        // gives K/2 and 3 gives K/0 again. Every other marital status, including Duda and Janda,
        // gives TK/0.
        const QString ptkp = e.maritalStatus == u"Kawin"_s ? u"K/%1"_s.arg(i % 3) : u"TK/0"_s;
        // The NPWP is left empty, and the NIK is the same number written to Pegawai.NikKTP. For
        // index 0 the BPJS numbers are 0001402270100 and 24015100300. The last three flags enrol
        // the employee in BPJS Kesehatan, JHT and JP.
        execOn(db,
            u"INSERT INTO Pegawai_Pajak (NIP, StatusPTKP, NPWP, NIK, NoBPJSKesehatan, NoBPJSKetenagakerjaan, "
            "BPJSKesehatan, JHT, JP) VALUES (?, ?, ?, ?, ?, ?, 1, 1, 1)"_s,
            {nipOf(i), ptkp, QString(), identityNumber(e, officeOf(e.office), i),
                u"000%1"_s.arg(1'402'270'100 + i * 7, 10, 10, QLatin1Char('0')),
                u"2401%1"_s.arg(5'100'300 + i * 11, 7, 10, QLatin1Char('0'))});
    }
}

// Organisation comes first, employees next, and history and tax data last, since those rows name
// NIPs and the employees name the organisation's ids. The function opens no transaction of its
// own.
void writeDemoData(const QSqlDatabase& db)
{
    writeOrganisation(db);
    writeEmployees(db);
    writeHistory(db);
    writeStatutory(db);
    pengaturan::tulisRekeningDebet(db, DebitAccount);
}

} // namespace pg::db
