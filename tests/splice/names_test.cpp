// Names reachtab-splice writes that are not a plain model input: a device
// or FIFO gets the new model input as a stream, a symbolic link leads to
// the file replaced, a folder and a read-only model input are refused, and
// a backup never goes over an input nor leaves a file of its own behind.

#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <string>
#include <thread>
#include <vector>

#include "splice/model_input.hpp"
#include "splice/run_splice.hpp"

namespace reachtab::e2e {
namespace {

mode_t mode_of(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 ? st.st_mode : 0;
}

bool says(const ToolResult& r, const std::string& text) { return r.err.find(text) != std::string::npos; }

struct Fixture {
    Scratch s;
    Fixture() {
        s.write("model.inp", model_input());
        s.write("tables.txt", four_blocks());
    }
};

// Devices of the scratch folder's own, as in a private /dev: a splice that
// renamed a file over one breaks nothing else.
bool make_device(const Scratch& s, const char* name, unsigned minor) {
    return ::mknod(s.path(name).c_str(), S_IFCHR | 0666, ::makedev(1, minor)) == 0;
}

TEST(SpliceNames, DevicesGetTheNewModelInputAsAStream) {
    Fixture f;
    if (!make_device(f.s, "null", 3) || !make_device(f.s, "full", 7)) GTEST_SKIP() << "no device nodes here";
    f.s.make_symlink("/proc/self/fd/1", "stdout");
    ToolResult r = run_splice(f.s, {"-o", "null", "model.inp", "tables.txt"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(S_ISCHR(mode_of(f.s.path("null"))));
    r = run_splice(f.s, {"-o", "full", "model.inp", "tables.txt"});
    EXPECT_EQ(r.status, 2);
    EXPECT_TRUE(says(r, "full: No space left on device\nmodel.inp: nothing changed\n")) << r.err;
    EXPECT_TRUE(S_ISCHR(mode_of(f.s.path("full"))));
    r = run_splice(f.s, {"-o", "stdout", "model.inp", "tables.txt"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, spliced_model_input());
    EXPECT_TRUE(S_ISLNK(mode_of(f.s.path("stdout"))));
    EXPECT_EQ(f.s.read("model.inp"), model_input());
}

TEST(SpliceNames, AFifoGetsItAsItComes) {
    Fixture f;
    f.s.make_fifo("pipe");
    std::string got;
    std::thread reading([&] {
        const int fd = ::open(f.s.path("pipe").c_str(), O_RDONLY);
        char buf[65536];
        for (ssize_t n; (n = ::read(fd, buf, sizeof buf)) > 0;) got.append(buf, static_cast<std::size_t>(n));
        ::close(fd);
    });
    const ToolResult r = run_splice(f.s, {"-o", "pipe", "model.inp", "tables.txt"});
    reading.join();
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(got, spliced_model_input());
    EXPECT_TRUE(S_ISFIFO(mode_of(f.s.path("pipe"))));
}

TEST(SpliceNames, ALinkNamedByOutLeadsToTheNewFileAndAFolderIsRefused) {
    Fixture f;
    f.s.write("older.inp", "an older result\n");
    f.s.make_symlink("older.inp", "result.inp");
    ToolResult r = run_splice(f.s, {"-o", "result.inp", "model.inp", "tables.txt"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(S_ISLNK(mode_of(f.s.path("result.inp"))));
    EXPECT_EQ(f.s.read("older.inp"), spliced_model_input());

    f.s.make_dir("folder");
    r = run_splice(f.s, {"-o", "folder", "model.inp", "tables.txt"});
    EXPECT_EQ(r.status, 2);
    EXPECT_TRUE(says(r, "folder is a directory")) << r.err;
    EXPECT_TRUE(S_ISDIR(mode_of(f.s.path("folder"))));
}

TEST(SpliceNames, AReadOnlyModelInputIsReplacedOnlyWithForce) {
    Fixture f;
    ::chmod(f.s.path("model.inp").c_str(), 0444);
    ToolResult r = run_splice(f.s, {"model.inp", "tables.txt"});
    EXPECT_EQ(r.status, 2);
    EXPECT_TRUE(says(r, "model.inp is read-only")) << r.err;
    EXPECT_TRUE(says(r, "--force")) << r.err;
    EXPECT_EQ(f.s.read("model.inp"), model_input());
    r = run_splice(f.s, {"--force", "model.inp", "tables.txt"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(f.s.read("model.inp"), spliced_model_input());
    EXPECT_EQ(mode_of(f.s.path("model.inp")) & 07777, 0444u);
    EXPECT_EQ(f.s.list(), (std::vector<std::string>{"model.inp", "tables.txt"}));
}

TEST(SpliceNames, ABackupNeverGoesOverAnInputNorLeavesAFileBehind) {
    Fixture f;
    f.s.write("run1", model_input());
    f.s.write("run1.rch", four_reaches());
    ToolResult r = run_splice(f.s, {"--backup=.rch", "run1", "--reaches", "run1.rch"});
    EXPECT_EQ(r.status, 2);
    EXPECT_TRUE(says(r, "the file the blocks come from")) << r.err;
    EXPECT_EQ(f.s.read("run1.rch"), four_reaches());
    EXPECT_EQ(f.s.read("run1"), model_input());

    // The backup name already a second name of the model input: it keeps
    // the old file as it is.
    f.s.make_hard_link("model.inp", "model.inp.orig");
    r = run_splice(f.s, {"--backup", "model.inp", "tables.txt"});
    EXPECT_EQ(r.status, 1) << r.err;  // the other name is a warning
    EXPECT_EQ(f.s.read("model.inp"), spliced_model_input());
    EXPECT_EQ(f.s.read("model.inp.orig"), model_input());
    EXPECT_EQ(f.s.list(), (std::vector<std::string>{"model.inp", "model.inp.orig", "run1", "run1.rch", "tables.txt"}));
}

}  // namespace
}  // namespace reachtab::e2e
