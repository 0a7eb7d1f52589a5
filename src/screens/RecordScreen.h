// The record screen: states, buttons, search, delete question and list every record screen shares.

#pragma once

#include "core/PostingStep.h"
#include "db/DbError.h"
#include "db/Table.h"
#include "db/TextRows.h"
#include "screens/DialogService.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QWidget>

#include <functional>
#include <optional>
#include <utility>

class QCloseEvent;
class QLineEdit;
class QPushButton;
class QShowEvent;
class QTreeView;

namespace pg::screens {

class TextRowsModel;

// A message box as a screen words it: the record screens share their steps but not their texts.
struct Box
{
    QString text;
    Icon icon = Icon::Information;
    QString title; // empty: the application title
};

// A column of a screen's list: heading, width in twips, alignment, and for a list read as text
// rows (bindListRows) how a stored text shows (a date, an amount); none shows it as read.
struct Column
{
    QString heading;
    int widthTwips = 0;
    Qt::Alignment align = Qt::AlignLeft;
    std::function<QString(const QString&)> format = {};
};

// One row of a screen's list: the cells after the running number, and the row's ID as its tag.
struct ListRow
{
    QString tag;
    QStringList cells;
};

// Why a row cannot be written as the boxes show it: the box that says so, and the field that
// gets the focus back so the user can mend it. The work in progress stays.
struct Refusal
{
    Box box;
    QWidget* field = nullptr;
};

// Thrown by a table step whose write was refused when its rows were read again inside the write's
// transaction (another clerk changed them after the screen checked): the refusal's box is shown
// in place of the failure box, and nothing is written.
class Refused : public db::DbError
{
public:
    explicit Refused(Box box)
        : db::DbError(box.text)
        , m_box(std::move(box))
    { }
    const Box& box() const { return m_box; }

private:
    Box m_box;
};

// The record screen: the states Idle, New, Found and Editing of every screen that keeps the
// rows of one table, with the buttons of its frame "Editing" (cmdTambah "&Baru"/"&Batal",
// cmdSimpan, cmdEdit, cmdHapus, cmdTutup), its search loop, its delete question and its list
// (ListView1). The state table (which button is on, which caption it shows, in each mode) lives
// here only, in enterMode.
//
// A member screen builds its controls from its .ui file and states what makes it different:
// its texts and fields in Settings, its table with bindRows (the table access for its row
// struct, boxes → row and row → boxes) or the table steps, the posting that writes its rows when
// a widget-free posting decides them (bindPosting: check, then write), its refusals, and the
// steps of its own (startNew, startEdit). What it adds to a mode (its labels, its key list) it does on
// modeEntered; whether its work is unsaved is the base's question, isModified.
class RecordScreen : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(RecordScreen)

public:
    static inline const QString CaptionBaru = QStringLiteral("&Baru");
    static inline const QString CaptionBatal = QStringLiteral("&Batal");
    static inline const QString CaptionTutup = QStringLiteral("&Tutup");
    static inline const QString InformasiSystem = QStringLiteral("Informasi System");

    struct Settings
    {
        // The record's fields: the boxes Bersih empties and NotAktif disables. Other controls
        // (period lists, a status list that keeps its entries) are left alone.
        QList<QWidget*> fields;

        // Status-bar panels 1 and 2 when the screen loads and when it closes. Without a panel 2
        // on loading the screen leaves the status bar as it is (the menu entry writes it).
        QString openPanel1 = QStringLiteral("Ready");
        QString openPanel2;
        QString closePanel1 = QStringLiteral("Ready");
        QString closePanel2 = QStringLiteral("Setup..");

        // The search loop: input box, then the not-found question made of lead, answer, tail
        // and again, joined without separators. No search button: no search.
        QString searchButton = QStringLiteral("cmdFind");
        QString searchPrompt = QStringLiteral("Masukkan Kode yang akan di cari..");
        QString searchTitle = QStringLiteral("Kode Harus 6 digit..");
        // The answer takes at most the key's length.
        int searchMaxLength = 6;
        QString notFoundLead = QStringLiteral("Kode = ");
        QString notFoundTail = QStringLiteral(" tidak ditemukan..");
        QString searchAgain = QStringLiteral("Apakah masih ada Kode yang akan dicari..");

        // The screen deletes rows (cmdHapus in its frame).
        bool deletes = true;
        // Work starts with "&Baru" (cmdTambah). Screens on which it starts from a chosen
        // employee (payroll, THR) have none; their cmdTutup reads "&Batal" while working, their
        // search button is off while working, and "&Simpan" of an edit waits for the last field.
        bool addButton = true;
        // "&Tutup" stays usable while a row is worked on (the password screen): it closes the
        // screen, asking about the work, instead of being switched off.
        bool closesWhileWorking = false;
        // The shared connection is opened again before a search, and before a save or edit.
        bool reconnectBeforeSearch = false;
        bool reconnectBeforeSave = false;

        // The boxes below may name the row shown: "%1" in their text is replaced by this (the
        // employee's name).
        std::function<QString()> subject;

        Box saveFailed{
            QStringLiteral("Data tidak bisa di simpan.., Ada data yang salah.."), Icon::Information, InformasiSystem};
        Box editFailed{QStringLiteral("Data tidak bisa di edit.., ada data yang salah.."), Icon::None, QString()};
        Box deleteFailed{
            QStringLiteral("Data tidak dapat di hapus.., coba periksa kembali.."), Icon::Information, InformasiSystem};
        Box showFailed; // the Daftar… step that shows a found row
        // A new row whose key another copy of the program stored first: "<lead><key> sudah
        // dipakai..".
        QString keyTakenLead = QStringLiteral("Kode ");
        // Shown after a successful save, edit or delete, on screens that confirm them.
        std::optional<Box> saved;
        std::optional<Box> edited;
        std::optional<Box> deleted;
        // A save or edit that fails leaves the boxes as the user filled them, to be mended and
        // saved again, instead of returning to Idle.
        bool keepWorkWhenSaveFails = false;
        // The screen returns to Idle after a failed delete instead of staying as it was.
        bool idleAfterDeleteFailure = false;
        // After a delete the delete window and the message come first, Idle after them.
        bool idleAfterDeleteMessage = false;

        // Asked before a screen with unsaved work closes (Ya saves, Tidak drops, Batal stays);
        // none: the plain question below.
        std::function<QString()> unsavedQuestion;
        // A search hit keeps a way out of the row shown: "&Batal" back to the empty screen, and
        // "&Tutup" as it was.
        bool searchHitKeepsBatal = false;

        // Screens that show the save animation first, and screens whose delete spans several
        // tables, say so here.
        bool copyWindowBeforeSave = false;
        bool deleteInTransaction = false;

        // Prefix of the IDs KodeAuto proposes ("BAG").
        QString codePrefix;
        // Columns of ListView1 after "No", which every list has first. None: the screen has no list.
        QList<Column> columns;
    };

    // Where the screen is: nothing loaded, a new row being entered, a stored row shown, a stored
    // row being edited. "&Simpan" in Editing updates the shown row, in New it inserts one.
    enum class Mode
    {
        Idle,
        New,
        Found,
        Editing,
    };
    Q_ENUM(Mode)
    Mode mode() const { return m_mode; }

    // A new or edited row whose fields no longer hold what they held when the work began, or
    // that the screen marked as changed: closing the screen asks about it.
    bool isModified() const;

    static inline const QString UnsavedQuestion
        = QStringLiteral("Data Belum Disimpan...Apakah Data ini mau di simpan.?");
    static inline const QString UnsavedTitle = QStringLiteral("Confirm..");

    // A control the screen's settings ask for and its .ui file lacks is a programming error. With
    // strict checks (debug builds and tests) it ends the program at once; otherwise it is logged
    // and the screen works without it.
    static void setStrictChecks(bool strict);

Q_SIGNALS:
    // The screen entered a mode, its buttons set by the state table; what a screen shows beside
    // its fields (labels, its key list, its period) follows here.
    void modeEntered(pg::screens::RecordScreen::Mode mode);

protected:
    explicit RecordScreen(QWidget* parent = nullptr);

    // Called by the screen once its controls exist: checks and finds the controls the settings
    // ask for, wires them and runs the load step (connection, status bar, lists) into Idle.
    void setupRecordScreen(Settings settings);
    const Settings& settings() const { return m_settings; }

    // The screen's table: its access for the row struct, the row the boxes hold, the row shown in
    // the boxes (Daftar…), and a row's cells in the list after the running number.
    template <typename Row>
    void bindRows(db::RowAccess<Row> access, std::function<Row()> readRow, std::function<void(const Row&)> showRow,
        std::function<QStringList(const Row&)> listCells = {})
    {
        if (access.insert)
            m_binding.insert = [access, readRow] { access.insert(readRow()); };
        if (access.update)
            m_binding.update = [access, readRow] { access.update(readRow()); };
        if (access.remove)
            m_binding.remove = [access, readRow] { access.remove(readRow()); };
        if (access.removeRefusal)
            m_binding.removeRefusal = [access, readRow] { return access.removeRefusal(readRow()); };
        m_binding.find = [access, showRow](const QString& key) {
            const std::optional<Row> row = access.find(key);
            if (row)
                showRow(*row);
            return row.has_value();
        };
        if (access.lastId)
            m_binding.lastId = access.lastId;
        if (access.list && listCells) {
            m_binding.rows = [access, listCells] {
                QList<ListRow> rows;
                for (const Row& row : access.list())
                    rows.append({access.key(row), listCells(row)});
                return rows;
            };
        }
    }

    // The screen's writes through a posting (loans, advances, THR), beside bindRows, which then
    // finds and lists the rows: a new row, the shown row edited, the shown row deleted, each the
    // posting's decision on the boxes, asked first with PostingStep::Check (the save's refusal(),
    // the delete's deleteRefusal()) and then made with PostingStep::Write in the screen's
    // transaction. `refusal` words a refused decision: its box and the field to mend; none for a
    // refusal the screen leaves to the write, which then shows the save's, edit's or delete's
    // failure box (a row that went meanwhile, a figure only the write reports). A statement that
    // fails throws db::DbError, on the check as well: the write then reports it.
    template <typename Decision> struct Posting
    {
        std::function<Decision(PostingStep)> insert;
        std::function<Decision(PostingStep)> update;
        std::function<Decision(PostingStep)> remove;
        std::function<std::optional<Refusal>(const Decision&)> refusal;
    };
    template <typename Decision> void bindPosting(Posting<Decision> posting)
    {
        const auto answer = [posting](const std::function<Decision(PostingStep)>& post) -> PostingCall {
            if (!post)
                return {};
            return [posting, post](PostingStep step) -> PostingAnswer {
                const Decision decision = post(step);
                if (decision.ok())
                    return {};
                return {true, posting.refusal ? posting.refusal(decision) : std::nullopt};
            };
        };
        m_binding.postInsert = answer(posting.insert);
        m_binding.postUpdate = answer(posting.update);
        m_binding.postRemove = answer(posting.remove);
    }

    // A list that may hold thousands of rows: ListView1 is a QTreeView (not a QTreeWidget) and
    // its rows are read as text straight into a model, without an item per row. `read` gives one
    // text for each of Settings::columns, in order, the row's key first; the list shows them
    // through each column's format. Takes the place of bindRows' listCells; call it before
    // setupRecordScreen.
    void bindListRows(std::function<db::TextRows()> read);

    // The procedures every record screen has under these names.
    void Bersih();
    void NotAktif();
    void Semula();
    void formatLv();
    void tampilData();
    QString KodeAuto();
    void Simpan();
    void Edit();

    // What the screen fills in: where the work starts and which field comes first.
    virtual void startNew() = 0; // after "&Baru": propose the ID, focus the first field
    virtual void startEdit() = 0; // after "&Edit": focus the first editable field
    virtual QString deleteQuestion() const { return {}; }
    // A row the boxes hold that must not be written; checked before every save and edit. By
    // default the posting's check (bindPosting), if the screen has one.
    virtual std::optional<Refusal> refusal() const;
    // The first amount box among the fields whose text is no amount (keys::amountBox), refused
    // with that box's message; checked after refusal(), which may word it the screen's own way.
    std::optional<Refusal> amountRefusal() const;
    // A row that must not be deleted (checked before the delete question); by default the
    // posting's check (bindPosting) or the table's own refusal (db::RowAccess::removeRefusal).
    // The delete checks again in its transaction.
    virtual std::optional<Box> deleteRefusal() const;
    // A write the data layer refused inside its transaction (db::Refused), when the screen's own
    // check, asked again, finds nothing to say: the data layer's own words when it gave them, a
    // key taken meanwhile, or none.
    virtual std::optional<Box> refusedBox(const db::Refused& refused) const;
    // How a refusal in the data layer's own words is shown.
    static Box reasonBox(const QString& reason);
    // The state table: the screen enters a mode and its buttons follow; then modeEntered.
    // Entering New or Editing takes the fields as they are then as the unchanged work. "&Baru",
    // "&Edit", a search hit and Semula enter their modes themselves; a screen whose work starts
    // elsewhere (from a chosen employee) enters New once its fields are filled. A row found by a
    // lookup typed while adding (keepBatal) keeps "&Baru" as "&Batal" and "&Tutup" as it was.
    void enterMode(Mode mode, bool keepBatal = false);
    // Changed work that no field shows as changed (every field walked and confirmed).
    void markModified() { m_marked = true; }

    // The table steps; by default those of bindPosting, else of bindRows. They throw db::DbError,
    // and Refused for a write the posting refused.
    virtual void insertRow();
    virtual void updateRow();
    virtual void removeRow();
    // Looks the key up and shows the row (Daftar…); false when there is none.
    virtual bool findRow(const QString& key);
    QList<ListRow> rows();
    std::optional<QString> lastId();
    // Fills the screen's own drop-down lists while it loads.
    virtual void loadLists() { }

    // Takes every box as typed, as Enter on each would (formats it, recomputes what follows from
    // it), before the question about unsaved work is asked: the question and the save then show
    // and store the same amounts. A box whose text is no amount stays as typed for the refusal.
    virtual void takeTyped() { }

    // "&Simpan": the refusals, then the insert (New) or update (Editing) with the settings'
    // boxes, then Idle. A screen whose save checks or reports more states its own.
    virtual void SimpanClicked();

    // The button steps, the same on every screen.
    void Baru();
    void Batal();
    void EditClicked();
    void HapusClicked();
    void TutupClicked();
    void Cari();
    // Shows a row found by a lookup: enterMode(Found).
    void showFound(bool keepBatal) { enterMode(Mode::Found, keepBatal); }

    // Runs a lookup of a typed key with the hourglass; the screen's show failure is reported
    // and the screen returns to Idle when it throws. Empty result: the lookup failed.
    std::optional<bool> lookUp(const std::function<bool()>& find);
    // Enter on a box holding a typed key: an empty box is refused with `empty` and selected
    // again; otherwise `next` gets the focus and the key is looked up with findRow. None when
    // the box was empty or the lookup failed.
    std::optional<bool> lookUpTyped(QLineEdit* box, const Box& empty, QWidget* next);
    // The statements in one transaction with the hourglass; the failure box after a rollback.
    // A write the data layer refused (db::Refused) shows what `checkAgain` (the screen's own
    // check, which now sees what another copy of the program changed) says, else refusedBox.
    using CheckAgain = std::function<std::optional<Box>()>;
    bool inTransaction(const std::function<void()>& statements, const Box& failure, const CheckAgain& checkAgain = {});
    // The same with or without a transaction, as deletes differ between screens.
    bool runStatements(const std::function<void()>& statements, const Box& failure, bool transaction,
        const CheckAgain& checkAgain = {});
    // Reopens the shared connection; false (after the connection-failure message) when it
    // cannot be opened.
    bool bukaKoneksi();
    void showBox(const Box& box);
    // The box with the row's subject in place of "%1".
    Box worded(const Box& box) const;
    // The refusal's box, then the focus back in its field; true when there was one.
    bool refuse(const std::optional<Refusal>& refusal);
    // The box of refusal(), if any.
    std::optional<Box> refusalBox() const;

    QPushButton* cmdTambah() const { return m_tambah; }
    QPushButton* cmdSimpan() const { return m_simpan; }
    QPushButton* cmdEdit() const { return m_edit; }
    QPushButton* cmdHapus() const { return m_hapus; }
    QPushButton* cmdTutup() const { return m_tutup; }
    QPushButton* cmdFind() const { return m_find; }
    QTreeView* listView() const { return m_list; }

    // Enables and focuses a button, as "Enter advances" does for the last field.
    static void enableAndFocus(QWidget* widget);

    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    // What a posting said: nothing (allowed, or written), or a refusal, in the screen's words or
    // left to the write's failure box.
    struct PostingAnswer
    {
        bool refused = false;
        std::optional<Refusal> worded;
    };
    using PostingCall = std::function<PostingAnswer(PostingStep)>;
    // The posting's check of a write; none when it allows it, leaves it unworded or cannot read.
    std::optional<Refusal> postingCheck(const PostingCall& post) const;
    // The posting's write; a refusal throws Refused with its words or `failure`.
    void postingWrite(const PostingCall& post, const Box& failure) const;

    struct Binding
    {
        PostingCall postInsert;
        PostingCall postUpdate;
        PostingCall postRemove;
        std::function<void()> insert;
        std::function<void()> update;
        std::function<void()> remove;
        std::function<std::optional<QString>()> removeRefusal;
        std::function<bool(const QString&)> find;
        std::function<QList<ListRow>()> rows;
        std::function<std::optional<QString>()> lastId;
        std::function<db::TextRows()> textRows;
    };

    // The control of that name, checked as the settings require it.
    template <typename T> T* control(const QString& name, bool required);
    void wireButtons();
    // The values the fields hold, in their order.
    QList<QVariant> fieldValues() const;
    // Unsaved work asks before the screen closes: false keeps it open. "&Tutup", the window's
    // close button, logout and exit all close through closeEvent.
    bool mayClose();
    // After the delete ran: Idle, the delete window and message, the list again.
    void afterDelete();
    // "&Tutup" in a mode: off while working, or "&Batal" on screens without "&Baru".
    void setCloseButtonWorking();
    // "No" first, then the screen's own columns.
    QList<Column> listColumns() const;

    Settings m_settings;
    Binding m_binding;
    QPushButton* m_tambah = nullptr;
    QPushButton* m_simpan = nullptr;
    QPushButton* m_edit = nullptr;
    QPushButton* m_hapus = nullptr;
    QPushButton* m_tutup = nullptr;
    QPushButton* m_find = nullptr;
    QTreeView* m_list = nullptr;
    TextRowsModel* m_model = nullptr; // the list of bindListRows
    Mode m_mode = Mode::Idle;
    // The fields as the work in progress began, and a change marked by the screen.
    QList<QVariant> m_unchanged;
    bool m_marked = false;
    bool m_columnsAdded = false;
    bool m_statementsFailed = false;
    bool m_shown = false;
    bool m_closed = false;
};

// The picture of the search buttons.
QIcon searchIcon();

// The message shown when the database cannot be opened, at start-up and whenever a screen's
// reconnect fails.
Box connectionFailed();

} // namespace pg::screens
