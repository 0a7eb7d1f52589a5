// The content of one report page, shared by the painted and the plain-text rendering.

#pragma once

#include "reports/engine/ReportLayout.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace pg::reports {

// One line of a page's body, its texts formatted and ready to draw.
struct PageLine
{
    ReportLayout::Line::Kind kind = ReportLayout::Line::Kind::Row;
    QString label; // a group's heading, or the label of a total line
    QStringList cells; // one text per column; on total lines only the total columns have one
    int height = 0; // a row's lines of text on the page; 0 for as many as the definition allows
    int skip = 0; // a row's lines shown on the pages before (a row taller than a page)
};

// The content of one page, shared by the painted and the plain-text rendering.
struct ReportPage
{
    int number = 1; // from 1
    int count = 1;
    QString company;
    QString title;
    QString filter;
    QString printedOn; // "Tanggal Cetak : 05-03-2024"
    QString pageLabel; // "Halaman 1 dari 3"
    QString anchorLabel; // "Jejak audit: 120 entri, 3f2a...": empty unless the report asks for it
    QList<PageLine> lines;
};

} // namespace pg::reports
