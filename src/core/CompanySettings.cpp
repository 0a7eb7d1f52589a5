// The company settings: the choices offered, read from and written to the settings file.

#include "core/CompanySettings.h"

#include "core/SettingsStore.h"

#include <algorithm>
#include <optional>

namespace pg {

namespace {

const QString Group = QStringLiteral("Perusahaan");
const QString TigaBulan = QStringLiteral("TigaBulan");
const QString SatuBulan = QStringLiteral("SatuBulan");

std::optional<CompanySettings>& loaded()
{
    static std::optional<CompanySettings> settings;
    return settings;
}

const CompanyChoice* choiceOf(const QString& key)
{
    const QList<CompanyChoice>& all = CompanySettings::choices();
    const auto found = std::find_if(all.cbegin(), all.cend(), [&key](const CompanyChoice& c) { return c.key == key; });
    return found == all.cend() ? nullptr : &*found;
}

bool offers(const CompanyChoice& choice, const QString& value)
{
    if (choice.isText()) {
        // A line of printable text: the file keeps it on one line and the slips print it as it is.
        return !value.isEmpty() && value.size() <= choice.maxLength && value == value.trimmed()
            && std::all_of(value.cbegin(), value.cend(), [](QChar c) { return c.isPrint(); });
    }
    return std::any_of(choice.options.cbegin(), choice.options.cend(),
        [&value](const CompanyChoice::Option& option) { return option.value == value; });
}

CompanySettings readFile()
{
    CompanySettings settings;
    const QVariantMap file = SettingsStore::read(Group);
    for (const CompanyChoice& choice : CompanySettings::choices()) {
        // A value no option has (a hand-edited file) leaves the default.
        settings.setValue(choice.key, file.value(choice.key).toString());
    }
    return settings;
}

} // namespace

const QList<CompanyChoice>& CompanySettings::choices()
{
    static const QList<CompanyChoice> all{
        {AturanThrKey, QStringLiteral("Aturan THR:"),
            {{TigaBulan, QStringLiteral("Mulai 3 bulan masa kerja, prorata (aturan lama)")},
                {SatuBulan, QStringLiteral("Mulai 1 bulan masa kerja, prorata (peraturan baru)")}}},
        // Each slip keeps the town it has always been signed in; a company signing both in
        // one place sets both. 40 characters leave the date room before the balances' column.
        {TempatSlipGajiKey, QStringLiteral("Tempat tanda tangan slip gaji:"), {}, QStringLiteral("Bandung"), 40},
        {TempatSlipThrKey, QStringLiteral("Tempat tanda tangan slip THR:"), {}, QStringLiteral("Bogor"), 40},
        // Empty until the office types them; the statements print "-" meanwhile.
        {NpwpPemotongKey, QStringLiteral("NPWP pemotong PPh 21:"), {}, QString(), 20},
        {NamaPemotongKey, QStringLiteral("Nama pemotong PPh 21:"), {}, QStringLiteral("PT. QLV"), 60},
        {PenandatanganPajakKey, QStringLiteral("Penandatangan bukti potong:"), {}, QString(), 40},
    };
    return all;
}

QString CompanySettings::value(const QString& key) const
{
    if (const auto stored = m_values.constFind(key); stored != m_values.cend())
        return *stored;
    const CompanyChoice* choice = choiceOf(key);
    if (!choice)
        return {};
    if (choice->isText())
        return choice->defaultText;
    return choice->options.first().value;
}

bool CompanySettings::setValue(const QString& key, const QString& value)
{
    const CompanyChoice* choice = choiceOf(key);
    const QString given = choice && choice->isText() ? value.trimmed() : value;
    if (!choice || !offers(*choice, given))
        return false;
    m_values.insert(key, given);
    return true;
}

AturanThr CompanySettings::aturanThr() const
{
    return value(AturanThrKey) == SatuBulan ? AturanThr::SatuBulan : AturanThr::TigaBulan;
}

void CompanySettings::setAturanThr(AturanThr aturan)
{
    setValue(AturanThrKey, aturan == AturanThr::SatuBulan ? SatuBulan : TigaBulan);
}

const CompanySettings& CompanySettings::current()
{
    if (!loaded())
        loaded() = readFile();
    return *loaded();
}

bool CompanySettings::save(const CompanySettings& settings)
{
    QVariantMap values;
    for (const CompanyChoice& choice : choices())
        values.insert(choice.key, settings.value(choice.key));
    if (!SettingsStore::write(Group, values))
        return false;
    loaded() = settings;
    return true;
}

void CompanySettings::reload()
{
    loaded().reset();
}

void CompanySettings::setCurrent(const CompanySettings& settings)
{
    loaded() = settings;
}

} // namespace pg
