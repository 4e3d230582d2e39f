// Temporary files for the tests that go through the runtime's units in
// process.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace reachtab::support {

// A file of its own under /tmp holding `bytes`, removed at destruction.
class TempFile {
public:
    explicit TempFile(std::string_view bytes = {});
    ~TempFile();
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;

    const std::string& path() const { return path_; }
    // The whole file as it is now.
    std::string read() const;

private:
    std::string path_;
};

// What `write` puts through `unit`, opened for update on a temporary file of
// its own, flushed and closed.
std::string through_unit(int unit, const std::function<void(int unit)>& write);

}  // namespace reachtab::support
