// The translator of Qt's own texts: its table of English texts and their Indonesian.

#include "screens/QtTexts.h"

#include <QHash>

using namespace Qt::StringLiterals;

namespace pg::screens {

namespace {

// Qt's English texts, as its sources spell them, and ours for them.
const QHash<QByteArray, QString>& texts()
{
    // Keys are the exact bytes Qt passes as its source text, ampersands and punctuation included,
    // so a key spelled differently is never matched. The table is built once, on the first call.
    // One English text gets one Indonesian text in every Qt class it appears in: "Type" is "Jenis"
    // both in the file list and in the printer dialog.
    static const QHash<QByteArray, QString> table{
        // File and folder dialogs, and the file list they show.
        {"Look in:", u"Lihat di:"_s},
        {"File &name:", u"&Nama file:"_s},
        {"Files of type:", u"Jenis file:"_s},
        {"Directory:", u"Folder:"_s},
        {"&Open", u"&Buka"_s},
        {"&Save", u"&Simpan"_s},
        {"&Choose", u"&Pilih"_s},
        {"Open", u"Buka"_s},
        {"Save As", u"Simpan Sebagai"_s},
        {"Find Directory", u"Pilih Folder"_s},
        {"Back", u"Kembali"_s},
        {"Go back", u"Kembali"_s},
        {"Forward", u"Maju"_s},
        {"Go forward", u"Maju"_s},
        {"Parent Directory", u"Folder Induk"_s},
        {"Go to the parent directory", u"Ke folder induk"_s},
        {"Create New Folder", u"Buat Folder Baru"_s},
        {"Create a New Folder", u"Buat folder baru"_s},
        {"New Folder", u"Folder Baru"_s},
        {"List View", u"Tampilan Daftar"_s},
        {"Change to list view mode", u"Tampilkan sebagai daftar"_s},
        {"Detail View", u"Tampilan Rinci"_s},
        {"Change to detail view mode", u"Tampilkan rinciannya"_s},
        {"&Rename", u"&Ganti Nama"_s},
        {"&Delete", u"&Hapus"_s},
        {"Show &hidden files", u"Tampilkan file &tersembunyi"_s},
        {"Directories", u"Folder"_s},
        {"Recent Places", u"Tempat Terakhir"_s},
        {"All Files (*)", u"Semua File (*)"_s},
        {"%1 already exists.\nDo you want to replace it?", u"%1 sudah ada.\nApakah file tersebut akan diganti?"_s},
        {"Name", u"Nama"_s},
        {"Size", u"Ukuran"_s},
        {"Type", u"Jenis"_s},
        {"Date Modified", u"Tanggal Diubah"_s},
        {"Computer", u"Komputer"_s},
        {"My Computer", u"Komputer"_s},
        // The printer dialog.
        {"Print", u"Cetak"_s},
        {"&Print", u"&Cetak"_s},
        {"&Name:", u"&Nama:"_s},
        {"P&roperties", u"P&roperti"_s},
        {"Location:", u"Lokasi:"_s},
        {"Type:", u"Jenis:"_s},
        {"Output &file:", u"&File hasil:"_s},
        {"Options", u"Pilihan"_s},
        {"&Options >>", u"&Pilihan >>"_s},
        {"&Options <<", u"&Pilihan <<"_s},
        {"Output Settings", u"Hasil Cetakan"_s},
        {"Pages", u"Daftar halaman"_s},
        {"Color Mode", u"Warna"_s},
        {"Color", u"Berwarna"_s},
        {"Grayscale", u"Hitam putih"_s},
        {"Double Sided Printing", u"Cetak Bolak-balik"_s},
        {"Long side binding", u"Jilid sisi panjang"_s},
        {"Short side binding", u"Jilid sisi pendek"_s},
        {"None", u"Tidak ada"_s},
        {"Off", u"Tidak"_s},
        {"Page Setup", u"Pengaturan Halaman"_s},
        {"Copies", u"Salinan"_s},
        {"Copies:", u"Jumlah salinan:"_s},
        {"Collate", u"Susun per salinan"_s},
        {"Reverse", u"Urutan terbalik"_s},
        {"Print range", u"Halaman yang dicetak"_s},
        {"Print all", u"Semua halaman"_s},
        {"Pages from", u"Halaman dari"_s},
        {"to", u"sampai"_s},
        {"Current Page", u"Halaman ini"_s},
        {"Page Set:", u"Halaman:"_s},
        {"All Pages", u"Semua Halaman"_s},
        {"Odd Pages", u"Halaman Ganjil"_s},
        {"Even Pages", u"Halaman Genap"_s},
        {"Print to File (PDF)", u"Cetak ke File (PDF)"_s},
        {"Local file", u"File lokal"_s},
        {"Write PDF file", u"Tulis file PDF"_s},
        {"Print To File ...", u"Cetak ke File ..."_s},
        {"Paper", u"Kertas"_s},
        {"Page size:", u"Ukuran kertas:"_s},
        {"Orientation", u"Orientasi"_s},
        {"Portrait", u"Tegak"_s},
        {"Landscape", u"Mendatar"_s},
        {"Margins", u"Margin"_s},
        // Standard buttons.
        {"OK", u"OK"_s},
        {"&OK", u"&OK"_s},
        {"Cancel", u"Batal"_s},
        {"&Cancel", u"&Batal"_s},
        {"Close", u"Tutup"_s},
        {"&Close", u"&Tutup"_s},
        {"&Yes", u"&Ya"_s},
        {"&No", u"&Tidak"_s},
    };
    return table;
}

} // namespace

QtTexts::QtTexts(QObject* parent)
    : QTranslator(parent)
{ }

// An empty result means "no translation here", and Qt then shows its own English text. Only the
// first character of the context is tested, so any class whose name starts with "Q" is served. The
// disambiguation and the plural count are ignored, so each text has a single form.
QString QtTexts::translate(const char* context, const char* sourceText, const char* disambiguation, int n) const
{
    Q_UNUSED(disambiguation)
    Q_UNUSED(n)
    if (!context || context[0] != 'Q' || !sourceText)
        return {};
    return texts().value(QByteArray(sourceText));
}

// A translator with nothing loaded counts as empty by default. This one holds its table in code
// rather than in a loaded file, so it always reports itself as not empty.
bool QtTexts::isEmpty() const
{
    return false;
}

} // namespace pg::screens
