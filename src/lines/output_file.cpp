#include "lines/output_file.hpp"

#include <cerrno>

namespace reachtab::lines {

int open_output(const std::string& path, OutputFile& out) {
    out = OutputFile{};
    out.path = path;
    if (path.empty()) {
        // Standard output may be a pipe: what goes there is held in a file
        // until the run knows it can write every line.
        out.f = std::tmpfile();
        return out.f == nullptr ? errno : 0;
    }
    if (int err = create_beside(path, out.file)) return err;
    out.f = open_stream(out.file);
    if (out.f == nullptr) {
        const int err = errno;
        discard(out.file);
        return err;
    }
    return 0;
}

namespace {

int copy_to_stdout(std::FILE* f) {
    if (std::fflush(f) != 0 || std::fseek(f, 0, SEEK_SET) != 0) return errno;
    char buf[1 << 16];
    for (;;) {
        const std::size_t n = std::fread(buf, 1, sizeof buf, f);
        if (n > 0 && std::fwrite(buf, 1, n, stdout) != n) return errno != 0 ? errno : EIO;
        if (n < sizeof buf) break;
    }
    if (std::ferror(f)) return EIO;
    if (std::fflush(stdout) != 0) return errno != 0 ? errno : EIO;
    return 0;
}

}  // namespace

int commit_output(OutputFile& out) {
    if (out.path.empty()) {
        const int err = copy_to_stdout(out.f);
        std::fclose(out.f);
        out.f = nullptr;
        return err;
    }
    out.f = nullptr;
    return replace_with(out.file);
}

void discard_output(OutputFile& out) {
    if (out.path.empty()) {
        if (out.f != nullptr) std::fclose(out.f);
    } else {
        discard(out.file);
    }
    out.f = nullptr;
}

}  // namespace reachtab::lines
