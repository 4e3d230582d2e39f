/*
 * Collects a run's output where it can still be thrown away, and puts it in place at the end.
 * `open_output` chooses the stream to write to, and then exactly one of `commit_output` and
 * `discard_output` should follow. A regular file is written through the stream of its NewFile;
 * standard output and streams go through a temporary file that `commit_output` copies over.
 */
#include "lines/output_file.hpp"

#include <cerrno>
#include <utility>

namespace reachtab::lines {

namespace {

// Standard output, a pipe or a device: what goes there is held in a file
// of its own until the run knows it can write every line.
bool held_back(const OutputFile& out) { return out.path.empty() || out.file.is_stream(); }

}  // namespace

int open_output(const std::string& path, OutputFile& out, NewFileOptions options) {
    out.path = path;
    if (!path.empty())
        if (int err = out.file.open(path, std::move(options))) return err;
    out.f = held_back(out) ? std::tmpfile() : out.file.stream();
    if (out.f == nullptr) {
        const int err = errno;
        out.file.discard();
        return err;
    }
    return 0;
}

namespace {

int copy_to(std::FILE* f, std::FILE* to) {
    // The flush and the seek back to the start are both needed before reading what was just
    // written through the same stream.
    if (std::fflush(f) != 0 || std::fseek(f, 0, SEEK_SET) != 0) return errno;
    char buf[1 << 16];
    for (;;) {
        const std::size_t n = std::fread(buf, 1, sizeof buf, f);
        if (n > 0 && std::fwrite(buf, 1, n, to) != n) return errno != 0 ? errno : EIO;
        if (n < sizeof buf) break;
    }
    // A short read ends the loop on an error as well as at the end of the file; only this test
    // tells them apart.
    if (std::ferror(f)) return EIO;
    if (std::fflush(to) != 0) return errno != 0 ? errno : EIO;
    return 0;
}

}  // namespace

int commit_output(OutputFile& out) {
    int err = 0;
    if (held_back(out)) {
        std::FILE* to = out.path.empty() ? stdout : out.file.stream();
        err = to == nullptr ? errno : copy_to(out.f, to);
        std::fclose(out.f);
    }
    out.f = nullptr;
    if (out.path.empty()) return err;
    if (err != 0) {
        out.file.discard();
        return err;
    }
    return out.file.commit();
}

void discard_output(OutputFile& out) {
    // Only the temporary file is closed here; a regular file's stream belongs to `out.file`.
    if (held_back(out) && out.f != nullptr) std::fclose(out.f);
    out.file.discard();
    out.f = nullptr;
}

}  // namespace reachtab::lines
