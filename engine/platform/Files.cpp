#include "engine/platform/Files.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#ifndef ENGINE_DEFAULT_RES_DIR
#define ENGINE_DEFAULT_RES_DIR "."
#endif

namespace eng {
namespace files {

namespace {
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
void makeDirs(const std::string& dir) {
    std::string partial;
    for (size_t i = 0; i < dir.size(); ++i) {
        partial.push_back(dir[i]);
        if (dir[i] == '/' && partial.size() > 1) ::mkdir(partial.c_str(), 0755);
    }
    ::mkdir(dir.c_str(), 0755);
}
}  // namespace

std::string writableDir() {
    std::string& d = writableRef();
    if (d.empty()) {
        const char* home = std::getenv("HOME");
        d = withSlash(std::string(home && *home ? home : "/tmp") + "/.local/share/fennory");
        makeDirs(d);
    }
    return d;
}

void setWritableDir(const std::string& dir) {
    writableRef() = withSlash(dir);
    makeDirs(writableRef());
}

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

std::optional<std::string> read(const std::string& path) {
    if (!exists(path)) return std::nullopt;
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return std::nullopt;
    std::string data;
    char buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) data.append(buf, n);
    const bool bad = std::ferror(f) != 0;
    std::fclose(f);
    if (bad) return std::nullopt;
    return data;
}

bool writeAtomic(const std::string& path, const std::string& data) {
    const std::string tmp = path + ".tmp" + std::to_string(::getpid());
    FILE* f = std::fopen(tmp.c_str(), "wb");
    if (!f) return false;
    const bool ok = std::fwrite(data.data(), 1, data.size(), f) == data.size() && std::fflush(f) == 0 &&
                    ::fsync(::fileno(f)) == 0;
    std::fclose(f);
    if (!ok || std::rename(tmp.c_str(), path.c_str()) != 0) {
        std::remove(tmp.c_str());
        return false;
    }
    return true;
}

bool removeFile(const std::string& path) { return std::remove(path.c_str()) == 0; }

std::string makeTempDir(const std::string& prefix) {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/" + prefix + "XXXXXX";
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back('\0');
    if (!::mkdtemp(buf.data())) return std::string();
    return withSlash(buf.data());
}

}  // namespace files
}  // namespace eng
