// The new-file writer: what each kind of name gets, what stays of the old
// file (permissions, owner, a backup), a file changed underneath, and the
// signals and file-size limit held off while it is written.

#include "common/new_file.hpp"

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "support/run_program.hpp"

namespace reachtab {
namespace {

using e2e::Scratch;

// Returns 0 or the error number of the first step that failed, so a caller can't tell whether
// open, write or commit gave it. After an early return the NewFile goes out of scope without a
// commit, and the tests expect the name to hold its old content then.
int write_file(const std::string& name, const std::string& text, NewFileOptions o = {}) {
    NewFile f;
    if (int err = f.open(name, std::move(o))) return err;
    if (int err = f.write(text.data(), text.size())) return err;
    return f.commit();
}

// The names in the folder, links as links.
std::vector<std::string> names(const Scratch& s) {
    std::vector<std::string> out;
    for (const auto& e : std::filesystem::directory_iterator(s.dir())) out.push_back(e.path().filename().string());
    // A directory iterator gives names in no set order, so they are sorted before a comparison
    // with a literal list.
    std::sort(out.begin(), out.end());
    return out;
}

// lstat looks at the name itself, so a link shows as a link. A failed call gives 0, which passes
// none of the S_IS... checks.
mode_t mode_of(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 ? st.st_mode : 0;
}

// What a reader of a FIFO or socket gets while `write` runs.
std::string read_while(int fd, const std::function<void()>& write) {
    std::string got;
    // The reader needs its own thread because the writer may block until somebody reads. It stops
    // when read gives 0, that is when the last write end closes; if `write` left that end open,
    // the join would wait forever. The text belongs to the reader until the join.
    std::thread reading([&] {
        char buf[4096];
        for (ssize_t n; (n = ::read(fd, buf, sizeof buf)) > 0;) got.append(buf, static_cast<std::size_t>(n));
    });
    write();
    reading.join();
    return got;
}

TEST(NewFileNames, EachKindOfNameGetsWhatItIs) {
    struct Case {
        const char* what;
        std::function<void(const Scratch&)> make;  // what stands at "out" before
        int error;                                 // of the write
        const char* after;                         // "out"'s content after; null: not a file to read
        std::vector<std::string> files;
    };
    const std::vector<Case> cases = {
        {"nothing", [](const Scratch&) {}, 0, "new", {"out"}},
        {"a file", [](const Scratch& s) { s.write("out", "old"); }, 0, "new", {"out"}},
        {"a link to a file",
         [](const Scratch& s) {
             s.write("real", "old");
             s.make_symlink("real", "out");
         },
         0,
         "new",
         {"out", "real"}},
        {"a link to nothing", [](const Scratch& s) { s.make_symlink("real", "out"); }, 0, "new", {"out", "real"}},
        {"a folder", [](const Scratch& s) { s.make_dir("out"); }, EISDIR, nullptr, {"out"}},
        {"a read-only file", [](const Scratch& s) { s.write("out", "old", 0444); }, EACCES, "old", {"out"}},
    };
    // Each case gets a fresh folder. For the link to nothing, "out" stays a link and the write
    // creates "real", hence two names afterwards. The read-only case has no exception for root, so
    // EACCES must come back even where the system itself would let root write.
    for (const Case& c : cases) {
        Scratch s;
        c.make(s);
        EXPECT_EQ(write_file(s.path("out"), "new"), c.error) << c.what;
        if (c.after != nullptr) {
            EXPECT_EQ(s.read("out"), c.after) << c.what;
        }
        // The exact list also shows that no temporary file stayed behind, after a refusal as well
        // as after a success.
        EXPECT_EQ(names(s), c.files) << c.what;
    }
}

TEST(NewFileNames, ALinkStaysALinkAndAReadOnlyFileIsWrittenWhenForced) {
    Scratch s;
    s.write("real", "old", 0444);
    s.make_symlink("real", "out");
    NewFileOptions forced;
    forced.force = true;
    EXPECT_EQ(write_file(s.path("out"), "new", forced), 0);
    EXPECT_TRUE(S_ISLNK(mode_of(s.path("out"))));
    EXPECT_EQ(s.read("real"), "new");
    // The mask drops the file type bits. The forced write must leave the target at 0444, not add a
    // write bit to it.
    EXPECT_EQ(mode_of(s.path("real")) & 07777, 0444u);
}

// Devices of the scratch folder's own, as in a private /dev: a writer that
// renamed a file over one breaks nothing else.
bool make_device(const Scratch& s, const char* name, unsigned minor) {
    return ::mknod(s.path(name).c_str(), S_IFCHR | 0666, ::makedev(1, minor)) == 0;
}

TEST(NewFileNames, DevicesFifosAndSocketsAreWrittenAsStreams) {
    Scratch s;
    // Making a device node takes privileges; where either call fails, this part is passed over and
    // the test goes on with the FIFO.
    if (make_device(s, "null", 3) && make_device(s, "full", 7)) {
        EXPECT_EQ(write_file(s.path("null"), "new"), 0);
        EXPECT_TRUE(S_ISCHR(mode_of(s.path("null"))));
        // The full device refuses data with ENOSPC. The helper passes the error on whether the
        // write or the commit meets it.
        EXPECT_EQ(write_file(s.path("full"), "new"), ENOSPC);
        EXPECT_TRUE(S_ISCHR(mode_of(s.path("full"))));
    }

    s.make_fifo("fifo");
    int fd = -1;
    // Opening a FIFO blocks until the other end is opened too, so the read end is opened on a
    // second thread while f.open runs here. The join comes before fd is used.
    std::thread opening([&] { fd = ::open(s.path("fifo").c_str(), O_RDONLY); });
    NewFile f;
    ASSERT_EQ(f.open(s.path("fifo")), 0);
    opening.join();
    ASSERT_GE(fd, 0);
    const std::string got = read_while(fd, [&] {
        EXPECT_EQ(f.write("new", 3), 0);
        // f outlives read_while, so the end of file that the reader waits for has to come from
        // this commit, not from the destructor.
        EXPECT_EQ(f.commit(), 0);
    });
    ::close(fd);
    EXPECT_EQ(got, "new");
    EXPECT_TRUE(S_ISFIFO(mode_of(s.path("fifo"))));

    const int listening = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un at{};
    at.sun_family = AF_UNIX;
    std::strcpy(at.sun_path, s.path("socket").c_str());
    ASSERT_EQ(::bind(listening, reinterpret_cast<sockaddr*>(&at), sizeof at), 0);
    // The socket listens before the writer starts, so a connection made before the accept is
    // queued rather than refused.
    ASSERT_EQ(::listen(listening, 1), 0);
    std::string through;
    std::thread serving([&] {
        const int c = ::accept(listening, nullptr, nullptr);
        // Nothing is written on this side: the empty function leaves read_while to collect what
        // the main thread sends.
        through = read_while(c, [] {});
        ::close(c);
    });
    EXPECT_EQ(write_file(s.path("socket"), "new"), 0);
    serving.join();
    ::close(listening);
    EXPECT_EQ(through, "new");
    EXPECT_TRUE(S_ISSOCK(mode_of(s.path("socket"))));
}

TEST(NewFileKeeps, PermissionsOwnerAndTheBackup) {
    Scratch s;
    s.write("out", "old", 0640);
    // Giving a file to another owner takes root, so the owner is set and checked for root alone;
    // content, mode and backup are checked for everyone.
    const bool root = ::geteuid() == 0;
    if (root) {
        ASSERT_EQ(::chown(s.path("out").c_str(), 4321, 4322), 0);
    }
    NewFileOptions o;
    o.backup_suffix = ".orig";
    ASSERT_EQ(write_file(s.path("out"), "new", o), 0);
    EXPECT_EQ(s.read("out"), "new");
    EXPECT_EQ(s.read("out.orig"), "old");
    EXPECT_EQ(mode_of(s.path("out")) & 07777, 0640u);
    struct stat st {};
    ASSERT_EQ(::stat(s.path("out").c_str(), &st), 0);
    if (root) {
        EXPECT_EQ(st.st_uid, 4321u);
        EXPECT_EQ(st.st_gid, 4322u);
    }
    EXPECT_EQ(s.list(), (std::vector<std::string>{"out", "out.orig"}));
}

TEST(NewFileKeeps, ABackupThatIsAlreadyTheOldFileAndNoneOverAnInput) {
    Scratch s;
    s.write("out", "old");
    // The backup name is already a second link to the old file. Writing into that file in place
    // would change both names, so "old" under out.orig afterwards proves that "out" became a
    // different file.
    s.make_hard_link("out", "out.orig");
    NewFileOptions o;
    o.backup_suffix = ".orig";
    ASSERT_EQ(write_file(s.path("out"), "new", o), 0);
    EXPECT_EQ(s.read("out.orig"), "old");
    EXPECT_EQ(s.list(), (std::vector<std::string>{"out", "out.orig"}));

    s.write("run1.rch", "the reaches");
    o.backup_suffix = ".rch";
    o.inputs = {s.path("run1.rch")};
    NewFile f;
    // The output "run1" doesn't exist and is no input, but "run1" + ".rch" is the input run1.rch,
    // and a backup there would replace it. The refusal comes at open, before anything is written.
    EXPECT_EQ(f.open(s.path("run1"), o), EINVAL);
    EXPECT_NE(f.refusal().find("input"), std::string::npos) << f.refusal();
    EXPECT_EQ(s.read("run1.rch"), "the reaches");
    // Without a suffix there is no backup to object to; now the output name itself is the input.
    o.backup_suffix.clear();
    EXPECT_EQ(write_file(s.path("run1.rch"), "new", o), EINVAL);
    EXPECT_EQ(s.read("run1.rch"), "the reaches");
}

TEST(NewFileChecks, AFileChangedUnderneathIsNotWrittenOver) {
    Scratch s;
    s.write("model", "old");
    FileHandle in(::open(s.path("model").c_str(), O_RDONLY));
    NewFileOptions o;
    // The state is taken from the open descriptor before the change below. The open still accepts
    // it, so it is the commit that has to notice the difference.
    o.expect = state_of(in.get());
    NewFile f;
    ASSERT_EQ(f.open(s.path("model"), o), 0);
    ASSERT_EQ(f.write("new", 3), 0);
    s.write("model", "changed by another");
    EXPECT_EQ(f.commit(), ESTALE);
    EXPECT_TRUE(f.changed());
    EXPECT_EQ(s.read("model"), "changed by another");
    EXPECT_EQ(s.list(), std::vector<std::string>{"model"});
}

TEST(NewFileChecks, ASecondUpdaterWaitsForTheFirstAndReadsItsFile) {
    Scratch s;
    s.write("model", "old");
    FileHandle first;
    ASSERT_EQ(open_for_update(s.path("model"), first, true), 0);
    std::string second_read;
    std::thread second([&] {
        FileHandle fd;
        // A failed ASSERT here leaves the lambda alone, not the test.
        ASSERT_EQ(open_for_update(s.path("model"), fd, true), 0);
        char buf[64];
        std::size_t got = 0;
        EXPECT_EQ(read_full(fd.get(), buf, sizeof buf, got), 0);
        second_read.assign(buf, got);
    });
    ::usleep(50000);
    EXPECT_EQ(second_read, "");  // still waiting
    ASSERT_EQ(write_file(s.path("model"), "first's"), 0);
    // The first's handle must be closed before the join, since the second waits for it. The second
    // then has to read what the name holds now, "first's", not the "old" that stood there when it
    // began to wait.
    first.close();
    second.join();
    EXPECT_EQ(second_read, "first's");
}

// Signals: each case runs in a child of its own, as the actions change.
TEST(HeldSignalsDeathTest, ASignalThatCameRemovesTheNewFileThenTakesEffect) {
    Scratch s;
    s.write("out", "old");
    for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
        // The exit codes tell the failures apart: 3 for the open, 4 for a write that didn't report
        // the signal, 5 for a commit that returned. The signal is sent while the file is open and
        // must not end the child before the commit.
        const auto child = [&] {
            ::signal(sig, SIG_DFL);
            NewFile f;
            if (f.open(s.path("out")) != 0) ::_exit(3);
            ::kill(::getpid(), sig);
            if (f.write("new", 3) != EINTR) ::_exit(4);
            f.commit();
            ::_exit(5);  // not reached: the signal took effect
        };
        EXPECT_EXIT(child(), ::testing::KilledBySignal(sig), "");
        EXPECT_EQ(s.read("out"), "old");
        EXPECT_EQ(s.list(), std::vector<std::string>{"out"});
    }
}

TEST(HeldSignals, IgnoredStaysIgnoredAndHandedBackWhenAsked) {
    Scratch s;
    s.write("out", "old");
    ::signal(SIGINT, SIG_IGN);
    ::raise(SIGINT);
    {
        NewFile f;
        ASSERT_EQ(f.open(s.path("out")), 0);
        ::raise(SIGINT);
        // An ignored signal must not count as one that came, so the write gives 0 and not EINTR.
        EXPECT_EQ(f.write("new", 3), 0);
        EXPECT_EQ(f.commit(), 0);
    }
    ::signal(SIGINT, SIG_DFL);
    EXPECT_EQ(s.read("out"), "new");

    // Nested holds, as two writers at once: the signal waits for the last.
    NewFileOptions o;
    // With this option the commit returns EINTR and the process lives on, and signal() tells which
    // signal it was. SIGTERM would otherwise end the test program.
    o.signal_to_caller = true;
    NewFile outer, inner;
    ASSERT_EQ(outer.open(s.path("out"), o), 0);
    ASSERT_EQ(inner.open(s.path("other"), o), 0);
    ::raise(SIGTERM);
    EXPECT_EQ(inner.commit(), EINTR);
    EXPECT_EQ(outer.commit(), EINTR);
    EXPECT_EQ(outer.signal(), SIGTERM);
    EXPECT_EQ(s.read("out"), "new");
    // "other" must not appear, as its commit was given up; the "new" in "out" comes from the first
    // half of the test.
    EXPECT_EQ(s.list(), std::vector<std::string>{"out"});
}

TEST(HeldSignalsDeathTest, AFileSizeLimitIsAnErrorOfTheWrite) {
    Scratch s;
    s.write("out", "old");
    const auto child = [&] {
        ::signal(SIGXFSZ, SIG_DFL);
        // Two bytes are allowed and three are written, so the write has to run into the limit.
        // SIGXFSZ is at its default action, which would kill the child if it weren't held off.
        const rlimit limit{2, 2};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        NewFile f;
        const int err = f.open(s.path("out")) != 0 ? -1 : f.write("new", 3);
        // _exit runs no destructors, so the unfinished file is removed explicitly; the parent
        // checks that "out" stands alone.
        f.discard();
        ::_exit(err == EFBIG ? 0 : 1);
    };
    EXPECT_EXIT(child(), ::testing::ExitedWithCode(0), "");
    EXPECT_EQ(s.read("out"), "old");
    EXPECT_EQ(s.list(), std::vector<std::string>{"out"});
}

}  // namespace
}  // namespace reachtab
