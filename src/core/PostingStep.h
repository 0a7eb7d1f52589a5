// The two calls a screen makes of a posting: may it be done now, then decide and write.

#pragma once

namespace pg {

// The two calls a screen makes of a posting (a loan's, an advance's, a THR's): first whether the
// rows as they are now allow what the clerk asks, then, on "&Simpan" or "&Hapus", the decision
// made again and written in one transaction that reads what it rests on.
enum class PostingStep
{
    Check, // decide on the rows as they are now, write nothing
    Write, // decide and write, in one transaction
};

} // namespace pg
