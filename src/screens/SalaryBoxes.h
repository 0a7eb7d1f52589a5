// A salary screen's amount boxes, found in the catalogue's order by their object names.

#pragma once

#include "core/SalaryAmounts.h"

#include <QHash>
#include <QList>
#include <QString>

class QLineEdit;
class QWidget;

namespace pg::screens {

// A salary screen's box of one amount of the salary catalogue.
struct SalaryBox
{
    const SalaryAmountInfo* amount;
    QLineEdit* box;
};

// The amount boxes of a salary screen in the catalogue's order, found by the object names the
// catalogue gives them; `renamed` maps a catalogue name to the screen's own ("txtPinjaman" to
// "txtPotPinjaman"). A box the form lacks stops the program: the form and the catalogue were
// built apart.
QList<SalaryBox> salaryBoxes(const QWidget& form, const QHash<QString, QString>& renamed = {});

} // namespace pg::screens
