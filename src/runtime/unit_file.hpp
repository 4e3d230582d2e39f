// The buffered file of a unit: its descriptor, its output buffer and the
// counts of what went where, as the program and the signal handler
// (signals.hpp) both see them, and the functions that change them.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "common/file_handle.hpp"

namespace reachtab::rt {

// The handler runs on the program's only thread, between any two of its
// instructions, so it sees memory as the thread left it; what has to be
// kept in order is the compiler's view. What it reads, and why that is safe:
//
// - `open`, read first, says whether it may touch the unit at all. It is a
//   lock-free atomic.
// - The fields fixed while the unit is open (`fd`, `buffer`, `whole_groups`,
//   `console`, `regular`) are plain. They are set while `open` is clear and
//   published by a signal fence before `open` is set; a unit is closed by
//   clearing `open`, and a fence, before anything else changes.
// - The counts (`flushed`, `committed`, `group_end`) change while the unit
//   is open. They are lock-free atomics, each changed by a single relaxed
//   store. A change that touches two of them, or moves the buffer, runs
//   with the signals held (SignalsHeld), so the handler sees them agree.
// - The characters of `buffer` below `committed` are complete records: a
//   record's characters are in place before the count that covers them is
//   stored, a signal fence (no instruction, only an order the compiler
//   keeps) between the two.
//
// The counts, in characters this unit wrote since it was opened (a unit
// starts at the beginning of its file, so they are file offsets):
//   flushed    what is already in the file;
//   committed  the complete records at the front of `buffer`, not yet in
//              the file;
//   group_end  where the last whole group ends, for a unit that keeps whole
//              groups (its other records make up the unfinished group).
//
//   flushed <= group_end <= flushed + committed
//
// so the handler writes the first group_end - flushed characters of the
// buffer and nothing of an unfinished group reaches the file. Flushing a
// full buffer writes whole groups only, which keeps the first inequality.
// It gives way only when a group has to go out before it is whole: a group
// that outgrew the buffer, a unit on a terminal (every record goes out at
// once) or a flush_unit in the middle of a group. Then group_end < flushed,
// and the handler cuts a regular file back to group_end; on a pipe or a
// device what went out stays out.
//
// A unit that keeps every record has no unfinished group: the handler keeps
// flushed + committed and group_end plays no part.
struct UnitFile {
    std::atomic<bool> open{false};
    int fd = -1;
    char* buffer = nullptr;     // output only; null for an input unit
    bool whole_groups = false;  // a signal keeps whole groups only
    bool console = false;       // connected at start-up: never cut, never closed
    bool regular = false;       // a regular file, which can be cut to length

    std::atomic<std::uint64_t> flushed{0};
    std::atomic<std::size_t> committed{0};
    std::atomic<std::uint64_t> group_end{0};

    // Where the blocks reserved for the writes to come end, and whether the
    // file takes reservations at all (write_committed). The program's own:
    // the handler never reads them.
    std::uint64_t reserved = 0;
    bool reserving = false;
};

// Relied on above: a handler may read an object that changes under it only
// when the object is a lock-free atomic.
static_assert(std::atomic<bool>::is_always_lock_free);
static_assert(std::atomic<std::size_t>::is_always_lock_free);
static_assert(std::atomic<std::uint64_t>::is_always_lock_free);

// A regular file the program opened itself, not the console: it can be cut
// to length, its blocks reserved ahead and its writes end on boundaries.
inline bool own_regular_file(const UnitFile& f) { return f.regular && !f.console; }

// Connects `f` to `fd`: the counts start at 0, then the unit is open.
void connect_file(UnitFile& f, int fd, char* buffer, bool whole_groups, bool console);
// Disconnects `f` without touching its file.
void disconnect_file(UnitFile& f);

// A record of `used` characters stands complete behind the committed ones.
// The hot path: a load, an add and a store; the fence is the compiler's only.
inline void commit_record(UnitFile& f, std::size_t used) {
    // The record's characters are in the buffer before the count says so.
    std::atomic_signal_fence(std::memory_order_release);
    f.committed.store(f.committed.load(std::memory_order_relaxed) + used, std::memory_order_relaxed);
}

// The committed records end a whole group.
inline void commit_group(UnitFile& f) {
    f.group_end.store(f.flushed.load(std::memory_order_relaxed) + f.committed.load(std::memory_order_relaxed),
                      std::memory_order_relaxed);
}

// Where what the unit keeps ends, as a file offset: the last whole group,
// or every complete record. Async-signal-safe.
inline std::uint64_t kept_end(const UnitFile& f) {
    if (f.whole_groups) return f.group_end.load(std::memory_order_relaxed);
    return f.flushed.load(std::memory_order_relaxed) + f.committed.load(std::memory_order_relaxed);
}

// Characters at the front of the buffer that end whole groups (every
// committed one, for a unit that keeps every record).
std::size_t whole_committed(const UnitFile& f);

// Writes the first `n` committed characters to the file and moves the
// other committed ones to the front of the buffer. 0, or the error of the
// write, after which what did get out is counted.
int write_committed(UnitFile& f, std::size_t n);

// Closing after a normal end or a fatal error: every committed record goes
// to the file, a regular file is cut behind what the unit wrote, and the
// unit is disconnected. 0, or the first error.
int close_file(UnitFile& f);

// The one cut of a unit's file, after a normal end, a fatal error or a
// signal: a regular file is cut to `length` characters, but only when the
// unit put something in it (`written` > 0), so that a run that wrote
// nothing to a file, or nothing that went out, leaves an older file of that
// name as it was. The console is never cut. Async-signal-safe; 0 or the
// error.
int cut_file(const UnitFile& f, std::uint64_t written, std::uint64_t length);

// Writes go through common/file_handle's write_full, which is
// async-signal-safe: plain write calls and nothing else.

}  // namespace reachtab::rt
