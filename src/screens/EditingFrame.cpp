// EditingFrame: its buttons made with their names and captions, laid out either way.

#include "screens/EditingFrame.h"

#include <QBoxLayout>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace pg::screens {

EditingFrame::EditingFrame(QWidget* parent)
    : QGroupBox(u"Editing"_s, parent)
    , m_layout(new QBoxLayout(QBoxLayout::LeftToRight, this))
{
    // Buttons are added in display order, and only Baru and Tutup start enabled; the pointers to
    // Baru and Hapus are kept so the properties can remove them.
    m_tambah = addButton("cmdTambah", u"&Baru"_s, true);
    QPushButton* simpan = addButton("cmdSimpan", u"&Simpan"_s, false);
    // A bold copy of Simpan's own font, so only that button turns bold.
    QFont bold = simpan->font();
    bold.setBold(true);
    simpan->setFont(bold);
    addButton("cmdEdit", u"&Edit"_s, false);
    m_hapus = addButton("cmdHapus", u"&Hapus"_s, false);
    addButton("cmdTutup", u"&Tutup"_s, true);
}

QPushButton* EditingFrame::addButton(const char* name, const QString& caption, bool enabled)
{
    auto* button = new QPushButton(caption, this);
    button->setObjectName(QLatin1String(name));
    button->setMinimumWidth(78);
    button->setEnabled(enabled);
    // Enter presses the focused button, as the Enter chain leaves the focus on "&Simpan".
    button->setAutoDefault(true);
    m_layout->addWidget(button);
    return button;
}

bool EditingFrame::hasNew() const
{
    return m_tambah != nullptr;
}

void EditingFrame::setHasNew(bool hasNew)
{
    // Removal is one way: true never restores a deleted button, and a second false finds the
    // pointer null and does nothing.
    if (hasNew || !m_tambah)
        return;
    delete m_tambah;
    m_tambah = nullptr;
}

QString EditingFrame::searchButton() const
{
    return m_search ? m_search->objectName() : QString();
}

void EditingFrame::setSearchButton(const QString& name)
{
    // Only the first non-empty name makes a button, and later calls are ignored; it has no
    // caption, only a tooltip, and index 0 puts it before every other button.
    if (m_search || name.isEmpty())
        return;
    m_search = new QPushButton(this);
    m_search->setObjectName(name);
    m_search->setToolTip(u"Cari"_s);
    m_search->setAutoDefault(true);
    m_search->setMinimumWidth(44);
    m_layout->insertWidget(0, m_search);
}

bool EditingFrame::hasDelete() const
{
    return m_hapus != nullptr;
}

void EditingFrame::setHasDelete(bool hasDelete)
{
    if (hasDelete || !m_hapus)
        return;
    delete m_hapus;
    m_hapus = nullptr;
}

Qt::Orientation EditingFrame::orientation() const
{
    return m_layout->direction() == QBoxLayout::TopToBottom ? Qt::Vertical : Qt::Horizontal;
}

void EditingFrame::setOrientation(Qt::Orientation orientation)
{
    // Changing the direction re-lays the existing buttons; none is recreated.
    m_layout->setDirection(orientation == Qt::Vertical ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
}

} // namespace pg::screens
