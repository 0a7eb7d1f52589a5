// The record screen's modes, its table steps or posting calls, the list, unsaved-work questions.

#include "screens/RecordScreen.h"

#include "core/Kode.h"
#include "db/Database.h"
#include "db/DbError.h"
#include "db/Transaction.h"
#include "screens/AnimationWindows.h"
#include "screens/KeyRules.h"
#include "screens/MainFrame.h"
#include "screens/ScreenRoutines.h"
#include "screens/TextRowsModel.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QFontMetrics>
#include <QHeaderView>
#include <QIcon>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QMdiSubWindow>
#include <QMetaProperty>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QTextEdit>
#include <QTreeWidget>

#include <algorithm>

namespace pg::screens {

namespace {

// Screens set up wrong, and databases that cannot be opened, are logged under the
// "penggajian.screens" category.
Q_LOGGING_CATEGORY(lcScreens, "penggajian.screens")

bool& strictChecks()
{
#ifdef QT_DEBUG
    // In debug builds a screen set up wrong stops the program at once through qFatal. In release
    // builds the fault is only logged, and the screen carries on with what it found.
    // setStrictChecks overrides either default.
    static bool strict = true;
#else
    static bool strict = false;
#endif
    return strict;
}

void clearBox(QWidget* box)
{
    // A box of any other kind, such as a check box or a date box, is left as it is.
    if (auto* edit = qobject_cast<QLineEdit*>(box))
        edit->clear();
    else if (auto* plain = qobject_cast<QPlainTextEdit*>(box))
        plain->clear();
    else if (auto* rich = qobject_cast<QTextEdit*>(box))
        rich->clear();
    else if (auto* combo = qobject_cast<QComboBox*>(box)) {
        // The entries stay; only the text goes.
        if (combo->isEditable())
            combo->clearEditText();
        else
            combo->setCurrentIndex(-1);
    }
}

} // namespace

QIcon searchIcon()
{
    // A magnifying glass drawn here, so the button needs no theme and no picture file.
    QIcon icon;
    for (const int size : {16, 24, 32}) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        // Everything is drawn on a 16-unit grid scaled to the pixmap. At 32 pixels a unit is 2, so
        // the ring is 17 pixels across and the handle 5.2 pixels thick.
        const qreal unit = size / 16.0;
        painter.setPen(QPen(QColor(40, 70, 130), 1.6 * unit));
        painter.setBrush(QColor(200, 225, 250));
        painter.drawEllipse(QRectF(1.5 * unit, 1.5 * unit, 8.5 * unit, 8.5 * unit));
        painter.setPen(QPen(QColor(90, 60, 30), 2.6 * unit, Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(QPointF(9.2 * unit, 9.2 * unit), QPointF(14 * unit, 14 * unit));
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

Box connectionFailed()
{
    // This is the box every failed bukaKoneksi shows.
    return {QStringLiteral("Koneksi Database Penggajian Gagal.., Coba Periksa Setting Database.."), Icon::Information,
        QStringLiteral("Connection Database Error..")};
}

RecordScreen::RecordScreen(QWidget* parent)
    : QWidget(parent)
{ }

void RecordScreen::setStrictChecks(bool strict)
{
    strictChecks() = strict;
}

template <typename T> T* RecordScreen::control(const QString& name, bool required)
{
    // findChild searches all descendants by object name and by type T, so a control with the right
    // name but of another kind counts as missing. A missing required control is fatal under strict
    // checks and logged otherwise. nullptr is returned either way, so callers must test the
    // pointers.
    T* found = findChild<T*>(name);
    if (!found && required) {
        const QString message = QStringLiteral("%1 has no control %2 of the kind its settings need")
                                    .arg(QLatin1String(metaObject()->className()), name);
        if (strictChecks())
            qFatal("%s", qPrintable(message));
        qCCritical(lcScreens).noquote() << message;
    }
    return found;
}

void RecordScreen::setupRecordScreen(Settings settings)
{
    m_settings = std::move(settings);
    if (m_settings.addButton)
        m_tambah = control<QPushButton>(QStringLiteral("cmdTambah"), true);
    m_simpan = control<QPushButton>(QStringLiteral("cmdSimpan"), true);
    m_edit = control<QPushButton>(QStringLiteral("cmdEdit"), true);
    m_hapus = control<QPushButton>(QStringLiteral("cmdHapus"), m_settings.deletes);
    m_tutup = control<QPushButton>(QStringLiteral("cmdTutup"), true);
    if (!m_settings.searchButton.isEmpty())
        m_find = control<QPushButton>(m_settings.searchButton, true);
    if (!m_settings.columns.isEmpty())
        m_list = control<QTreeView>(QStringLiteral("ListView1"), true);
    // m_binding.textRows is read here to choose a model, so bindListRows must be called before
    // setupRecordScreen for the list to get a TextRowsModel.
    if (m_list && m_binding.textRows) {
        if (qobject_cast<QTreeWidget*>(m_list)) {
            // A QTreeWidget keeps its own items and takes no other model.
            const QString message = QStringLiteral("%1 reads its list as text rows into a QTreeWidget")
                                        .arg(QLatin1String(metaObject()->className()));
            if (strictChecks())
                qFatal("%s", qPrintable(message));
            qCCritical(lcScreens).noquote() << message;
            m_list = nullptr;
        } else {
            m_model = new TextRowsModel(this);
            m_list->setModel(m_model);
        }
    }
    // A null field would crash every loop over the fields. It is dropped after the message, and an
    // empty field list stays empty.
    if (m_settings.fields.isEmpty() || m_settings.fields.contains(nullptr)) {
        const QString message = QStringLiteral("%1 names no fields or a field that is missing")
                                    .arg(QLatin1String(metaObject()->className()));
        if (strictChecks())
            qFatal("%s", qPrintable(message));
        qCCritical(lcScreens).noquote() << message;
        m_settings.fields.removeAll(nullptr);
    }
    for (QWidget* field : std::as_const(m_settings.fields))
        readableWhenDisabled(field);
    if (m_find) {
        m_find->setIcon(searchIcon());
        // The drawn icon takes the place of the caption.
        m_find->setText(QString());
    }
    wireButtons();

    // Load.
    bukaKoneksi();
    // The result of bukaKoneksi is not checked here. A failed connection shows its box, and the
    // screen still opens with whatever lists it can read.
    if (!m_settings.openPanel2.isEmpty())
        frame::setStatus(m_settings.openPanel1, m_settings.openPanel2);
    try {
        loadLists();
    } catch (const db::DbError&) {
        // The screen opens with empty lists rather than not at all.
    }
    formatLv();
    tampilData();
    // Idle comes last: the fields are cleared and disabled after loading, whatever loading left in
    // them.
    Semula();
}

void RecordScreen::wireButtons()
{
    // The steps are virtual, so each click goes through a lambda rather than a bound slot.
    auto wire = [this](QPushButton* button, void (RecordScreen::*step)()) {
        if (button)
            connect(button, &QPushButton::clicked, this, [this, step] { (this->*step)(); });
    };
    if (m_tambah) {
        connect(m_tambah, &QPushButton::clicked, this, [this] {
            // A single button is both "&Baru" and "&Batal". Its caption at the moment of the click
            // decides which step runs.
            if (m_tambah->text() != CaptionBaru)
                Batal();
            else
                Baru();
        });
    }
    wire(m_simpan, &RecordScreen::SimpanClicked);
    wire(m_edit, &RecordScreen::EditClicked);
    wire(m_hapus, &RecordScreen::HapusClicked);
    wire(m_tutup, &RecordScreen::TutupClicked);
    wire(m_find, &RecordScreen::Cari);
}

void RecordScreen::Bersih()
{
    for (QWidget* field : std::as_const(m_settings.fields))
        clearBox(field);
}

void RecordScreen::NotAktif()
{
    for (QWidget* field : std::as_const(m_settings.fields))
        field->setEnabled(false);
}

void RecordScreen::Semula()
{
    enterMode(Mode::Idle);
}

void RecordScreen::setCloseButtonWorking()
{
    if (!m_tutup)
        return;
    if (!m_tambah) {
        // Without "&Baru" the close button is the cancel button while working.
        m_tutup->setText(CaptionBatal);
        m_tutup->setEnabled(true);
    } else {
        m_tutup->setEnabled(m_settings.closesWhileWorking);
    }
}

void RecordScreen::enterMode(Mode mode, bool keepBatal)
{
    m_mode = mode;
    // Every mode change drops the unsaved mark and the snapshot. New and Editing take a fresh
    // snapshot below, so isModified compares against what the fields held on entering the mode.
    m_marked = false;
    m_unchanged.clear();
    // A screen without "&Baru" starts its work from a chosen employee: its search waits while it
    // works, and the edit's "&Simpan" waits for the last field.
    const bool startsElsewhere = !m_tambah;
    const auto enable = [](QWidget* widget, bool enabled) {
        if (widget)
            widget->setEnabled(enabled);
    };
    const auto batal = [this] {
        if (m_tambah) {
            m_tambah->setText(CaptionBatal);
            m_tambah->setEnabled(true);
        }
    };
    switch (mode) {
    case Mode::Idle:
        if (m_tambah) {
            m_tambah->setText(CaptionBaru);
            m_tambah->setEnabled(true);
            m_tambah->setFocus(Qt::OtherFocusReason);
        }
        for (QPushButton* button : {m_simpan, m_edit, m_hapus})
            enable(button, false);
        // In Idle the fields are emptied and disabled. Only "&Baru", "&Tutup" and the search stay
        // usable.
        Bersih();
        NotAktif();
        if (m_tutup) {
            m_tutup->setText(CaptionTutup);
            m_tutup->setEnabled(true);
        }
        enable(m_find, true);
        break;
    case Mode::New:
        batal();
        setCloseButtonWorking();
        if (startsElsewhere)
            enable(m_find, false);
        // The fields' enabling is left to startNew, which Baru calls after this. Baru also retakes
        // the snapshot afterwards.
        m_unchanged = fieldValues();
        break;
    case Mode::Found:
        // A found row is shown read-only, with delete and edit offered. Without keepBatal, a
        // screen with "&Baru" disables "&Tutup" until the work ends. With keepBatal, "&Batal" is
        // shown instead and "&Tutup" is left untouched.
        NotAktif();
        enable(m_simpan, false);
        if (keepBatal)
            batal();
        enable(m_hapus, true);
        if (startsElsewhere) {
            setCloseButtonWorking();
            enable(m_find, false);
        } else if (m_tutup && !keepBatal) {
            m_tutup->setEnabled(false);
        }
        if (m_edit)
            enableAndFocus(m_edit);
        break;
    case Mode::Editing:
        // On a screen without "&Baru", "&Simpan" stays disabled on entering the edit.
        enable(m_simpan, !startsElsewhere);
        enable(m_edit, false);
        enable(m_hapus, false);
        batal();
        setCloseButtonWorking();
        if (startsElsewhere)
            enable(m_find, false);
        m_unchanged = fieldValues();
        break;
    }
    emit modeEntered(mode);
}

QList<QVariant> RecordScreen::fieldValues() const
{
    // What a box holds is its user property: a line edit's text, a list's current text, a date
    // box's date, a check box's state.
    QList<QVariant> values;
    values.reserve(m_settings.fields.size());
    for (const QWidget* field : m_settings.fields) {
        const QMetaProperty property = field->metaObject()->userProperty();
        // A field without a user property contributes an invalid QVariant every time, so it never
        // counts as changed.
        values.append(property.isValid() ? property.read(field) : QVariant());
    }
    return values;
}

bool RecordScreen::isModified() const
{
    if (m_mode != Mode::New && m_mode != Mode::Editing)
        return false;
    // m_marked forces "modified" even when every field holds its snapshot value. Outside New and
    // Editing nothing counts as modified.
    return m_marked || fieldValues() != m_unchanged;
}

QList<Column> RecordScreen::listColumns() const
{
    // The "No" column, 500 twips wide, always comes first. Column i of the settings is therefore
    // column i + 1 of the list.
    QList<Column> columns{{QStringLiteral("No"), 500, Qt::AlignLeft}};
    columns += m_settings.columns;
    return columns;
}

void RecordScreen::bindListRows(std::function<db::TextRows()> read)
{
    m_binding.textRows = std::move(read);
}

void RecordScreen::formatLv()
{
    if (!m_list)
        return;
    auto* items = qobject_cast<QTreeWidget*>(m_list);
    if (items)
        items->clear();
    // Columns and widths are set only on the first call. Later calls only clear the items and
    // reapply the view settings.
    if (!m_columnsAdded) {
        m_columnsAdded = true;
        const QList<Column> columns = listColumns();
        if (items) {
            items->setColumnCount(int(columns.size()));
        } else if (m_model) {
            QList<TextRowsModel::Column> modelColumns;
            for (const Column& column : m_settings.columns)
                modelColumns.append({column.heading, column.align, column.format});
            m_model->setColumns(modelColumns);
        }
        int width = 0;
        const QFontMetrics metrics(m_list->header()->font());
        for (int i = 0; i < columns.size(); ++i) {
            if (items) {
                items->headerItem()->setText(i, columns[i].heading);
                items->headerItem()->setTextAlignment(i, columns[i].align | Qt::AlignVCenter);
            }
            // The width in twips, but never so narrow that the heading is cut.
            const int columnWidth
                = std::max(twips(columns[i].widthTwips), metrics.horizontalAdvance(columns[i].heading) + 16);
            m_list->setColumnWidth(i, columnWidth);
            width += columnWidth;
        }
        // Wide enough for every column, so no heading is cut when the window opens.
        m_list->setMinimumWidth(width + m_list->verticalScrollBar()->sizeHint().width() + 4);
        m_list->header()->setStretchLastSection(true);
        m_list->header()->setSectionsMovable(false);
    }
    // Report view without a border: a plain table of rows.
    m_list->setRootIsDecorated(false);
    m_list->setItemsExpandable(false);
    m_list->setUniformRowHeights(true);
    m_list->setAllColumnsShowFocus(true);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setFrameShape(QFrame::NoFrame);
}

void RecordScreen::tampilData()
{
    if (!m_list)
        return;
    Hourglass hourglass;
    // With a model, the text rows read replace the model's rows. A failed read replaces them with
    // an empty set.
    if (m_model) {
        db::TextRows read;
        try {
            read = m_binding.textRows();
        } catch (const db::DbError&) {
            // The list stays empty; the screen still works on the rows it finds.
        }
        m_model->setRows(std::move(read));
        return;
    }
    auto* list = qobject_cast<QTreeWidget*>(m_list);
    if (!list)
        return;
    list->clear();
    QList<ListRow> all;
    try {
        all = rows();
    } catch (const db::DbError&) {
        // The list stays empty; the screen still works on the rows it finds.
        return;
    }
    const QList<Column> columns = listColumns();
    QList<QTreeWidgetItem*> items;
    items.reserve(all.size());
    int number = 0;
    for (const ListRow& row : std::as_const(all)) {
        // Rows are numbered from 1 in column 0, and each item keeps the row's tag under
        // Qt::UserRole for the screen to find the row again. A second row with cells "A" and "Jl.
        // X\nKota" becomes "2", "A", "Jl. X Kota".
        QStringList cells{QString::number(++number)};
        // One line per row, as a report list shows it; an address keeps its lines in its box.
        for (const QString& cell : row.cells)
            cells << QString(cell).replace(u'\n', u' ');
        auto* item = new QTreeWidgetItem(cells);
        item->setData(0, Qt::UserRole, row.tag);
        for (int i = 0; i < columns.size(); ++i)
            item->setTextAlignment(i, columns[i].align | Qt::AlignVCenter);
        items.append(item);
    }
    list->addTopLevelItems(items);
}

QString RecordScreen::KodeAuto()
{
    Hourglass hourglass;
    // Without a lastId binding, nextCode gets an empty string for the last ID.
    return nextCode(m_settings.codePrefix, lastId().value_or(QString()));
}

bool RecordScreen::bukaKoneksi()
{
    try {
        Hourglass hourglass;
        db::BukaKoneksi();
        return true;
    } catch (const db::DbError& e) {
        qCWarning(lcScreens).noquote() << "cannot open the database:" << e.text();
    }
    // This is reached only on failure: the error is logged, the connection box shown, and false
    // returned.
    showBox(connectionFailed());
    return false;
}

std::optional<Refusal> RecordScreen::postingCheck(const PostingCall& post) const
{
    if (!post)
        return std::nullopt;
    try {
        // Only the worded refusal of the Check step is used here. A database error during the
        // check counts as no refusal, leaving the error for the write to report.
        return post(PostingStep::Check).worded;
    } catch (const db::DbError&) {
        // The write itself reports a database that cannot be read, or a box that holds no amount.
    }
    return std::nullopt;
}

void RecordScreen::postingWrite(const PostingCall& post, const Box& failure) const
{
    const PostingAnswer answer = post(PostingStep::Write);
    // A refusal without words falls back on the screen's failure box with its subject filled in.
    // The thrown Refused is caught by runStatements, which discards the transaction uncommitted.
    if (answer.refused)
        throw Refused(answer.worded ? answer.worded->box : worded(failure));
}

void RecordScreen::insertRow()
{
    // The posting call is preferred over the plain insert. With neither bound nothing is written,
    // yet runStatements still counts the step as done.
    if (m_binding.postInsert)
        postingWrite(m_binding.postInsert, m_settings.saveFailed);
    else if (m_binding.insert)
        m_binding.insert();
}

void RecordScreen::updateRow()
{
    if (m_binding.postUpdate)
        postingWrite(m_binding.postUpdate, m_settings.editFailed);
    else if (m_binding.update)
        m_binding.update();
}

void RecordScreen::removeRow()
{
    if (m_binding.postRemove)
        postingWrite(m_binding.postRemove, m_settings.deleteFailed);
    else if (m_binding.remove)
        m_binding.remove();
}

std::optional<Refusal> RecordScreen::refusal() const
{
    // While editing, the update posting is checked; in any other mode, the insert posting.
    return postingCheck(m_mode == Mode::Editing ? m_binding.postUpdate : m_binding.postInsert);
}

bool RecordScreen::findRow(const QString& key)
{
    return m_binding.find && m_binding.find(key);
}

QList<ListRow> RecordScreen::rows()
{
    return m_binding.rows ? m_binding.rows() : QList<ListRow>();
}

std::optional<QString> RecordScreen::lastId()
{
    return m_binding.lastId ? m_binding.lastId() : std::nullopt;
}

std::optional<Box> RecordScreen::refusalBox() const
{
    if (const std::optional<Refusal> refused = refusal())
        return refused->box;
    return std::nullopt;
}

bool RecordScreen::refuse(const std::optional<Refusal>& refusal)
{
    // Returns true when the row is refused, after showing the box and, when a field is named,
    // moving the focus to it.
    if (!refusal)
        return false;
    showBox(refusal->box);
    if (refusal->field)
        PilihFokus(refusal->field);
    return true;
}

void RecordScreen::showBox(const Box& box)
{
    dialogs().message(this, box.text, box.icon, Buttons::Ok, box.title);
}

bool RecordScreen::inTransaction(
    const std::function<void()>& statements, const Box& failure, const CheckAgain& checkAgain)
{
    return runStatements(statements, failure, true, checkAgain);
}

std::optional<Box> RecordScreen::refusedBox(const db::Refused& refused) const
{
    // Words from the data layer win. A taken key is described with the screen's lead and the key.
    // Any other reason without words gives nullopt, and the caller falls back on its failure box.
    if (!refused.text().isEmpty())
        return reasonBox(refused.text());
    if (refused.reason() != db::Refused::Reason::KeyTaken)
        return std::nullopt;
    return Box{m_settings.keyTakenLead + refused.key()
            + QStringLiteral(" sudah dipakai oleh data lain; data tidak di simpan.."),
        Icon::Information, InformasiSystem};
}

bool RecordScreen::runStatements(
    const std::function<void()>& statements, const Box& failure, bool transaction, const CheckAgain& checkAgain)
{
    bool done = false;
    std::optional<db::Refused> refused;
    std::optional<Box> refusal;
    {
        Hourglass hourglass;
        // The catches go from most to least specific: the screen's own refusal, the data layer's
        // refusal, then any other database error. The Hourglass scope closes before any message
        // box is shown.
        try {
            if (transaction) {
                db::Transaction scope;
                statements();
                // Commit comes only after every statement. An exception skips it, and the
                // transaction is undone when its scope ends.
                scope.commit();
            } else {
                statements();
            }
            done = true;
        } catch (const Refused& e) {
            refusal = e.box();
        } catch (const db::Refused& e) {
            refused = e;
        } catch (const db::DbError&) {
            // A transaction has rolled back when it went out of scope.
        }
    }
    // SimpanClicked and mayClose read this flag to learn whether the last write succeeded.
    m_statementsFailed = !done;
    if (done)
        return true;
    if (refused) {
        try {
            // Words the data layer gave say it best; otherwise the screen's own check, asked
            // again, sees what changed.
            if (checkAgain && refused->text().isEmpty())
                refusal = checkAgain();
        } catch (const db::DbError&) {
            // The data cannot be read again: the refusal says what it knows.
        }
        if (!refusal)
            refusal = refusedBox(*refused);
    }
    // The box shown is the first available of: the screen's refusal, the refusal found by checking
    // again, the box built from the data layer's refusal, and finally the failure box.
    showBox(refusal.value_or(failure));
    return false;
}

std::optional<Box> RecordScreen::deleteRefusal() const
{
    // With a posting remove bound, its check alone decides, and removeRefusal is not asked.
    if (m_binding.postRemove) {
        if (const std::optional<Refusal> refused = postingCheck(m_binding.postRemove))
            return refused->box;
        return std::nullopt;
    }
    if (!m_binding.removeRefusal)
        return std::nullopt;
    try {
        if (const std::optional<QString> reason = m_binding.removeRefusal())
            return reasonBox(*reason);
    } catch (const db::DbError&) {
        // The delete itself reports a database that cannot be read.
    }
    return std::nullopt;
}

Box RecordScreen::reasonBox(const QString& reason)
{
    return {reason, Icon::Information, InformasiSystem};
}

std::optional<bool> RecordScreen::lookUp(const std::function<bool()>& find)
{
    std::optional<bool> found;
    {
        Hourglass hourglass;
        try {
            found = find();
        } catch (const db::DbError&) { }
    }
    // nullopt means the database could not be read: the failure box is shown and the screen
    // returns to Idle. false only means not found.
    if (!found) {
        showBox(m_settings.showFailed);
        Semula();
    }
    return found;
}

std::optional<bool> RecordScreen::lookUpTyped(QLineEdit* box, const Box& empty, QWidget* next)
{
    const QString key = box->text();
    // An empty key shows its box and returns the focus to the box, without a lookup and without
    // leaving the mode. Otherwise the focus moves to next before the lookup runs.
    if (key.isEmpty()) {
        showBox(empty);
        PilihFokus(box);
        return std::nullopt;
    }
    PilihFokus(next);
    return lookUp([this, &key] { return findRow(key); });
}

Box RecordScreen::worded(const Box& box) const
{
    if (!m_settings.subject)
        return box;
    Box named = box;
    // Every "%1" is replaced by the subject. Without a subject the box stays as given, "%1"
    // included.
    named.text.replace(QStringLiteral("%1"), m_settings.subject());
    return named;
}

void RecordScreen::Simpan()
{
    if (m_settings.reconnectBeforeSave && !bukaKoneksi()) {
        // Marked as failed, so SimpanClicked with keepWorkWhenSaveFails keeps the work in
        // progress.
        m_statementsFailed = true;
        return;
    }
    if (inTransaction([this] { insertRow(); }, worded(m_settings.saveFailed), [this] { return refusalBox(); })
        && m_settings.saved)
        showBox(worded(*m_settings.saved));
    // The list is read again whether or not the save succeeded.
    tampilData();
}

void RecordScreen::Edit()
{
    if (m_settings.reconnectBeforeSave && !bukaKoneksi()) {
        m_statementsFailed = true;
        return;
    }
    if (inTransaction([this] { updateRow(); }, worded(m_settings.editFailed), [this] { return refusalBox(); })
        && m_settings.edited)
        showBox(worded(*m_settings.edited));
    tampilData();
}

void RecordScreen::Baru()
{
    // The mode is entered first, so startNew works in New mode. A failed connection or a failed
    // proposal goes back to Idle.
    enterMode(Mode::New);
    if (!bukaKoneksi()) {
        Batal();
        return;
    }
    try {
        startNew();
    } catch (const db::DbError&) {
        // No ID could be proposed: nothing to add, back to where "&Baru" was pressed.
        Batal();
        return;
    }
    // What startNew proposed is not yet the user's work.
    m_unchanged = fieldValues();
}

void RecordScreen::Batal()
{
    Semula();
}

std::optional<Refusal> RecordScreen::amountRefusal() const
{
    // The first field refused, in the order the settings list them, is the one reported.
    for (QWidget* field : m_settings.fields) {
        if (const std::optional<QString> refused = keys::amountRefusal(field))
            return Refusal{{*refused, Icon::Information, InformasiSystem}, field};
    }
    return std::nullopt;
}

void RecordScreen::SimpanClicked()
{
    // A row that must not be written keeps the work in progress, to be mended.
    if (refuse(refusal()) || refuse(amountRefusal()))
        return;
    if (m_settings.copyWindowBeforeSave)
        showCopyWindow(this);
    // The flag is reset before the write, so only this save's outcome decides whether the work is
    // kept.
    m_statementsFailed = false;
    if (m_mode == Mode::Editing)
        Edit();
    else
        Simpan();
    if (m_statementsFailed && m_settings.keepWorkWhenSaveFails)
        return;
    Semula();
}

void RecordScreen::EditClicked()
{
    enterMode(Mode::Editing);
    startEdit();
    // Where startEdit puts the focus is not yet the user's work.
    m_unchanged = fieldValues();
}

void RecordScreen::HapusClicked()
{
    // The delete is refused before any question is asked. deleteInTransaction decides whether the
    // removal runs inside a transaction.
    if (const std::optional<Box> refused = deleteRefusal()) {
        showBox(*refused);
        return;
    }
    if (dialogs().message(this, deleteQuestion(), Icon::Critical, Buttons::YesNo, InformasiSystem) != Answer::Yes)
        return;
    const bool done = runStatements([this] { removeRow(); }, m_settings.deleteFailed, m_settings.deleteInTransaction,
        [this] { return deleteRefusal(); });
    if (done)
        afterDelete();
    else if (m_settings.idleAfterDeleteFailure)
        Semula();
}

void RecordScreen::afterDelete()
{
    // idleAfterDeleteMessage decides whether Idle comes before the delete window and the message,
    // or after them.
    if (!m_settings.idleAfterDeleteMessage)
        Semula();
    showDeleteWindow(this);
    if (m_settings.deleted)
        showBox(worded(*m_settings.deleted));
    if (m_settings.idleAfterDeleteMessage)
        Semula();
    tampilData();
}

void RecordScreen::TutupClicked()
{
    // Screens whose close button doubles as their cancel button show "&Batal" on it.
    if (m_tutup && m_tutup->text() == CaptionBatal) {
        Batal();
        return;
    }
    // Inside a child window the frame is closed rather than the screen alone, so the frame does
    // not stay behind empty.
    if (auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget()))
        frame->close();
    else
        close();
}

void RecordScreen::Cari()
{
    if (m_settings.reconnectBeforeSearch && !bukaKoneksi())
        return;
    if (m_tambah)
        m_tambah->setEnabled(false);
    // The prompt repeats for as long as the clerk asks to search again after a miss. Cancelling or
    // answering empty re-enables "&Baru". After a database error, lookUp has already gone back to
    // Idle.
    for (;;) {
        const std::optional<QString> answer
            = dialogs().input(this, m_settings.searchPrompt, m_settings.searchTitle, {}, m_settings.searchMaxLength);
        if (!answer || answer->isEmpty()) {
            // As before the search.
            if (m_tambah)
                m_tambah->setEnabled(true);
            return;
        }
        const std::optional<bool> found = lookUp([this, &answer] { return findRow(*answer); });
        if (!found)
            return;
        if (*found) {
            showFound(m_settings.searchHitKeepsBatal);
            return;
        }
        const QString question = m_settings.notFoundLead + *answer + m_settings.notFoundTail + m_settings.searchAgain;
        if (dialogs().message(this, question, Icon::Information, Buttons::YesNo, InformasiSystem) != Answer::Yes) {
            // Idle, where "&Tutup" closes again also when the search began while adding a row.
            Batal();
            return;
        }
    }
}

void RecordScreen::enableAndFocus(QWidget* widget)
{
    widget->setEnabled(true);
    widget->setFocus(Qt::OtherFocusReason);
}

void RecordScreen::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Centring and the first focus happen only on the first show; later shows keep where the
    // window was put.
    if (m_shown)
        return;
    m_shown = true;
    TengahForm(this);
    if (m_tambah && m_tambah->isEnabled())
        m_tambah->setFocus(Qt::OtherFocusReason);
}

bool RecordScreen::mayClose()
{
    // "Yes" saves through SimpanClicked, with "&Simpan" enabled first, because the edit may have
    // left it disabled.
    if (!isModified())
        return true;
    takeTyped();
    const QString question = m_settings.unsavedQuestion ? m_settings.unsavedQuestion() : UnsavedQuestion;
    switch (dialogs().message(this, question, Icon::Information, Buttons::YesNoCancel, UnsavedTitle)) {
    case Answer::Yes:
        break;
    case Answer::No:
        // The work is dropped with the window.
        return true;
    default:
        return false;
    }
    m_statementsFailed = false;
    if (m_simpan)
        m_simpan->setEnabled(true);
    SimpanClicked();
    // Stored: the save went back to Idle without a failure. A refusal keeps the work to be
    // mended, a failure says so; either way the window stays.
    return m_mode == Mode::Idle && !m_statementsFailed;
}

void RecordScreen::closeEvent(QCloseEvent* event)
{
    // m_closed makes a screen that has already closed skip the question and the status write on
    // any later close event.
    if (!m_closed && !mayClose()) {
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
    if (!event->isAccepted() || m_closed)
        return;
    m_closed = true;
    frame::setStatus(m_settings.closePanel1, m_settings.closePanel2);
}

} // namespace pg::screens
