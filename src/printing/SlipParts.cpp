// The slips' shared parts: rules, amounts and net as fields, the date of signing, the logo.

#include "printing/SlipParts.h"

#include "core/Format.h"
#include "printing/LinePrinter.h"

using namespace Qt::StringLiterals;

// Resources of a static library are registered by hand; the macro cannot stand in a namespace.
static void initSlipResources()
{
    Q_INIT_RESOURCE(printing);
}

namespace pg::slip {

QString rule()
{
    return QString(123, u'-');
}

QString amount(qint64 value)
{
    return Format::formatAngka(double(value), Mask::Slip);
}

QString net(double value)
{
    return Format::formatAngka(value, Mask::SlipBlank);
}

QString signingDate(const QDate& date)
{
    return date.toString(u"dd"_s) + u' ' + Format::namaBulan(date.month()) + u' ' + date.toString(u"yyyy"_s);
}

QString words(const QString& text)
{
    return u'#' + Format::properCase(text) + u'#';
}

QImage logo()
{
    // Loaded once: the PDF writer stores a picture drawn again with the same image only once.
    static const QImage image = [] {
        initSlipResources();
        return QImage(u":/slip/logo.png"_s);
    }();
    return image;
}

bool begin(LinePrinter& printer, const QString& words)
{
    const int lastColumn = qMax(LastColumn, 8 + int(words.size()));
    printer.setLayoutWidth(printer.columnsWidth(lastColumn, PrintFont{Face, 11}));
    if (!printer.startDocument())
        return false;
    printer.setFont(PrintFont{Face, 12, true});
    printer.resetPosition();
    return true;
}

void signatures(LinePrinter& printer)
{
    const QString line(14, u'_');
    printer.print(14, u"Keuangan, "_s);
    printer.print(35, u"Pegawai, "_s);
    printer.newLine();
    printer.newLine();
    printer.print(11, line);
    printer.print(32, line);
}

} // namespace pg::slip
