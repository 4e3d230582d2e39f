// For the page only, until reachtab-lines has its own one-thread path: a
// WebAssembly module without threads runs the CSV-to-reach-lines writer on
// one thread. Force-included into lines/table_to_lines.cpp alone. Its
// writing thread becomes a call made at join(), after the reading side has
// queued every batch, and the queue's waits never block: the batches are
// all held at once (a few hundred bytes a row), in the table's order, and
// then written and checked in that order, as the two threads do.
#pragma once

// Every standard header the file takes, before the names are changed.
#include <climits>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace reachtab::web {

class deferred_thread {
public:
    template <class F>
    explicit deferred_thread(F&& f) : body_(std::forward<F>(f)) {}
    void join() { body_(); }

private:
    std::function<void()> body_;
};

struct never_waits {
    template <class Lock, class Ready>
    void wait(Lock&, Ready) {}
    void notify_one() {}
};

}  // namespace reachtab::web

namespace std {
using reachtab_deferred_thread = ::reachtab::web::deferred_thread;
using reachtab_never_waits = ::reachtab::web::never_waits;
}  // namespace std

#define thread reachtab_deferred_thread
#define condition_variable reachtab_never_waits
