// Cutting a PDF into one document per page, each with only what its own page uses.

#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

namespace pg {

// Cuts a PDF into one document per page, each with only what its own page uses.
//
// Writing a PDF embeds its fonts, and Qt's writer spends far longer on that (a reverse map of
// every character of every font) than on drawing a slip; a folder of a thousand slips written
// one file at a time would embed the same four fonts a thousand times. Drawing the slips into
// one document and cutting it afterwards embeds them once.
//
// A page keeps its own content, resources and annotations, the fonts and pictures its resources
// name, and the document's information; the other pages' content never reaches its file. The
// reader knows the plain layout Qt's writer gives (one cross-reference table, one flat page
// tree, no object streams). Anything else gives an empty list and the reason in `error`.
QList<QByteArray> splitPdfPages(const QByteArray& pdf, QString* error = nullptr);

} // namespace pg
