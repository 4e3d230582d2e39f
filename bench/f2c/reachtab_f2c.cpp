// reachtab_f2c: reachtab's run with every transfer through the Fortran
// translator's runtime (libf2c), for the throughput comparison
// (bench/compare_f2c.sh). The dialog, the reach lines, the echo and the
// blocks are the same records with the same format texts, each through
// libf2c's formatted or list-directed transfers; the tables come from the
// program's own scalar rows, so only the transfers differ.
//
// libf2c's main connects the console units, calls MAIN__ and closes every
// unit at exit.

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "common/formats.hpp"
#include "common/types.hpp"
#include "hydraulics/hydraulics.hpp"
#include "reach/stop_rule.hpp"
#include "table/table_writer.hpp"

// Last: its macros (abs, min, max) would break the standard headers.
extern "C" {
#include <f2c.h>
}
#undef abs
#undef min
#undef max
#undef dabs
#undef dmin
#undef dmax

// The runtime's entry points, declared as translated programs declare them.
extern "C" {
integer s_rsfe(cilist*);
integer do_fio(ftnint*, char*, ftnlen);
integer e_rsfe(void);
integer s_wsfe(cilist*);
integer e_wsfe(void);
integer s_rsle(cilist*);
integer s_wsle(cilist*);
integer do_lio(ftnint*, ftnint*, char*, ftnlen);
integer e_rsle(void);
integer e_wsle(void);
integer f_open(olist*);
integer f_clos(cllist*);
int MAIN__(void);
}

namespace {

using reachtab::ReachRecord;
using reachtab::ReachTable;
using reachtab::TableRow;
namespace formats = reachtab::formats;

// The units of the program: the console as libf2c connects it, and the
// reach and table files under reachtab's numbers.
constexpr ftnint CONSOLE_IN = 5, CONSOLE_OUT = 6, TABLE_FILE = 7, REACH_FILE = 8;
// do_lio's code of a character item.
constexpr ftnint TYCHAR = 9;
// The file-name answer, CHARACTER*255: blanks behind the name are not part
// of it, and f_open's copy of the name has room for no more.
constexpr int NAME_CHARS = 255;

ftnint one = 1;

// A format text as libf2c takes it: a C string it may point into.
struct Text {
    std::string s;
    explicit Text(std::string_view t) : s(t) {}
    char* c() { return s.data(); }
};

Text REACH_LINE{formats::REACH_LINE}, OPENING{formats::BLOCK_OPENING}, COUNTS_CAPTION{formats::COUNTS_CAPTION},
    COUNTS{formats::COUNTS}, COLUMN_CAPTIONS{formats::COLUMN_CAPTIONS}, COLUMN_UNITS{formats::COLUMN_UNITS},
    ZERO_ROW{formats::ZERO_ROW}, TABLE_ROW{formats::TABLE_ROW}, CLOSING{formats::BLOCK_CLOSING},
    ECHO_CAPTION{formats::ECHO_CAPTION}, ECHO_LINE{formats::ECHO_LINE};

void put(integer& v) { do_fio(&one, reinterpret_cast<char*>(&v), sizeof v); }
void put(real& v) { do_fio(&one, reinterpret_cast<char*>(&v), sizeof v); }

// One formatted record of output: WRITE(unit, format) values...
template <class... V>
void write_record(ftnint unit, Text& format, V&... values) {
    cilist io{0, unit, 0, format.c(), 0};
    s_wsfe(&io);
    (put(values), ...);
    e_wsfe();
}

// WRITE(*,*) text: one list-directed line, which opens with a blank.
void write_list_line(const char* text) {
    cilist io{0, CONSOLE_OUT, 0, nullptr, 0};
    std::string t(text);
    s_wsle(&io);
    do_lio(const_cast<ftnint*>(&TYCHAR), &one, t.data(), static_cast<ftnlen>(t.size()));
    e_wsle();
}

// READ(*,*) name: an answer with no value leaves the name as it was.
void read_list_value(char (&name)[NAME_CHARS]) {
    cilist io{0, CONSOLE_IN, 0, nullptr, 0};
    s_rsle(&io);
    do_lio(const_cast<ftnint*>(&TYCHAR), &one, name, NAME_CHARS);
    e_rsle();
}

// OPEN(unit, FILE=name, STATUS=status, IOSTAT=...): 0 on success.
int open_file(ftnint unit, char (&name)[NAME_CHARS], const char* status) {
    std::string st(status);
    olist o{1, unit, name, NAME_CHARS, st.data(), nullptr, nullptr, 0, nullptr};
    return f_open(&o);
}

void close_file(ftnint unit) {
    cllist c{1, unit, nullptr};
    f_clos(&c);
}

std::string trimmed(const char (&name)[NAME_CHARS]) {
    std::string_view n(name, NAME_CHARS);
    return std::string(n.substr(0, n.find_last_not_of(' ') + 1));
}

bool same_file(const char (&a)[NAME_CHARS], const char (&b)[NAME_CHARS]) {
    struct stat sa, sb;
    return stat(trimmed(a).c_str(), &sa) == 0 && stat(trimmed(b).c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
           sa.st_ino == sb.st_ino;
}

// reachtab's dialog: the reach file until one opens, then the table file
// until one opens that is not the reach file.
void open_files() {
    static char input[NAME_CHARS], output[NAME_CHARS];
    std::memset(input, ' ', sizeof input);
    do {
        write_list_line(" ENTER INPUT FILENAME: ");
        read_list_value(input);
    } while (open_file(REACH_FILE, input, "old") != 0);

    std::memcpy(output, input, sizeof output);
    for (;;) {
        write_list_line(" ENTER OUTPUT FILENAME: ");
        read_list_value(output);
        if (open_file(TABLE_FILE, output, "unknown") != 0) continue;
        if (!same_file(input, output)) break;
        close_file(TABLE_FILE);
    }
}

// READ(8, 1000, END=..., ERR=...) the reach's fields: 0, <0 at the end,
// >0 when a field does not convert.
int read_reach(ReachRecord& r) {
    cilist io{1, REACH_FILE, 1, REACH_LINE.c(), 0};
    integer status = s_rsfe(&io);
    if (status == 0) status = do_fio(&one, reinterpret_cast<char*>(&r.RCH), sizeof r.RCH);
    for (float* f : {&r.LENGTH, &r.ELUP, &r.ELDN, &r.W1, &r.W2, &r.BKFH, &r.SFP, &r.NCH, &r.NFP}) {
        if (status == 0) status = do_fio(&one, reinterpret_cast<char*>(f), sizeof *f);
    }
    if (status == 0) status = e_rsfe();
    return status;
}

void echo_reach(ReachRecord& r) {
    write_record(CONSOLE_OUT, ECHO_LINE, r.RCH, r.LENGTH, r.ELUP, r.ELDN, r.W1, r.W2, r.BKFH, r.SFP, r.NCH, r.NFP);
}

void write_reach_block(ReachTable& t) {
    integer nrows = reachtab::NROWS;
    write_record(TABLE_FILE, OPENING, t.RCH);
    write_record(TABLE_FILE, COUNTS_CAPTION);
    write_record(TABLE_FILE, COUNTS, nrows);
    write_record(TABLE_FILE, COLUMN_CAPTIONS);
    write_record(TABLE_FILE, COLUMN_UNITS);
    write_record(TABLE_FILE, ZERO_ROW);
    for (TableRow& row : t.rows)
        write_record(TABLE_FILE, TABLE_ROW, row.DEPTH, row.AREA, row.VOLUME, row.DISCH, row.FLO_THRU);
    write_record(TABLE_FILE, CLOSING, t.RCH);
}

}  // namespace

extern "C" int MAIN__(void) {
    open_files();
    for (bool first = true;; first = false) {
        ReachRecord reach;
        const int status = read_reach(reach);
        switch (reachtab::step_after_read(status, reach, first)) {
            case reachtab::RunStep::END: return 0;
            case reachtab::RunStep::FAIL:
                std::fprintf(stderr, "reachtab_f2c: reach line does not convert (error %d)\n", status);
                std::exit(2);
            case reachtab::RunStep::TABULATE: break;
        }
        ReachTable table = reachtab::compute_table(reach);
        if (first) write_record(CONSOLE_OUT, ECHO_CAPTION);
        echo_reach(reach);
        write_reach_block(table);
    }
}
