// The company's own rules in the settings file (group Perusahaan), one entry of choices() each.

#pragma once

#include "core/AturanThr.h"

#include <QHash>
#include <QList>
#include <QString>

namespace pg {

// One company setting, kept under its key: either a choice among fixed options, the first of
// which is the default, or a short text the user types (a setting without options).
struct CompanyChoice
{
    struct Option
    {
        QString value; // as the settings file keeps it
        QString text; // as the settings window shows it
    };
    QString key;
    QString caption; // the label in the settings window
    QList<Option> options;
    // A typed setting: its value when none is stored, and the most characters it takes.
    QString defaultText = {};
    int maxLength = 0;

    bool isText() const { return options.isEmpty(); }
};

// The company's own rules, kept beside the regional settings in the settings file (group
// "Perusahaan"). Every setting is one entry of choices(): the settings window shows it and the
// file keeps it with no further code, so a new setting is one more line there.
class CompanySettings
{
public:
    static inline const QString AturanThrKey = QStringLiteral("AturanThr");
    // Where the slips are signed: the town printed before the date of signing.
    static inline const QString TempatSlipGajiKey = QStringLiteral("TempatSlipGaji");
    static inline const QString TempatSlipThrKey = QStringLiteral("TempatSlipThr");
    // The withholder on the annual PPh 21 statements: the company's tax number and name as the
    // tax office knows them, and who signs the statements for it.
    static inline const QString NpwpPemotongKey = QStringLiteral("NpwpPemotong");
    static inline const QString NamaPemotongKey = QStringLiteral("NamaPemotong");
    static inline const QString PenandatanganPajakKey = QStringLiteral("PenandatanganPajak");

    // Every company setting, in the order the settings window shows them.
    static const QList<CompanyChoice>& choices();

    // The value of a setting: the one stored, or its default when none or an unknown one is.
    QString value(const QString& key) const;
    // False, and nothing changes, for a key or a value that choices() does not offer. A typed
    // setting takes any printable text up to its length, without the blanks around it; an
    // empty text is refused, so the setting keeps its default.
    bool setValue(const QString& key, const QString& value);

    // The THR regulation the computation applies.
    AturanThr aturanThr() const;
    void setAturanThr(AturanThr aturan);

    // The town the salary slip and the THR slip are signed in ("Bandung", "Bogor").
    QString tempatSlipGaji() const { return value(TempatSlipGajiKey); }
    QString tempatSlipThr() const { return value(TempatSlipThrKey); }

    // The settings in force; read from the settings file on first use.
    static const CompanySettings& current();
    // Writes the settings to the settings file and puts them in force; a file that cannot be
    // written changes nothing and gives false.
    static bool save(const CompanySettings& settings);
    // Reads the settings file again (after the data directory changed).
    static void reload();
    // Replaces the settings in force without writing them (tests).
    static void setCurrent(const CompanySettings& settings);

private:
    QHash<QString, QString> m_values;
};

} // namespace pg
