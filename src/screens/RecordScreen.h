#pragma once

#include "screens/DialogService.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>

class QCloseEvent;
class QLineEdit;
class QPushButton;
class QShowEvent;
class QTreeWidget;

namespace pg::screens {

// A message box as a screen words it: the record screens share their steps but not their texts.
struct Box
{
    QString text;
    Icon icon = Icon::Information;
    QString title; // empty: the application title
};

// A column of a screen's list: heading, width in twips, alignment.
struct Column
{
    QString heading;
    int widthTwips = 0;
    Qt::Alignment align = Qt::AlignLeft;
};

// One row of a screen's list: the cells after the running number, and the row's ID as its tag.
struct ListRow
{
    QString tag;
    QStringList cells;
};

// The record screen: the states Idle, New, Found and Editing of every screen that keeps the
// rows of one table, with its buttons (cmdTambah "&Baru"/"&Batal", cmdSimpan, cmdEdit, cmdHapus,
// cmdTutup), its search loop, its delete question and its list (ListView1). A member screen
// builds its controls from its .ui file, states its texts in Settings and fills in the hooks
// with its own table; everything else happens here. Controls a screen does not have (no list,
// no delete button) are simply left out of its .ui file.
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
        // Status-bar panels 1 and 2 when the screen loads and when it closes. Without a panel 2
        // on loading the screen leaves the status bar as it is (the menu entry writes it).
        QString openPanel1 = QStringLiteral("Ready");
        QString openPanel2;
        QString closePanel1 = QStringLiteral("Ready");
        QString closePanel2 = QStringLiteral("Setup..");

        // The search loop: input box, then the not-found question made of lead, answer, tail
        // and again, joined without separators.
        QString searchButton = QStringLiteral("cmdFind");
        QString searchPrompt = QStringLiteral("Masukkan Kode yang akan di cari..");
        QString searchTitle = QStringLiteral("Kode Harus 6 digit..");
        QString notFoundLead = QStringLiteral("Kode = ");
        QString notFoundTail = QStringLiteral(" tidak ditemukan..");
        QString searchAgain = QStringLiteral("Apakah masih ada Kode yang akan dicari..");

        Box saveFailed{
            QStringLiteral("Data tidak bisa di simpan.., Ada data yang salah.."), Icon::Information, InformasiSystem};
        Box editFailed{QStringLiteral("Data tidak bisa di edit.., ada data yang salah.."), Icon::None, QString()};
        Box deleteFailed{
            QStringLiteral("Data tidak dapat di hapus.., coba periksa kembali.."), Icon::Information, InformasiSystem};
        Box showFailed; // the Daftar… step that shows a found row
        // Shown after a successful save, edit or delete, on screens that confirm them.
        std::optional<Box> saved;
        std::optional<Box> edited;
        std::optional<Box> deleted;
        // The screen returns to Idle after a failed delete instead of staying as it was.
        bool idleAfterDeleteFailure = false;

        // Screens that show the save animation first, and screens whose delete spans several
        // tables, say so here.
        bool copyWindowBeforeSave = false;
        bool deleteInTransaction = false;

        // Prefix of the IDs KodeAuto proposes ("BAG").
        QString codePrefix;
        // Columns of ListView1 after "No", which every list has first.
        QList<Column> columns;
    };

    // Each screen keeps these flags of its own: ModeEdit makes the next "&Simpan" update the
    // shown row; BelumSimpan marks a row put into editing and not yet saved.
    bool ModeEdit = false;
    bool BelumSimpan = false;

protected:
    explicit RecordScreen(QWidget* parent = nullptr);

    // Called by the screen once its controls exist: finds the buttons and the list by name,
    // wires them and runs the load step (connection, status bar, list) into Idle.
    void setupRecordScreen(Settings settings);
    const Settings& settings() const { return m_settings; }

    // The procedures every record screen has under these names.
    virtual void Bersih();
    virtual void NotAktif();
    virtual void Semula();
    void formatLv();
    void tampilData();
    virtual QString KodeAuto();
    virtual void Simpan();
    virtual void Edit();

    // What the screen fills in: its table and its fields. The table steps throw db::DbError.
    virtual void startNew() = 0; // after "&Baru": propose the ID, focus the first field
    virtual void startEdit() = 0; // after "&Edit": focus the first editable field
    virtual void insertRow() = 0; // the row of the boxes into the table
    virtual void updateRow() = 0; // the shown row from the boxes
    virtual void removeRow() { } // the shown row out of the table
    virtual QString deleteQuestion() const { return {}; }
    // Looks the key up and shows the row (Daftar…); false when there is none.
    virtual bool findRow(const QString& key) = 0;
    virtual QList<ListRow> rows() { return {}; }
    // Fills the screen's own drop-down lists while it loads.
    virtual void loadLists() { }
    virtual std::optional<QString> lastId() { return std::nullopt; }

    // Button steps; a screen whose buttons behave otherwise overrides the one that differs.
    virtual void Baru();
    virtual void Batal();
    virtual void EditClicked();
    virtual void HapusClicked();
    virtual void SimpanClicked();
    virtual void TutupClicked();
    virtual void Cari();
    // After the delete ran: Idle, the delete window, the list again.
    virtual void afterDelete();

    // Shows a row found by a lookup: fields disabled, "&Edit" (focused) and "&Hapus" enabled,
    // "&Simpan" disabled. After the search "&Baru" stays disabled and "&Tutup" is disabled; a
    // lookup typed while adding keeps "&Baru" as "&Batal" and leaves "&Tutup" alone. Screens
    // whose found row can be left with "&Tutup" captioned "&Batal" override it.
    virtual void showFound(bool keepBatal);

    // Runs a lookup of a typed key with the hourglass; the screen's show failure is reported
    // and the screen returns to Idle when it throws. Empty result: the lookup failed.
    std::optional<bool> lookUp(const std::function<bool()>& find);
    // Enter on a box holding a typed key: an empty box is refused with `empty` and selected
    // again; otherwise `next` gets the focus and the key is looked up with findRow. None when
    // the box was empty or the lookup failed.
    std::optional<bool> lookUpTyped(QLineEdit* box, const Box& empty, QWidget* next);
    // The statements in one transaction with the hourglass; the failure box after a rollback.
    bool inTransaction(const std::function<void()>& statements, const Box& failure);
    // The same with or without a transaction, as deletes differ between screens.
    bool runStatements(const std::function<void()>& statements, const Box& failure, bool transaction);
    // Reopens the shared connection; false when it cannot be opened.
    bool bukaKoneksi();
    void showBox(const Box& box);

    QPushButton* cmdTambah() const { return m_tambah; }
    QPushButton* cmdSimpan() const { return m_simpan; }
    QPushButton* cmdEdit() const { return m_edit; }
    QPushButton* cmdHapus() const { return m_hapus; }
    QPushButton* cmdTutup() const { return m_tutup; }
    QPushButton* cmdFind() const { return m_find; }
    QTreeWidget* listView() const { return m_list; }

    // Enables and focuses a button, as "Enter advances" does for the last field.
    static void enableAndFocus(QWidget* widget);

    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void wireButtons();
    // "No" first, then the screen's own columns.
    QList<Column> listColumns() const;

    Settings m_settings;
    QPushButton* m_tambah = nullptr;
    QPushButton* m_simpan = nullptr;
    QPushButton* m_edit = nullptr;
    QPushButton* m_hapus = nullptr;
    QPushButton* m_tutup = nullptr;
    QPushButton* m_find = nullptr;
    QTreeWidget* m_list = nullptr;
    bool m_columnsAdded = false;
    bool m_shown = false;
    bool m_closed = false;
};

// The picture of the search buttons.
QIcon searchIcon();

} // namespace pg::screens
