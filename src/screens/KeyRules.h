// The keyboard rules shared by every screen: letter cases, characters, Enter, amounts, type-ahead.

#pragma once

#include <QString>

#include <functional>
#include <optional>

class QComboBox;
class QCoreApplication;
class QKeyEvent;
class QLineEdit;
class QWidget;

// The keyboard rules shared by every screen. Each rule is attached to a box with one call and
// lives as long as the box. Boxes: QLineEdit, QPlainTextEdit and editable QComboBox where it
// makes sense. The character rules also hold for text that arrives without keys (pasted,
// dropped, composed): it ends up as typing the same characters would leave it, and a
// single-line box with any rule takes no control characters (a line break or tab becomes one
// space). Text the screen sets itself is left as it is.
namespace pg::keys {

// Typed characters are upper-cased before the box takes them.
void upperCase(QWidget* box);
// Only "A".."Z", ".", the space and Backspace (upper-cased first); others are refused with a beep.
void lettersOnly(QWidget* box, bool allowApostrophe = false);
// Only "0".."9", ".", the space and Backspace; others are refused with a beep.
void digitsOnly(QWidget* box);
// Enter on a box whose text is not empty runs `next`; Enter on an empty box does nothing.
void onEnter(QWidget* box, std::function<void()> next);
// Enter runs `next` also on an empty box.
void onEnterAlways(QWidget* box, std::function<void()> next);
// An amount box: besides what digitsOnly takes, the separators an amount may hold (',' and the
// regional thousands separator), and no length limit of its own: a pasted number stays whole, so
// that it is refused whole rather than cut to another number. `caption` names the box in the
// message that refuses its text ("Jumlah Pinjaman").
void amountBox(QLineEdit* box, const QString& caption);
// An amount box whose Enter, on a filled box, reads the text as amount::read does: an amount is
// rewritten with "#,##0" and `next` runs; any other text stays as typed, selected, and the box's
// message says why (information icon, "Informasi System").
void amountOnEnter(QLineEdit* box, const QString& caption, std::function<void()> next);
// What refuses the text of an amount box ("Jumlah Pinjaman \"1.5\" tidak boleh pecahan."): none
// when the box holds an amount, is empty, or is no amount box.
std::optional<QString> amountRefusal(const QWidget* box);
// Escape in the box runs `action`.
void onEscape(QWidget* box, std::function<void()> action);
// What the type-ahead does with a key after which no entry begins with the text.
enum class NoEntry
{
    // The key is refused: the list takes only text that its entries begin with.
    Refused,
    // The key is taken and nothing is completed, so the box holds exactly what was typed: a
    // list of codes typed whole (an NIP), where a code missing from the list must reach the
    // screen's own check as typed, never be turned into an entry's code.
    Kept
};

// Type-ahead: typed text is completed from the list's own entries (AutoLengkap).
void typeAhead(QComboBox* list, NoEntry noEntry = NoEntry::Refused);
// The user chose an entry of the list: picked it from the drop-down or stepped to it with the
// arrow keys (the list's click). An editable list also reports an entry when the focus leaves it
// holding the text of one; that is no choice and runs nothing.
void onChosen(QComboBox* list, std::function<void()> action);

// Every date box of the application takes a date typed with its separators ("15-08-1995"), also
// after select-all, as well as one typed in digits only; installed once, by the application.
void typeDatesWithSeparators(QCoreApplication* application);

// AutoLengkap: handles one key typed into the list; always consumes it.
void AutoLengkap(QComboBox* list, QKeyEvent* event, NoEntry noEntry = NoEntry::Refused);

} // namespace pg::keys
