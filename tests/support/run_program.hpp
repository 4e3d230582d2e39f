// Runs the built reachtab in a scratch folder, as an operator would: answers
// on console input, the console and the error stream captured, the exit
// status or the terminating signal recorded, and the files it leaves read
// back afterwards.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace reachtab::e2e {

using std::chrono::milliseconds;

// A folder of its own under /tmp, removed with all it holds at the end.
class Scratch {
public:
    Scratch();
    ~Scratch();
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;

    const std::string& dir() const { return dir_; }
    // The absolute path of `name` inside the folder.
    std::string path(std::string_view name) const;

    void write(std::string_view name, std::string_view bytes, mode_t mode = 0644) const;
    void make_dir(std::string_view name) const;
    void make_fifo(std::string_view name) const;
    void make_symlink(std::string_view target, std::string_view name) const;
    void make_hard_link(std::string_view existing, std::string_view name) const;

    bool exists(std::string_view name) const;
    // The whole file; a failure of the test when it cannot be read.
    std::string read(std::string_view name) const;
    // Every entry below the folder, by relative path, sorted; folders end
    // in "/".
    std::vector<std::string> list() const;

private:
    std::string dir_;
};

struct Options {
    std::string stdin_bytes;
    // Console input stays open after stdin_bytes until close_stdin() or
    // wait(), so the program can be caught waiting for an answer.
    bool keep_stdin_open = false;
    // The program runs as user and group 65534, which owns the scratch
    // folder for the run, so that file permissions bind it even when the
    // tests run as root. See can_drop_privileges().
    bool unprivileged = false;
    // The interrupt signal is ignored when the program starts, as for a
    // background job.
    bool ignore_sigint = false;
    milliseconds timeout{10000};
};

struct Result {
    std::string out;  // console output
    std::string err;  // error stream
    bool exited = false;
    int status = -1;  // exit status, when exited
    int signal = 0;   // terminating signal, when not exited
    bool timed_out = false;

    bool ended_normally(int code) const { return exited && status == code && !timed_out; }
    bool died_of(int sig) const { return !exited && signal == sig && !timed_out; }
};

// Everything about a run, for failure messages.
std::string describe(const Result& r);

// True when the program can be run unprivileged (Options::unprivileged).
bool can_drop_privileges();

// One run of the program with the scratch folder as its working directory.
// Killed at destruction if it is still running.
class Program {
public:
    Program(const Scratch& scratch, Options options);
    ~Program();
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    pid_t pid() const { return pid_; }
    void send(int sig) const;
    // More console input, after what was given at the start.
    void write_stdin(std::string_view bytes);
    void close_stdin();
    // Reads console output until it holds `text`; false at the timeout.
    bool wait_for_output(std::string_view text, milliseconds timeout = milliseconds{5000});
    // Lets the program run for `duration`, taking its console output so
    // that it never waits on a full pipe.
    void run_for(milliseconds duration);
    // Closes console input once it is written, collects everything until
    // the program ends (killing it at the run's timeout).
    Result wait();

private:
    // One round of the I/O loop: up to `slice`, moves what is ready.
    void pump(milliseconds slice);

    Options options_;
    pid_t pid_ = -1;
    int stdin_fd_ = -1;
    int stdout_fd_ = -1;
    int stderr_fd_ = -1;
    std::size_t stdin_done_ = 0;
    std::chrono::steady_clock::time_point deadline_;
    Result result_;
};

Result run_program(const Scratch& scratch, Options options);

// A FIFO in the scratch folder used as the reach file: the test writes reach
// lines into it while the program runs.
class ReachFifo {
public:
    ReachFifo(const Scratch& scratch, std::string_view name);
    ~ReachFifo();
    ReachFifo(const ReachFifo&) = delete;
    ReachFifo& operator=(const ReachFifo&) = delete;

    // Opens the writing end once the program has opened the FIFO.
    bool connect(milliseconds timeout = milliseconds{5000});
    void write(std::string_view bytes);
    // Waits until the program has taken everything written so far, then a
    // little longer so it can get through what it took and block on the
    // next read.
    bool wait_consumed(milliseconds timeout = milliseconds{5000});
    // The end of the reach file.
    void close();

private:
    std::string path_;
    int fd_ = -1;
};

// ---------------------------------------------------------------------------
// Texts of the console and the table file.

inline constexpr std::string_view INPUT_QUESTION = "  ENTER INPUT FILENAME: \n";
inline constexpr std::string_view OUTPUT_QUESTION = "  ENTER OUTPUT FILENAME: \n";

// The runtime's report after a reach line that does not convert, for the
// reach file under the name it was given.
std::string fmt_report(const std::string& name);
// The runtime's report after the end of console input ("list in" or
// "read start").
std::string console_report(const std::string& operation);

// `inputs` reach file questions followed by `outputs` table file questions.
std::string questions(int inputs, int outputs);

// The caption of the echo and its empty line.
inline constexpr std::string_view CAPTION =
    "   RCH  LENGTH    ELUP    ELDN      W1      W2    BKFH     SFP     NCH     NFP\n"
    "\n";

// The worked example: the reach line, its echo and its block.
inline constexpr std::string_view WORKED_LINE =
    "    1     1.5   820.0   790.0    20.0    40.0     3.0    0.05     1.0     1.0\n";
inline constexpr std::string_view WORKED_ECHO =
    "     1   1.500   820.0   790.0    20.0    40.0    3.00   0.050   1.000   1.000\n";
inline constexpr std::string_view WORKED_BLOCK =
    "  FTABLE       1\n"
    " ROWS COLS ***\n"
    "   19    4\n"
    "     DEPTH      AREA    VOLUME     DISCH  FLO-THRU ***\n"
    "      (FT)   (ACRES)   (AC-FT)     (CFS)     (MIN) ***\n"
    "      .000      .000     .0000      .000       0.0\n"
    "     0.250     3.939      0.95      2.79     246.4\n"
    "     0.500     4.242      1.97     12.35     115.7\n"
    "     0.750     4.545      3.07     29.59      75.3\n"
    "     1.000     4.848      4.24     52.52      58.6\n"
    "     1.250     5.152      5.49     75.43      52.9\n"
    "     1.500     5.455      6.82     98.80      50.1\n"
    "     2.000     6.061      9.70    157.48      44.7\n"
    "     2.500     6.667     12.88    221.01      42.3\n"
    "     3.000     7.273     16.36    291.06      40.8\n"
    "     4.000    14.545     27.27    554.51      35.7\n"
    "     5.000    21.818     45.45    921.72      35.8\n"
    "     6.000    29.091     70.91   1407.00      36.6\n"
    "     7.000    36.364    103.64   2054.60      36.6\n"
    "     8.000    43.636    143.64   2874.41      36.3\n"
    "     9.000    50.909    190.91   3884.62      35.7\n"
    "    10.000    58.182    245.45   5102.44      34.9\n"
    "    11.000    65.455    307.27   6544.34      34.1\n"
    "    12.000    72.727    376.36   8226.15      33.2\n"
    "  END FTABLE   1\n"
    "\n";

// The worked example under another reach number (-999 to 9999): the line,
// the echo and the block differ only in the reach number.
std::string worked_line(int rch);
std::string worked_echo(int rch);
std::string worked_block(int rch);

// The file's lines, without their line ends.
std::vector<std::string> lines_of(std::string_view text);

}  // namespace reachtab::e2e
