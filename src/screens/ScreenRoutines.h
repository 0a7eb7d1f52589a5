// Routines every screen uses: centring, focus, activation, closing all, amounts, the hourglass.

#pragma once

#include <QString>
#include <QtGlobal>

#include <functional>

class QWidget;

namespace pg {

// TengahForm: places the window centred in the main window, 500 twips above the middle.
// A window larger than the main window gets a negative left or top edge.
void TengahForm(QWidget* window);

// PilihFokus: caret to the start, enabled, not read-only, whole text selected, focused.
// Works on line edits, plain text edits and combo boxes; a step that cannot be done is skipped.
void PilihFokus(QWidget* box);

// Calls `back` each time the screen's window becomes the active window of the main window's area
// again after another window there was active: the screen's activation procedure. The watch starts
// when the screen first shows in its frame; a screen shown on its own is never told.
void whenActivatedAgain(QWidget* screen, std::function<void()> back);

// TutupSemua: closes every window of the program, each with its own close handling.
void TutupSemua();
// True while TutupSemua runs: the main window accepts a close only then or on its own Exit.
bool isClosingAll();

// A disabled box stays as readable as an enabled one (dark text on a light ground): a found row
// or a proposed ID is shown for reading, not greyed out. It still takes no input.
void readableWhenDisabled(QWidget* box);

// The whole-rupiah amount an amount box shows ("1.500.000"); a text that is no amount throws
// db::DbError, which fails the save in progress as the engine's conversion error would.
qint64 amountField(const QString& text);

// terbilang for a screen: the words, or "Harus karakter angka!" (critical, "Karakter Tidak
// Valid") shown over `parent` and the empty text when the amount is not plain digits.
QString terbilang(QWidget* parent, const QString& amount, const QString& unit);

// Twips to pixels at the screen's logical resolution (1440 twips to the inch).
int twips(int value);

// The hourglass pointer while a handler works; the arrow again when it goes out of scope,
// also when the work throws.
class Hourglass
{
public:
    Hourglass();
    ~Hourglass();

private:
    Q_DISABLE_COPY_MOVE(Hourglass)
};

} // namespace pg
