#pragma once
// File access: the writable directory, whole-file reads, atomic writes and
// the app package's resource lookup ("res/..." paths).
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace eng {
namespace files {

// Always ends with "/". Opening it (first use, or setting it) creates it when
// missing, readable by its owner alone (0700), and removes the temporary files
// of writes whose process died ("NAME.tmp<pid>").
std::string writableDir();
void setWritableDir(const std::string& dir);

// The directory holding the app package ("res/..." lives below it).
std::string resourceDir();
void setResourceDir(const std::string& dir);
// The full path of a package path; absolute paths are kept as they are.
std::string resourcePath(const std::string& packagePath);

bool exists(const std::string& path);
// What tells one version of a file from another without reading it: device,
// inode, size and change time. nullopt when it is no regular file.
struct Identity {
    unsigned long long device = 0, inode = 0, size = 0;
    long long changedSec = 0, changedNsec = 0;
    bool operator==(const Identity& o) const {
        return device == o.device && inode == o.inode && size == o.size && changedSec == o.changedSec &&
               changedNsec == o.changedNsec;
    }
    bool operator!=(const Identity& o) const { return !(*this == o); }
};
std::optional<Identity> identity(const std::string& path);
// The whole file; nullopt when missing or unreadable.
std::optional<std::string> read(const std::string& path);
// At most the first `limit` bytes of a regular file, and in `identity` the
// version they were read from; nullopt when missing or unreadable.
std::optional<std::string> readStart(const std::string& path, size_t limit, Identity& identity);
// The whole file while it is still the version `identity` tells; nullopt
// when it is missing, unreadable or another version now.
std::optional<std::string> readVersion(const std::string& path, const Identity& identity);
// Writes a temporary file beside `path` (owner-only, 0600), then renames it
// over `path`; on any failure the old file stays as it was.
bool writeAtomic(const std::string& path, const std::string& data);
bool removeFile(const std::string& path);
// The names in a directory but "." and "..", in no order; none when it
// cannot be read.
std::vector<std::string> names(const std::string& dir);

// A new empty directory under the system's temporary directory.
std::string makeTempDir(const std::string& prefix);

}  // namespace files
}  // namespace eng
