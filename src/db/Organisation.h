// Table access of offices, departments, grades and positions; deletes refused while in use.

#pragma once

#include "db/Table.h"

#include <QHash>
#include <QList>
#include <QString>

#include <optional>

// The organisation tables: offices, departments, grades and positions. Every function runs on
// the shared connection with prepared statements and throws DbError on failure. Writes run
// inside the caller's db::Transaction when there is one.
//
// A row that employees, salaries or positions still name is not deleted: its removeRefusal says
// how many records use it, and remove checks again inside its own write transaction and throws
// db::Refused with that text.

namespace pg::db {

struct Kantor
{
    QString idKantor;
    QString namaKantor;
    QString alamat;
    // The city the office is in, as its salary slips and annual tax statements name the place of
    // signing ("Jakarta"); empty when not set up.
    QString kota = {};
    // Where the office stands in the tax office's records (NITKU): the company's NPWP and a
    // 6-digit place code, 22 digits; empty until set up. The Coretax withholding files name each
    // salary's office by it.
    QString nitku = {};
};

struct Bagian
{
    QString idBagian;
    QString bagian;
};

struct Golongan
{
    QString idGolongan;
    qint64 gajiPokok = 0;
};

struct Jabatan
{
    QString idJabatan;
    QString jabatan;
    QString bagian; // the department's name, not its ID
    qint64 tunjangan = 0;
    qint64 transport = 0;
};

namespace kantor {
const Table<Kantor>& table();
RowAccess<Kantor> access(); // listed by IDKantor
QList<Kantor> list();
std::optional<QString> lastId();
std::optional<Kantor> find(const QString& idKantor);
void insert(const Kantor& row);
void update(const Kantor& row);
std::optional<QString> removeRefusal(const QString& idKantor);
void remove(const QString& idKantor);
// The city printed as the place of signing for a salary or tax year booked to the office of that
// name (salaries keep the office's name, not its ID): the office's own city; for an office without
// one, the head office's. Empty when neither has one.
QString kotaUntuk(const QString& namaKantor);
// The NITKU of each office by name (salaries keep the office's name); an office without one maps
// to an empty text.
QHash<QString, QString> nitkuPerNama();
} // namespace kantor

namespace bagian {
const Table<Bagian>& table();
RowAccess<Bagian> access();
QList<Bagian> list();
std::optional<QString> lastId();
std::optional<Bagian> find(const QString& idBagian);
std::optional<Bagian> findByName(const QString& name);
void insert(const Bagian& row);
void update(const Bagian& row);
std::optional<QString> removeRefusal(const QString& idBagian);
void remove(const QString& idBagian);
} // namespace bagian

namespace golongan {
// A grade is named by two characters the user types.
inline constexpr int IdLength = 2;
const Table<Golongan>& table();
RowAccess<Golongan> access(); // refuses an ID of another length
QList<Golongan> list();
std::optional<Golongan> find(const QString& idGolongan);
void insert(const Golongan& row);
void update(const Golongan& row);
std::optional<QString> removeRefusal(const QString& idGolongan);
void remove(const QString& idGolongan);
} // namespace golongan

namespace jabatan {
const Table<Jabatan>& table();
RowAccess<Jabatan> access();
QList<Jabatan> list();
QList<Jabatan> listOfBagian(const QString& bagianName); // by IDJabatan
std::optional<QString> lastId();
std::optional<Jabatan> find(const QString& idJabatan);
std::optional<Jabatan> findByName(const QString& name);
void insert(const Jabatan& row);
void update(const Jabatan& row);
std::optional<QString> removeRefusal(const QString& idJabatan);
void remove(const QString& idJabatan);
} // namespace jabatan

} // namespace pg::db
