// Finding a salary form's amount boxes by the catalogue's names, stopping when one is missing.

#include "screens/SalaryBoxes.h"

#include <QLineEdit>
#include <QWidget>

namespace pg::screens {

QList<SalaryBox> salaryBoxes(const QWidget& form, const QHash<QString, QString>& renamed)
{
    QList<SalaryBox> boxes;
    for (const SalaryAmountInfo& amount : salaryCatalogue) {
        const QString name = renamed.value(amount.box.toString(), amount.box.toString());
        auto* box = form.findChild<QLineEdit*>(name);
        if (!box)
            qFatal("%s has no amount box %s", qPrintable(form.objectName()), qPrintable(name));
        boxes.append({&amount, box});
    }
    return boxes;
}

} // namespace pg::screens
