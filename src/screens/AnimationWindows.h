// The short animated pauses around database work: before a save or edit, after a delete.

#pragma once

class QWidget;

namespace pg {

// The short animated pauses around database work. Each shows modally, counts its bar to 100
// at 15 ms a tick and closes itself; the user cannot close it earlier.
// frmCopy, before a save or edit runs; sets status-bar panel 1 to "Proses.." and "Ready..".
void showCopyWindow(QWidget* owner);
// frmHapus, after a delete has run.
void showDeleteWindow(QWidget* owner);

} // namespace pg
