/*
 * Wraps POSIX file calls for the engine. Two process-wide strings hold the writable and the
 * resource directory; choosing the writable one also creates it, narrows its mode and sweeps out
 * leftovers of dead writers. Apart from the path-only checks, the readers open first, inspect the
 * open descriptor and pass it to readOpen, which closes it. readStart hands out an Identity that
 * readVersion compares later, so a caller can look at a file's start and then read the whole of
 * that same version. writeAtomic puts its process id in the temporary name, and the sweep reads it
 * back from there.
 */
#include "engine/platform/Files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "engine/core/Log.h"

#ifndef ENGINE_DEFAULT_RES_DIR
#define ENGINE_DEFAULT_RES_DIR "."
#endif

namespace eng {
namespace files {

namespace {
// Empty means "not chosen yet": writableDir fills it on first use, setWritableDir at any time.
std::string& writableRef() {
    static std::string dir;
    return dir;
}
std::string& resourceRef() {
    static std::string dir = ENGINE_DEFAULT_RES_DIR;
    return dir;
}
std::string withSlash(std::string d) {
    if (d.empty() || d.back() != '/') d.push_back('/');
    return d;
}
// The writable directory holds the stored settings and the phone number:
// only its owner may list or read it.
void makeDirs(const std::string& dir) {
    std::string partial;
    // Creates each prefix that ends in a slash: "/a/b/" makes "/a/", then "/a/b/". The size test
    // skips the root. Results are ignored because an existing directory fails harmlessly.
    for (size_t i = 0; i < dir.size(); ++i) {
        partial.push_back(dir[i]);
        if (dir[i] == '/' && partial.size() > 1) ::mkdir(partial.c_str(), 0700);
    }
    ::mkdir(dir.c_str(), 0700);
    // mkdir leaves the mode of an existing directory alone, so it is narrowed here: 0755 becomes
    // 0700. A directory owned by another user is left as it is.
    struct stat st {};
    if (::stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && (st.st_mode & 077) != 0 && st.st_uid == ::getuid())
        ::chmod(dir.c_str(), st.st_mode & 0700);
}

// "NAME.tmp<pid>": a file writeAtomic was writing when its process died.
bool isStaleTemp(const std::string& name) {
    const size_t at = name.rfind(".tmp");
    if (at == std::string::npos || at == 0 || at + 4 == name.size()) return false;
    long pid = 0;
    for (size_t i = at + 4; i < name.size(); ++i) {
        // The bound is tested before multiplying, so the number stays at or below 999999999 and
        // fits a 32-bit long.
        if (name[i] < '0' || name[i] > '9' || pid > 99999999) return false;
        pid = pid * 10 + (name[i] - '0');
    }
    if (pid <= 0) return false;
    // Signal 0 delivers nothing and only tests for the process. EPERM means it exists under
    // another user, so its file is kept.
    return ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;  // no such process
}

// `dir` must end in a slash, as it is joined directly to each name. The list is complete before
// the first unlink.
void removeStaleTemps(const std::string& dir) {
    for (const std::string& name : names(dir))
        if (isStaleTemp(name)) ::unlink((dir + name).c_str());
}

void openWritable(const std::string& dir) {
    makeDirs(dir);
    removeStaleTemps(dir);
}

#ifdef ENGINE_NO_FSYNC
constexpr bool kSync = false;  // fuzzing builds: many writes an input, no crash to survive
#else
constexpr bool kSync = true;
#endif
}  // namespace

std::string writableDir() {
    std::string& d = writableRef();
    if (d.empty()) {
        const char* home = std::getenv("HOME");
        // With HOME unset or empty this gives "/tmp/.local/share/fennory/". The result is kept, so
        // a later change of HOME has no effect.
        d = withSlash(std::string(home && *home ? home : "/tmp") + "/.local/share/fennory");
        openWritable(d);
    }
    return d;
}

void setWritableDir(const std::string& dir) {
    writableRef() = withSlash(dir);
    openWritable(writableRef());
}

// The slash is added on each call, since setResourceDir stores the text as given; "." gives "./".
std::string resourceDir() { return withSlash(resourceRef()); }

void setResourceDir(const std::string& dir) { resourceRef() = dir; }

std::string resourcePath(const std::string& packagePath) {
    if (!packagePath.empty() && packagePath[0] == '/') return packagePath;
    return resourceDir() + packagePath;
}

bool exists(const std::string& path) {
    struct stat st {};
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

namespace {
// A file replaced by rename normally shows a new inode; one rewritten in place shows in its size
// or modification time.
Identity identityOf(const struct stat& st) {
    Identity id;
    id.device = static_cast<unsigned long long>(st.st_dev);
    id.inode = static_cast<unsigned long long>(st.st_ino);
    id.size = static_cast<unsigned long long>(st.st_size);
    id.changedSec = static_cast<long long>(st.st_mtim.tv_sec);
    id.changedNsec = static_cast<long long>(st.st_mtim.tv_nsec);
    return id;
}

// Reads an open file from its start: all of it, or at most `limit` bytes.
// The open file's size sizes the buffer, so a whole file takes one read and
// the read that finds its end. Closes `fd`.
std::optional<std::string> readOpen(int fd, const struct stat& st, bool sized, size_t limit) {
    // The extra byte leaves room for the read that reports the end: a 1000-byte file gets 1001
    // bytes, filled by 1000 and then 0. Without it the full buffer would double first.
    const size_t first = sized ? static_cast<size_t>(st.st_size) + 1 : 4096;
    std::string data(std::min(first, limit), '\0');
    size_t got = 0;
    for (;;) {
        // A full buffer either ends the read at `limit` or doubles, so read() is never asked for
        // zero bytes, whose result would look like the end. This needs a `limit` above 0.
        if (got == data.size()) {
            if (got >= limit) break;
            data.resize(std::min(2 * data.size(), limit));
        }
        const ssize_t n = ::read(fd, &data[got], data.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            ::close(fd);
            return std::nullopt;
        }
        if (n == 0) break;
        got += static_cast<size_t>(n);
    }
    ::close(fd);
    data.resize(got);
    return data;
}
}  // namespace

std::optional<Identity> identity(const std::string& path) {
    struct stat st {};
    if (path.empty() || ::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
    return identityOf(st);
}

std::optional<std::string> read(const std::string& path) {
    // No stat of the path first: opening tells a missing file, reading a
    // directory fails.
    if (path.empty()) return std::nullopt;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    struct stat st {};
    // A size of 0 is not trusted, because files such as those under /proc report 0 yet have
    // content; they start with the 4096-byte buffer.
    const bool sized = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0;
    return readOpen(fd, st, sized, std::string().max_size());
}

std::optional<std::string> readStart(const std::string& path, size_t limit, Identity& identity) {
    if (path.empty() || limit == 0) return std::nullopt;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return std::nullopt;
    }
    // Taken from the descriptor, so it describes the file being read even if another is renamed
    // over the path meanwhile.
    identity = identityOf(st);
    return readOpen(fd, st, st.st_size > 0, limit);
}

std::optional<std::string> readVersion(const std::string& path, const Identity& identity) {
    if (path.empty()) return std::nullopt;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || identityOf(st) != identity) {
        ::close(fd);
        return std::nullopt;
    }
    auto data = readOpen(fd, st, st.st_size > 0, std::string().max_size());
    if (data && data->size() != identity.size) return std::nullopt;  // changed while being read
    return data;
}

namespace {
// write() may take only part of the data, so each round goes on from `done`. Empty data succeeds
// without a write.
bool writeAll(int fd, const std::string& data) {
    size_t done = 0;
    while (done < data.size()) {
        const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}
}  // namespace

bool writeAtomic(const std::string& path, const std::string& data) {
    // Lies in the same directory because rename cannot cross file systems.
    const std::string tmp = path + ".tmp" + std::to_string(::getpid());
    const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    // The data is flushed before the rename, so that after a crash the final name does not stand
    // for content that never reached the disk.
    bool ok = writeAll(fd, data) && (!kSync || ::fsync(fd) == 0);
    // close() stands first so that it runs even after a failed write; its own error counts as a
    // failure too.
    ok = ::close(fd) == 0 && ok;
    if (!ok || ::rename(tmp.c_str(), path.c_str()) != 0) {
        ::unlink(tmp.c_str());
        return false;
    }
    return true;
}

bool removeFile(const std::string& path) { return std::remove(path.c_str()) == 0; }

std::vector<std::string> names(const std::string& dir) {
    std::vector<std::string> out;
    DIR* d = ::opendir(dir.c_str());
    if (!d) return out;
    while (const dirent* e = ::readdir(d)) {
        // Copied because the next readdir may overwrite the entry.
        const std::string name = e->d_name;
        if (name != "." && name != "..") out.push_back(name);
    }
    ::closedir(d);
    return out;
}

std::string makeTempDir(const std::string& prefix) {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/" + prefix + "XXXXXX";
    // mkdtemp writes the chosen name over the X's, so it needs a writable, null-terminated buffer.
    // The result ends in a slash, or is empty on failure.
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back('\0');
    if (!::mkdtemp(buf.data())) return std::string();
    return withSlash(buf.data());
}

}  // namespace files
}  // namespace eng
