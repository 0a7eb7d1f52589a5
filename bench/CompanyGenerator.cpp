/*
 * Generates a synthetic payroll database from a seed. A fresh database file is created, then a
 * Writer draws employees, loans, vehicle loans, cash advances, past salaries and staged salary
 * lines and inserts them in one transaction. Every random value comes from one Random seeded by
 * the options, and the code fixes the order of the draws: people, then loans, then advances,
 * salaries and staged lines. People are kept in hiring order and referred to by index; loans and
 * the monthly deduction maps point back to those indexes, while salaries are written in NIP order.
 */
#include "CompanyGenerator.h"

#include "Random.h"
#include "SqliteConnection.h"
#include "SqliteStatement.h"

#include "db/Database.h"

#include <QHash>
#include <QList>
#include <QStringList>

#include <algorithm>
#include <array>
#include <numeric>
#include <optional>
#include <stdexcept>
#include <string>

using namespace Qt::StringLiterals;

namespace pg::bench {

namespace {

struct Office
{
    QString id;
    QString name;
    QString address;
    QString city; // closing the addresses of its employees
    QString areaCode; // province and city of an identity card issued there
    QStringList streets; // where its employees live
    int weight; // share of the staff
};

// Department indexes Departments and the grade bounds index Grades and go to rng.between.
// Allowance and transport are the monthly amounts written for the position and its holders, and
// weight is its share of the draws.
struct Position
{
    QString id;
    QString name;
    int department;
    qint64 allowance;
    qint64 transport;
    int weight;
    int lowestGrade;
    int highestGrade;
};

// The weights add up to 100 (25 + 10 + 12 + 9 + 8 + 7 + 6 + 8 + 7 + 8). Person, Transfer and the
// draws hold indexes into this list, not ids.
const QList<Office> Offices = {
    {u"KTR001"_s, u"KANTOR PUSAT JAKARTA"_s, u"JL. JEND. SUDIRMAN KAV. 52-53\nJAKARTA SELATAN 12190"_s, u"JAKARTA"_s,
        u"3174"_s, {u"JL. TEBET RAYA"_s, u"JL. KALIBATA TIMUR"_s, u"JL. PANCORAN BARAT"_s}, 25},
    {u"KTR002"_s, u"CABANG BANDUNG"_s, u"JL. ASIA AFRIKA NO. 118\nBANDUNG 40112"_s, u"BANDUNG"_s, u"3273"_s,
        {u"JL. BUAH BATU"_s, u"JL. SOEKARNO HATTA"_s, u"JL. ANTAPANI"_s}, 10},
    {u"KTR003"_s, u"CABANG SURABAYA"_s, u"JL. BASUKI RAHMAT NO. 87\nSURABAYA 60271"_s, u"SURABAYA"_s, u"3578"_s,
        {u"JL. RUNGKUT INDUSTRI"_s, u"JL. NGAGEL JAYA"_s, u"JL. KENJERAN"_s}, 12},
    {u"KTR004"_s, u"CABANG MEDAN"_s, u"JL. GATOT SUBROTO NO. 210\nMEDAN 20112"_s, u"MEDAN"_s, u"1275"_s,
        {u"JL. SISINGAMANGARAJA"_s, u"JL. KRAKATAU"_s, u"JL. ASKES"_s}, 9},
    {u"KTR005"_s, u"CABANG SEMARANG"_s, u"JL. PANDANARAN NO. 45\nSEMARANG 50241"_s, u"SEMARANG"_s, u"3374"_s,
        {u"JL. MAJAPAHIT"_s, u"JL. SETIABUDI"_s, u"JL. KALIGAWE"_s}, 8},
    {u"KTR006"_s, u"CABANG MAKASSAR"_s, u"JL. JEND. SUDIRMAN NO. 21\nMAKASSAR 90113"_s, u"MAKASSAR"_s, u"7371"_s,
        {u"JL. PERINTIS KEMERDEKAAN"_s, u"JL. URIP SUMOHARJO"_s, u"JL. VETERAN"_s}, 7},
    {u"KTR007"_s, u"CABANG DENPASAR"_s, u"JL. TEUKU UMAR NO. 160\nDENPASAR 80113"_s, u"DENPASAR"_s, u"5171"_s,
        {u"JL. GATOT SUBROTO TIMUR"_s, u"JL. IMAM BONJOL"_s, u"JL. SESETAN"_s}, 6},
    {u"KTR008"_s, u"CABANG PALEMBANG"_s, u"JL. JEND. SUDIRMAN NO. 595\nPALEMBANG 30129"_s, u"PALEMBANG"_s, u"1671"_s,
        {u"JL. DEMANG LEBAR DAUN"_s, u"JL. KOL. H. BURLIAN"_s, u"JL. PLAJU"_s}, 8},
    {u"KTR009"_s, u"CABANG BALIKPAPAN"_s, u"JL. JEND. SUDIRMAN NO. 33\nBALIKPAPAN 76114"_s, u"BALIKPAPAN"_s, u"6471"_s,
        {u"JL. MT HARYONO"_s, u"JL. SOEKARNO HATTA"_s, u"JL. MARSMA ISWAHYUDI"_s}, 7},
    {u"KTR010"_s, u"CABANG YOGYAKARTA"_s, u"JL. MALIOBORO NO. 56\nYOGYAKARTA 55271"_s, u"YOGYAKARTA"_s, u"3471"_s,
        {u"JL. KALIURANG"_s, u"JL. GODEAN"_s, u"JL. PARANGTRITIS"_s}, 8},
};

// A department's index gives its id through departmentId, BAG001 for KEUANGAN.
const QStringList Departments = {u"KEUANGAN"_s, u"PERSONALIA"_s, u"PEMASARAN"_s, u"PRODUKSI"_s, u"GUDANG"_s, u"UMUM"_s};

// Positions' grade bounds index this list, 0 for 1A to 7 for 4B, and an employee's base pay is the
// amount of the grade drawn.
const QList<QPair<QString, qint64>> Grades = {
    {u"1A"_s, 2500000},
    {u"1B"_s, 2800000},
    {u"2A"_s, 3200000},
    {u"2B"_s, 3600000},
    {u"3A"_s, 4500000},
    {u"3B"_s, 5500000},
    {u"4A"_s, 7000000},
    {u"4B"_s, 9000000},
};

// Many operators and sales staff, one head per department and office.
const QList<Position> Positions = {
    {u"JAB001"_s, u"MANAJER KEUANGAN"_s, 0, 2500000, 750000, 1, 6, 7},
    {u"JAB002"_s, u"STAF AKUNTANSI"_s, 0, 500000, 400000, 6, 1, 3},
    {u"JAB003"_s, u"KASIR"_s, 0, 400000, 400000, 4, 0, 2},
    {u"JAB004"_s, u"MANAJER PERSONALIA"_s, 1, 2500000, 750000, 1, 6, 7},
    {u"JAB005"_s, u"STAF PERSONALIA"_s, 1, 500000, 400000, 4, 1, 3},
    {u"JAB006"_s, u"KEPALA PEMASARAN"_s, 2, 2000000, 1000000, 1, 4, 6},
    {u"JAB007"_s, u"SALES"_s, 2, 300000, 600000, 14, 0, 2},
    {u"JAB008"_s, u"KEPALA PRODUKSI"_s, 3, 2000000, 600000, 1, 4, 6},
    {u"JAB009"_s, u"OPERATOR PRODUKSI"_s, 3, 250000, 350000, 30, 0, 1},
    {u"JAB010"_s, u"SUPERVISOR PRODUKSI"_s, 3, 1000000, 500000, 4, 3, 5},
    {u"JAB011"_s, u"KEPALA GUDANG"_s, 4, 1500000, 500000, 1, 4, 5},
    {u"JAB012"_s, u"STAF GUDANG"_s, 4, 250000, 350000, 10, 0, 1},
    {u"JAB013"_s, u"KEPALA UMUM"_s, 5, 1500000, 500000, 1, 4, 5},
    {u"JAB014"_s, u"STAF UMUM"_s, 5, 250000, 350000, 6, 0, 2},
    {u"JAB015"_s, u"PENGEMUDI"_s, 5, 200000, 300000, 4, 0, 0},
};

const QStringList MenFirstNames = {u"BUDI"_s, u"AGUS"_s, u"ANDI"_s, u"AHMAD"_s, u"MUHAMMAD"_s, u"RUDI"_s, u"HENDRA"_s,
    u"DEDI"_s, u"EKO"_s, u"JOKO"_s, u"BAMBANG"_s, u"TEGUH"_s, u"FAJAR"_s, u"RIZKI"_s, u"ARIF"_s, u"IWAN"_s, u"SLAMET"_s,
    u"HADI"_s, u"DONI"_s, u"IRFAN"_s, u"YUSUF"_s, u"RAHMAT"_s, u"WAHYU"_s, u"DIMAS"_s, u"GALIH"_s, u"FIRMAN"_s,
    u"HERU"_s, u"YOHANES"_s, u"STEFANUS"_s, u"ANTONIUS"_s, u"I GEDE"_s, u"I MADE"_s};
const QStringList WomenFirstNames = {u"SRI"_s, u"DEWI"_s, u"SITI"_s, u"RATNA"_s, u"INDAH"_s, u"PUTRI"_s, u"MEGA"_s,
    u"NUR"_s, u"MARIA"_s, u"YULIANA"_s, u"FITRI"_s, u"RINA"_s, u"ANI"_s, u"WULAN"_s, u"AYU"_s, u"DIAH"_s, u"NOVI"_s,
    u"RINI"_s, u"LINDA"_s, u"KARTIKA"_s, u"ANISA"_s, u"CHRISTINE"_s, u"NI KADEK"_s, u"NI LUH"_s};
const QStringList LastNames = {u"SANTOSO"_s, u"SETIAWAN"_s, u"LESTARI"_s, u"HARTONO"_s, u"WIJAYA"_s, u"PRASETYO"_s,
    u"KURNIAWAN"_s, u"NUGROHO"_s, u"SUSILO"_s, u"SAPUTRA"_s, u"HIDAYAT"_s, u"SIREGAR"_s, u"SIMANJUNTAK"_s,
    u"NASUTION"_s, u"HALIM"_s, u"GUNAWAN"_s, u"PURNOMO"_s, u"SUGIARTO"_s, u"HAKIM"_s, u"RAHMAWATI"_s, u"PERMATASARI"_s,
    u"MAULANA"_s, u"RAMADHAN"_s, u"FIRMANSYAH"_s, u"WIBOWO"_s, u"TAMPUBOLON"_s, u"PANGARIBUAN"_s, u"SUARDANA"_s,
    u"WULANDARI"_s, u"KUSUMA"_s, u"O'NEIL"_s};
const QStringList BirthPlaces = {u"JAKARTA"_s, u"BANDUNG"_s, u"SURABAYA"_s, u"MEDAN"_s, u"SEMARANG"_s, u"MAKASSAR"_s,
    u"DENPASAR"_s, u"PALEMBANG"_s, u"BALIKPAPAN"_s, u"YOGYAKARTA"_s, u"SOLO"_s, u"MALANG"_s, u"BOGOR"_s, u"CIREBON"_s,
    u"PADANG"_s, u"PEKANBARU"_s, u"MANADO"_s, u"PONTIANAK"_s, u"KUPANG"_s, u"MATARAM"_s, u"JAMBI"_s, u"KEDIRI"_s,
    u"MADIUN"_s, u"KUDUS"_s, u"PEMATANGSIANTAR"_s};

// Values with their shares, as the employee screen offers them.
const QStringList Religions
    = {u"Islam"_s, u"Kristen"_s, u"Katholik"_s, u"Hindu"_s, u"Budha"_s, u"Konghucu"_s, u"Lain-lain"_s};
// Parallel to Religions: rng.weighted returns an index into the weights that picks the value, so
// both lists keep the same length and order; each of these weight lists adds up to 100.
const QList<int> ReligionWeights = {80, 8, 4, 4, 2, 1, 1};
const QStringList EmploymentStatuses
    = {u"Tetap"_s, u"Kontrak"_s, u"Training"_s, u"Magang"_s, u"Freelance"_s, u"Non Job"_s};
const QList<int> EmploymentWeights = {72, 16, 5, 2, 4, 1};
const QStringList Educations
    = {u"S1"_s, u"D3"_s, u"D2"_s, u"D1"_s, u"SMA/Sederajat"_s, u"SMP/Sederajat"_s, u"SD/Sederajat"_s};
const QList<int> EducationWeights = {28, 14, 3, 3, 42, 8, 2};

// The trailing null string lets a leaver be written with no reason.
const QStringList LeaveReasons = {u"MENGUNDURKAN DIRI"_s, u"PINDAH KOTA"_s, u"MELANJUTKAN STUDI"_s, u"PENSIUN"_s,
    u"HABIS KONTRAK"_s, u"IKUT SUAMI"_s, QString()};
const QStringList LoanReasons = {u"BIAYA SEKOLAH ANAK"_s, u"BIAYA BEROBAT"_s, u"RENOVASI RUMAH"_s,
    u"BIAYA PERNIKAHAN"_s, u"KEPERLUAN KELUARGA"_s, u"BIAYA PERSALINAN"_s, u"UANG MUKA RUMAH"_s};
const QStringList VehicleReasons
    = {u"SEPEDA MOTOR"_s, u"SEPEDA MOTOR UNTUK KUNJUNGAN PELANGGAN"_s, u"MOBIL OPERASIONAL"_s, u"SEPEDA MOTOR DINAS"_s};

const QStringList MonthNames = {u"Januari"_s, u"Februari"_s, u"Maret"_s, u"April"_s, u"Mei"_s, u"Juni"_s, u"Juli"_s,
    u"Agustus"_s, u"September"_s, u"Oktober"_s, u"November"_s, u"Desember"_s};

// Salaries are processed on the 25th.
constexpr int PayDay = 25;

// Office indexes Offices; a person's transfers are sorted by date, which officeOn relies on.
struct Transfer
{
    QDate date;
    int office;
};

struct Person
{
    QString nip;
    QString name;
    QString gender;
    QDate born;
    QString birthPlace;
    QString religion;
    QString marital;
    QString status;
    QString education;
    QDate hired;
    QDate left; // invalid while employed
    QString leaveReason;
    int grade = 0;
    int position = 0;
    int hiredAt = 0; // office of hiring
    int office = 0; // office now, after the transfers
    QList<Transfer> transfers;
    QString address;
    QString phone;
    QString identity;
    qint64 base = 0;
    qint64 allowance = 0;
    qint64 transport = 0;

    // Someone leaving on the day itself is already off the payroll, since left equal to day fails
    // left > day.
    bool onPayroll(const QDate& day) const { return hired <= day && (!left.isValid() || left > day); }
    // Starts at the hiring office and keeps the last transfer dated on or before the day. Hired at
    // office 2, moved to 5 on 1 March and to 7 on 1 June, the person is at 5 on 10 April.
    int officeOn(const QDate& day) const
    {
        int at = hiredAt;
        for (const Transfer& t : transfers) {
            if (t.date <= day)
                at = t.office;
        }
        return at;
    }
};

struct Loan
{
    int person;
    QDate date;
    qint64 instalment; // the amount is instalment x tenor, so the division is exact
    int tenor;
    int paid; // instalments deducted so far, one a month from the month after the loan
    QString reason;
    QString code;

    qint64 amount() const { return instalment * tenor; }
    // Instalment 100,000, tenor 6 and paid 2 give an amount of 600,000 and a balance of 400,000.
    qint64 balance() const { return instalment * (tenor - paid); }
};

QString digits(qint64 value, int width)
{
    // Pads with zeros on the left; a longer number keeps all its digits, as rightJustified does
    // not truncate by default.
    return QString::number(value).rightJustified(width, u'0');
}

QString isoDate(const QDate& date)
{
    return date.toString(Qt::ISODate);
}

// Salary, instalment and transfer-slot dates use this form; the other date columns use isoDate.
QString textDate(const QDate& date)
{
    return date.toString(u"dd-MM-yyyy"_s);
}

QDate randomDay(Random& rng, const QDate& from, const QDate& to)
{
    // The offset is drawn below the inclusive day count, 31 for 1 to 31 January; a range whose end
    // precedes its start is clamped to a count of one.
    return from.addDays(rng.below(int(std::max<qint64>(1, from.daysTo(to) + 1))));
}

QDate firstOfMonth(const QDate& date)
{
    return QDate(date.year(), date.month(), 1);
}

QDate payDayOf(const QDate& month)
{
    // Only the year and month of the argument count, so any day of a month gives the same pay day.
    return QDate(month.year(), month.month(), PayDay);
}

// A key per employee and month for the instalment look-up of the salaries.
quint64 monthKey(int person, const QDate& month)
{
    // Person index in the high bits, year × 12 + month below: person 3 in May 2024 gives (3 << 20)
    // | 24293. The day is ignored, so a loan date plus n months and that month's 25th share a key.
    return (quint64(person) << 20) | quint64(month.year() * 12 + month.month());
}

// Draws every field that needs no NIP, in a fixed sequence per person. The NIP, leaving, transfers
// and contact fields wait until the people are sorted by hiring.
Person makePerson(Random& rng, const QDate& today)
{
    Person p;
    const bool man = rng.percent(58);
    p.gender = man ? u"Pria"_s : u"Wanita"_s;
    // One draw per statement: the compiler chooses the order in which a call's arguments are evaluated.
    const QString firstName = rng.pick(man ? MenFirstNames : WomenFirstNames);
    p.name = firstName + u' ' + rng.pick(LastNames);
    p.born = randomDay(rng, QDate(1964, 1, 1), QDate(2004, 12, 31));
    p.birthPlace = rng.pick(BirthPlaces);
    p.religion = Religions.at(rng.weighted(ReligionWeights));
    // Age comes from the years alone. Under 25, 80 in 100 stay single, older people 20 in 100, and
    // 6 in 100 of the rest are widowed.
    const int age = today.year() - p.born.year();
    if (age < 25 ? rng.percent(80) : rng.percent(20))
        p.marital = u"Tdk Kawin"_s;
    else if (rng.percent(6))
        p.marital = man ? u"Duda"_s : u"Janda"_s;
    else
        p.marital = u"Kawin"_s;
    p.status = EmploymentStatuses.at(rng.weighted(EmploymentWeights));
    p.education = Educations.at(rng.weighted(EducationWeights));
    // Hiring starts no earlier than 2 January 1995 and not before the 19th birthday, and ends the
    // day before today.
    const QDate earliest = std::max(QDate(1995, 1, 2), p.born.addYears(19));
    p.hired = randomDay(rng, earliest, today.addDays(-1));

    QList<int> positionWeights;
    for (const Position& position : Positions)
        positionWeights.append(position.weight);
    p.position = rng.weighted(positionWeights);
    const Position& position = Positions.at(p.position);
    // The grade is drawn within the position's bounds and fixes the base pay.
    p.grade = rng.between(position.lowestGrade, position.highestGrade);
    p.base = Grades.at(p.grade).second;

    QList<int> officeWeights;
    for (const Office& office : Offices)
        officeWeights.append(office.weight);
    p.hiredAt = rng.weighted(officeWeights);
    p.office = p.hiredAt;
    return p;
}

// Resignations, transfers, the contact fields and the allowances, once the NIPs are known.
void completePerson(Random& rng, Person& p, int index, const QDate& today)
{
    // Only someone hired over a year ago can leave, 4 in 100 of them, at least 90 days after
    // hiring and before today; the status then reads Keluar.
    if (p.hired < today.addYears(-1) && rng.percent(4)) {
        p.left = randomDay(rng, p.hired.addDays(90), today.addDays(-1));
        p.status = u"Keluar"_s;
        p.leaveReason = rng.pick(LeaveReasons);
    }
    if (p.hired < today.addYears(-2) && rng.percent(6)) {
        // Transfers need two years of service. One to four dates fall from 180 days after hiring
        // to the day before leaving, or the day before today.
        const QDate last = (p.left.isValid() ? p.left : today).addDays(-1);
        QList<QDate> dates;
        for (int n = rng.between(1, 4); n > 0; --n)
            dates.append(randomDay(rng, p.hired.addDays(180), last));
        // Sorted so that each transfer moves on from the office of the one before and officeOn
        // sees them in order.
        std::sort(dates.begin(), dates.end());
        int at = p.hiredAt;
        for (const QDate& date : dates) {
            // A step of 1 to size − 1 modulo the office count never returns to the same office:
            // from index 8, a step of 3 gives (8 + 3) % 10 = 1.
            at = (at + rng.between(1, int(Offices.size()) - 1)) % int(Offices.size());
            p.transfers.append({date, at});
        }
        p.office = at;
    }

    // Address and area code follow the office after the last transfer, not the office of hiring.
    const Office& office = Offices.at(p.office);
    const QString street = rng.pick(office.streets);
    p.address = u"%1 NO. %2, %3"_s.arg(street).arg(rng.between(1, 250)).arg(office.city);
    const int provider = rng.between(11, 59);
    const int block = rng.below(10000);
    p.phone = u"08%1 %2 %3"_s.arg(provider).arg(digits(block, 4), digits(rng.below(10000), 4));
    // Province and city, district, birth date as DDMMYY (day + 40 for women), serial.
    const int day = p.born.day() + (p.gender == u"Wanita"_s ? 40 : 0);
    // The serial is index % 9999 + 1, so it stays four digits: index 0 gives 0001, and index 9999
    // gives 0001 again.
    p.identity = office.areaCode + digits(rng.between(1, 20), 2) + digits(day, 2) + p.born.toString(u"MMyy"_s)
        + digits(index % 9999 + 1, 4);
    // Saving a salary writes the allowances into the record; those hired this month have none yet.
    if (p.hired < firstOfMonth(today)) {
        p.allowance = Positions.at(p.position).allowance;
        p.transport = Positions.at(p.position).transport;
    }
}

// A loan taken some months ago with `paid` instalments deducted since; a quarter are settled.
std::optional<Loan> makeLoan(Random& rng, int person, const Person& p, const QDate& today, bool vehicle)
{
    Loan loan;
    loan.person = person;
    if (vehicle) {
        // Vehicle instalments are multiples of 25,000 on tenors of 24 to 36 months; other loans
        // use multiples of 50,000 on 3 to 24 months.
        loan.instalment = qint64(rng.between(20, 50)) * 25000;
        loan.tenor = QList<int>{24, 30, 36}.at(rng.below(3));
        loan.reason = rng.pick(VehicleReasons);
    } else {
        loan.instalment = qint64(rng.between(2, 30)) * 50000;
        loan.tenor = QList<int>{3, 6, 10, 12, 18, 24}.at(rng.below(6));
        loan.reason = rng.pick(LoanReasons);
    }
    // A quarter are fully paid; the rest have fewer instalments paid than the tenor, so at least
    // one remains.
    loan.paid = rng.percent(25) ? loan.tenor : rng.below(loan.tenor);
    // The loan lies paid + 1 months back, so its deductions, starting the month after, end last
    // month. In July, paid 3 gives a March loan deducted April to June.
    const QDate month = firstOfMonth(today).addMonths(-(loan.paid + 1));
    loan.date = QDate(month.year(), month.month(), rng.between(1, 28));
    // A loan dated before hiring is dropped, and that employee gets no loan of this kind.
    if (loan.date < p.hired)
        return std::nullopt;
    return loan;
}

// Codes in order of lending, as the loan screen numbers them.
void numberLoans(QList<Loan>& loans, const QList<Person>& people, const QString& prefix)
{
    // The code has four digits after the prefix, so a ten-thousandth loan could not be numbered.
    if (loans.size() > 9999)
        throw std::runtime_error("more loans of one kind than a four-digit code can number");
    // Sorted by date first, then by NIP for loans on the same day; the earliest loan becomes
    // PJM-0001 or KDR-0001.
    std::stable_sort(loans.begin(), loans.end(), [&people](const Loan& a, const Loan& b) {
        return a.date != b.date ? a.date < b.date : people.at(a.person).nip < people.at(b.person).nip;
    });
    for (int i = 0; i < loans.size(); ++i)
        loans[i].code = prefix + digits(i + 1, 4);
}

// The fourteen amounts of a salary, GajiPokok to KeluarLain.
std::array<qint64, 14> salaryOf(Random& rng, const Person& p, qint64 loan, qint64 vehicle)
{
    const Position& position = Positions.at(p.position);
    const bool sales = position.id == u"JAB007"_s;
    const qint64 overtime = rng.percent(5) ? qint64(rng.between(2, 10)) * 50000 : 0;
    const qint64 cooperative = p.status == u"Tetap"_s ? 50000 : 0;
    const qint64 cooperativeLoan = rng.percent(10) ? qint64(rng.between(2, 10)) * 50000 : 0;
    // A day's absence costs a 25th of the base: 2,500,000 gives 100,000 a day, times one to three
    // days.
    const qint64 absence = rng.percent(5) ? p.base / 25 * rng.between(1, 3) : 0;
    // The order is SalaryInsert's after Kantor. The sales incentive goes in Insentif, the value
    // named overtime in MasukLain, and JPK is one percent of base (25,000 on 2,500,000). The loan
    // and vehicle instalments go in Pinjaman and PotonganKendaraan, and Bonus, Kasbon and
    // KeluarLain are zero.
    return {p.base, position.allowance, position.transport, sales ? qint64(rng.between(0, 20)) * 50000 : 0, 0, overtime,
        cooperative, cooperativeLoan, p.base / 100, loan, 0, vehicle, absence, 0};
}

// The 19 columns of Gaji and Gaji_temp by name, so that no column order is assumed, and no
// overtime: a column a new file makes has no default, and a report refuses an empty amount.
constexpr const char* SalaryInsert
    = "(NIP, TglGaji, Periode, Tahun, Kantor, GajiPokok, Tunjangan, Transport, Insentif, "
      "Bonus, MasukLain, IuranKoperasi, PotonganKoperasi, JPK, Pinjaman, Kasbon, "
      "PotonganKendaraan, Absensi, KeluarLain, Lembur) "
      "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0)";

void insertSalary(SqliteStatement& insert, const Person& p, const QDate& payDay, const std::array<qint64, 14>& a)
{
    // Kantor is the office name on the pay day itself, so a salary paid before a transfer names
    // the earlier office. The amounts then take parameters 6 to 19 after the five leading ones.
    insert.bindAll(p.nip, textDate(payDay), periodeOf(payDay), tahunOf(payDay), Offices.at(p.officeOn(payDay)).name);
    for (int i = 0; i < int(a.size()); ++i)
        insert.bind(6 + i, a[i]);
    // Stepping to completion runs the insert; reset readies the same prepared statement for the
    // next salary's bindings.
    while (insert.step()) { }
    insert.reset();
}

// Builds the whole company in memory, then writes it through one connection to the file. Its lists
// and counts start empty and are only added to.
class Writer
{
public:
    Writer(const QString& path, const CompanyOptions& options)
        : m_db(path)
        , m_options(options)
        , m_rng(options.seed)
    { }

    CompanyCounts write()
    {
        // People come first: loans refer to their indexes and NIPs, and the deduction maps built
        // with the loans feed writeSalaries.
        makePeople();
        makeLoans();
        // The generator's own connection: a crash leaves a file that is thrown away anyway.
        m_db.run("PRAGMA synchronous = OFF");
        // All inserts share one transaction. IMMEDIATE takes the write lock at the start, and
        // nothing is committed to the file until COMMIT.
        m_db.run("BEGIN IMMEDIATE");
        writeOrganisation();
        writeEmployees();
        writeLoans(m_loans, false);
        writeLoans(m_vehicleLoans, true);
        writeAdvances();
        writeSalaries();
        writeImportedLines();
        m_db.run("COMMIT");
        // Everything into the database file, so that the runs read no write-ahead log.
        m_db.run("PRAGMA wal_checkpoint(TRUNCATE)");
        return m_counts;
    }

private:
    void makePeople()
    {
        m_people.reserve(m_options.employees);
        for (int i = 0; i < m_options.employees; ++i)
            m_people.append(makePerson(m_rng, m_options.today));
        // The running number of the NIP rises with the hire date.
        std::stable_sort(
            m_people.begin(), m_people.end(), [](const Person& a, const Person& b) { return a.hired < b.hired; });
        for (int i = 0; i < m_people.size(); ++i) {
            Person& p = m_people[i];
            // The NIP is the hiring month and year as MMyy plus a four-digit running number that
            // restarts after 9999: index 41, hired on 14 March 2019, gives 03190042.
            p.nip = p.hired.toString(u"MMyy"_s) + digits(i % 9999 + 1, 4);
            // Completed only now, because the identity serial reuses the same index as the NIP.
            completePerson(m_rng, p, i, m_options.today);
        }
        m_byNip.resize(m_people.size());
        std::iota(m_byNip.begin(), m_byNip.end(), 0);
        // NIPs start with the month, so NIP order is not hiring order: a 0120… NIP (January 2020)
        // sorts before a 0319… one (March 2019).
        std::sort(
            m_byNip.begin(), m_byNip.end(), [this](int a, int b) { return m_people.at(a).nip < m_people.at(b).nip; });
    }

    void makeLoans()
    {
        for (int i = 0; i < m_people.size(); ++i) {
            const Person& p = m_people.at(i);
            // Only people still employed take loans: 15 in 100 draw a loan and 5 in 100 a vehicle
            // loan, less any that makeLoan drops.
            if (p.left.isValid())
                continue;
            if (m_rng.percent(15)) {
                if (auto loan = makeLoan(m_rng, i, p, m_options.today, false))
                    m_loans.append(*loan);
            }
            if (m_rng.percent(5)) {
                if (auto loan = makeLoan(m_rng, i, p, m_options.today, true))
                    m_vehicleLoans.append(*loan);
            }
        }
        // Numbered only after all are collected, since codes follow lending order across all
        // employees.
        numberLoans(m_loans, m_people, u"PJM-"_s);
        numberLoans(m_vehicleLoans, m_people, u"KDR-"_s);
        // Records each paid instalment under the month it was deducted, for writeSalaries to find.
        // With at most one loan of each kind per person, insert never replaces a key.
        for (const Loan& loan : std::as_const(m_loans)) {
            for (int n = 1; n <= loan.paid; ++n)
                m_loanDeducted.insert(monthKey(loan.person, loan.date.addMonths(n)), loan.instalment);
        }
        for (const Loan& loan : std::as_const(m_vehicleLoans)) {
            for (int n = 1; n <= loan.paid; ++n)
                m_vehicleDeducted.insert(monthKey(loan.person, loan.date.addMonths(n)), loan.instalment);
        }
    }

    void writeOrganisation()
    {
        SqliteStatement office(m_db.handle(), "INSERT INTO Kantor (IDKantor, NamaKantor, Alamat) VALUES (?, ?, ?)");
        for (const Office& o : Offices)
            office.run(o.id, o.name, o.address);
        SqliteStatement department(m_db.handle(), "INSERT INTO Bagian (IDBagian, Bagian) VALUES (?, ?)");
        for (int i = 0; i < Departments.size(); ++i)
            department.run(departmentId(i), Departments.at(i));
        SqliteStatement grade(m_db.handle(), "INSERT INTO Golongan (IDGolongan, GajiPokok) VALUES (?, ?)");
        for (const auto& [id, base] : Grades)
            grade.run(id, base);
        SqliteStatement position(m_db.handle(),
            "INSERT INTO Jabatan (IDJabatan, Jabatan, Bagian, Tunjangan, Transport) VALUES (?, ?, ?, ?, ?)");
        for (const Position& p : Positions)
            position.run(p.id, p.name, Departments.at(p.department), p.allowance, p.transport);
    }

    static QString departmentId(int index) { return u"BAG"_s + digits(index + 1, 3); }

    void writeEmployees()
    {
        SqliteStatement employee(m_db.handle(),
            "INSERT INTO Pegawai (NIP, NamaPegawai, TglLahir, TempatLahir, Alamat, JK, Agama, Status, StatusPegawai, "
            "Pendidikan, TglKerja, GajiPokok, Tunjangan, Transport, IDGolongan, IDJabatan, IDBagian, IDKantor, "
            "NoTelp, NikKTP) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
        SqliteStatement resign(m_db.handle(), "INSERT INTO Resign (NIP, TglKeluar, AlasanKeluar) VALUES (?, ?, ?)");
        SqliteStatement transfer(m_db.handle(),
            "INSERT INTO Mutasi_Peg (NIP, Tgl_Mut_1, Cab_Mut_1, Tgl_Mut_2, Cab_Mut_2, Tgl_Mut_3, Cab_Mut_3, "
            "Tgl_Mut_4, Cab_Mut_4, Tgl_Mut_5, Cab_Mut_5) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
        SqliteStatement history(m_db.handle(),
            "INSERT INTO Riwayat_Mutasi (NIP, Urutan, TglMutasi, IDKantorLama, NamaKantorLama, IDKantorBaru, "
            "NamaKantorBaru, IDGolonganLama, IDGolonganBaru, IDJabatanLama, IDJabatanBaru, IDBagianLama, "
            "IDBagianBaru, GajiPokokLama, GajiPokokBaru) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
        for (const Person& p : std::as_const(m_people)) {
            const Position& position = Positions.at(p.position);
            // Pegawai gets the current office and the allowances from completePerson, which are 0
            // for those hired this month.
            employee.run(p.nip, p.name, isoDate(p.born), p.birthPlace, p.address, p.gender, p.religion, p.marital,
                p.status, p.education, isoDate(p.hired), p.base, p.allowance, p.transport, Grades.at(p.grade).first,
                position.id, departmentId(position.department), Offices.at(p.office).id, p.phone, p.identity);
            if (p.left.isValid()) {
                resign.run(p.nip, isoDate(p.left), p.leaveReason);
                ++m_counts.leavers;
            }
            if (!p.transfers.isEmpty()) {
                // Slots fill from 1; an empty slot holds "".
                transfer.bind(1, p.nip);
                for (int slot = 0; slot < 5; ++slot) {
                    const bool used = slot < p.transfers.size();
                    // Slot s binds its date at 2 + 2s and its office name at 3 + 2s, so the first
                    // transfer takes parameters 2 and 3, after the NIP in 1.
                    transfer.bind(2 + 2 * slot, used ? textDate(p.transfers.at(slot).date) : QString());
                    transfer.bind(3 + 2 * slot, used ? Offices.at(p.transfers.at(slot).office).name : QString());
                }
                while (transfer.step()) { }
                transfer.reset();
                // The full record: only the office changes; grade, position and base stay.
                const QString grade = Grades.at(p.grade).first;
                const QString department = departmentId(position.department);
                // Each history row starts where the previous one ended, beginning at the office of
                // hiring, with Urutan counting from 1.
                int from = p.hiredAt;
                for (int i = 0; i < p.transfers.size(); ++i) {
                    const Transfer& t = p.transfers.at(i);
                    history.run(p.nip, i + 1, isoDate(t.date), Offices.at(from).id, Offices.at(from).name,
                        Offices.at(t.office).id, Offices.at(t.office).name, grade, grade, position.id, position.id,
                        department, department, p.base, p.base);
                    from = t.office;
                }
                ++m_counts.transferred;
            }
        }
        m_counts.employees = int(m_people.size());
    }

    void writeLoans(const QList<Loan>& loans, bool vehicle)
    {
        SqliteStatement loan(m_db.handle(),
            vehicle ? "INSERT INTO Kendaraan (Kode, NIP, Tgl_Kendaraan, Periode, Tahun, Jml_Kendaraan, Tenor, "
                      "Jml_Angsuran, Sisa_Kendaraan, Alasan_Kendaraan) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"
                    : "INSERT INTO Pinjaman (Kode, NIP, Tgl_Pinjam, Periode, Tahun, Jml_Pinjaman, Tenor, "
                      "Jml_Angsuran, Sisa_Pinjaman, Alasan_Pinjam) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
        SqliteStatement instalment(m_db.handle(),
            vehicle ? "INSERT INTO Pot_Kendaraan (Kode, NIP, Tgl_Bayar, Periode, Tahun, Jml_Angsuran, "
                      "Sisa_Kendaraan) VALUES (?, ?, ?, ?, ?, ?, ?)"
                    : "INSERT INTO Pot_Pinjaman (Kode, NIP, Tgl_Bayar, Periode, Tahun, Jml_Angsuran, Sisa_Pinjaman) "
                      "VALUES (?, ?, ?, ?, ?, ?, ?)");
        for (const Loan& l : loans) {
            const QString& nip = m_people.at(l.person).nip;
            // Jml_Angsuran is amount ÷ tenor, which equals the instalment since the amount is its
            // multiple; Periode and Tahun come from the loan date.
            loan.run(l.code, nip, isoDate(l.date), periodeOf(l.date), tahunOf(l.date), l.amount(), l.tenor,
                double(l.amount()) / l.tenor, l.balance(), l.reason);
            for (int n = 1; n <= l.paid; ++n) {
                const QDate payDay = payDayOf(l.date.addMonths(n));
                // Deduction n falls on the 25th of the n-th month after the loan and leaves amount
                // − n × instalment: 600,000 less two instalments of 100,000 leaves 400,000.
                instalment.run(l.code, nip, textDate(payDay), periodeOf(payDay), tahunOf(payDay), double(l.instalment),
                    l.amount() - n * l.instalment);
            }
            m_counts.instalments += l.paid;
        }
        (vehicle ? m_counts.vehicleLoans : m_counts.loans) += int(loans.size());
    }

    void writeAdvances()
    {
        SqliteStatement advance(
            m_db.handle(), "INSERT INTO Kasbon (NIP, Tgl_Kasbon, Periode, Tahun, Jml_Kasbon) VALUES (?, ?, ?, ?, ?)");
        const QDate today = m_options.today;
        for (const Person& p : std::as_const(m_people)) {
            // Leavers are skipped before the draw, so only employed people use up a random number;
            // 8 in 100 of them get an advance.
            if (p.left.isValid() || !m_rng.percent(8))
                continue;
            // The advance falls in today's month, not before hiring. Hiring ends the day before
            // today, so the range is never empty.
            const QDate date = randomDay(m_rng, std::max(firstOfMonth(today), p.hired), today);
            advance.run(p.nip, isoDate(date), periodeOf(date), tahunOf(date), qint64(m_rng.between(5, 30)) * 50000);
            ++m_counts.advances;
        }
    }

    void writeSalaries()
    {
        SqliteStatement insert(m_db.handle(), (std::string("INSERT INTO Gaji ") + SalaryInsert).c_str());
        // Oldest month first, ending with last month; today's month is left to the staged lines.
        // With three months in July, the pay days are 25 April, 25 May and 25 June.
        for (int back = m_options.salaryMonths; back >= 1; --back) {
            const QDate payDay = payDayOf(firstOfMonth(m_options.today).addMonths(-back));
            for (const int i : std::as_const(m_byNip)) {
                const Person& p = m_people.at(i);
                // Someone hired after the pay day, or leaving on or before it, gets no salary that
                // month.
                if (!p.onPayroll(payDay))
                    continue;
                // The key is the pay day's month with this person's index; a month with no
                // instalment gives 0.
                const quint64 key = monthKey(i, payDay);
                insertSalary(insert, p, payDay,
                    salaryOf(m_rng, p, m_loanDeducted.value(key, 0), m_vehicleDeducted.value(key, 0)));
                ++m_counts.salaries;
            }
        }
    }

    // The sheet's lines of today's month: the instalments of the loans still open, as the
    // finance office types them in.
    void writeImportedLines()
    {
        if (m_options.importedLines <= 0)
            return;
        // Maps each person to the instalment of a loan still open, so this month's staged line
        // deducts the next instalment; settled loans add nothing.
        QHash<int, qint64> openLoan;
        QHash<int, qint64> openVehicleLoan;
        for (const Loan& l : std::as_const(m_loans)) {
            if (l.paid < l.tenor)
                openLoan.insert(l.person, l.instalment);
        }
        for (const Loan& l : std::as_const(m_vehicleLoans)) {
            if (l.paid < l.tenor)
                openVehicleLoan.insert(l.person, l.instalment);
        }
        SqliteStatement insert(m_db.handle(), (std::string("INSERT INTO Gaji_temp ") + SalaryInsert).c_str());
        const QDate payDay = payDayOf(m_options.today);
        for (const int i : std::as_const(m_byNip)) {
            // Stops at the requested count; with too few people on the payroll, fewer lines are
            // written.
            if (m_counts.importedLines == m_options.importedLines)
                break;
            const Person& p = m_people.at(i);
            if (!p.onPayroll(m_options.today))
                continue;
            insertSalary(insert, p, payDay, salaryOf(m_rng, p, openLoan.value(i, 0), openVehicleLoan.value(i, 0)));
            ++m_counts.importedLines;
        }
    }

    SqliteConnection m_db;
    const CompanyOptions m_options;
    Random m_rng;
    QList<Person> m_people; // in order of hiring
    QList<int> m_byNip; // indexes into m_people in NIP order
    QList<Loan> m_loans;
    QList<Loan> m_vehicleLoans;
    QHash<quint64, qint64> m_loanDeducted; // by monthKey
    QHash<quint64, qint64> m_vehicleDeducted;
    // Filled as rows are written and returned by write.
    CompanyCounts m_counts;
};

} // namespace

QString periodeOf(const QDate& date)
{
    return MonthNames.at(date.month() - 1);
}

QString tahunOf(const QDate& date)
{
    return QString::number(date.year());
}

CompanyCounts generateCompany(const QString& databaseFile, const CompanyOptions& options)
{
    // Creates the database first so the tables exist; the Writer then opens its own connection to
    // the same file.
    db::createDatabase(databaseFile);
    return Writer(databaseFile, options).write();
}

} // namespace pg::bench
