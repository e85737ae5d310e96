#include "shell/PicCache.h"

#include <algorithm>
#include <cstdlib>
#include <string_view>
#include <unordered_set>
#include <utility>

#include "shell/PictureLoader.h"
#include "engine/core/Log.h"
#include "engine/platform/Files.h"
#include "engine/platform/Store.h"

namespace {

std::string indexPath(const std::string& dir) { return dir + PicCache::kIndexFileName; }
std::string indexPath() { return indexPath(eng::files::writableDir()); }

// The entries of an index text, oldest first, as views into it: the pieces
// after each '*' (the text before the first '*' is no entry).
std::vector<std::string_view> entriesOf(const std::string& text) {
    std::vector<std::string_view> entries;
    for (size_t at = text.find('*'); at != std::string::npos;) {
        const size_t next = text.find('*', at + 1);
        entries.emplace_back(text.data() + at + 1, (next == std::string::npos ? text.size() : next) - at - 1);
        at = next;
    }
    return entries;
}

std::string writeIndex(const std::vector<std::string_view>& entries) {
    size_t length = 0;
    for (const auto& e : entries) length += 1 + e.size();
    std::string text;
    text.reserve(length);
    for (const auto& e : entries) {
        text.push_back('*');
        text += e;
    }
    return text;
}

// The text after the last '/' (see PicCache::fileNameOf), as a view.
std::string_view fileNameView(std::string_view path) {
    const size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

bool cacheableName(std::string_view name) {
    if (name.empty() || name == "." || name == "..") return false;
    if (name.find_first_of(std::string_view("/\\*\0", 4)) != std::string_view::npos) return false;
    return name != PicCache::kIndexFileName && name != eng::Store::kFileName;
}

// fileNameOf(path) == name for a name without '/', without making the name.
bool hasFileName(std::string_view path, std::string_view name) {
    if (path.size() < name.size()) return false;
    const size_t at = path.size() - name.size();
    return (at == 0 || path[at - 1] == '/') && path.substr(at) == name;
}

struct Entries {
    std::vector<std::string_view>::const_iterator begin, end;
};

// Removes the cache files of pruned entries, but never a file the cache would
// not have written, nor one a kept entry still shows. A few pruned entries are
// looked up among the kept ones; many (an index grown past its bound) are
// hashed, and only the files the directory holds are removed.
void removePruned(const std::string& dir, Entries pruned, Entries kept) {
    constexpr size_t kFew = 8;
    if (static_cast<size_t>(pruned.end - pruned.begin) <= kFew) {
        for (auto e = pruned.begin; e != pruned.end; ++e) {
            const std::string_view name = fileNameView(*e);
            if (!cacheableName(name)) continue;
            if (std::none_of(kept.begin, kept.end, [&](std::string_view k) { return hasFileName(k, name); }))
                eng::files::removeFile(dir + std::string(name));
        }
        return;
    }
    std::unordered_set<std::string_view> shown, gone;
    for (auto e = kept.begin; e != kept.end; ++e) shown.insert(fileNameView(*e));
    for (auto e = pruned.begin; e != pruned.end; ++e) {
        const std::string_view name = fileNameView(*e);
        if (cacheableName(name) && !shown.count(name)) gone.insert(name);
    }
    if (gone.size() <= kFew) {
        for (const std::string_view name : gone) eng::files::removeFile(dir + std::string(name));
        return;
    }
    for (const std::string& name : eng::files::names(dir))
        if (gone.count(name)) eng::files::removeFile(dir + name);
}

}  // namespace

std::string PicCache::fileNameOf(const std::string& path) { return std::string(fileNameView(path)); }

bool PicCache::isCacheableName(const std::string& name) { return cacheableName(name); }

std::string PicCache::cachedFilePath(const std::string& path) {
    const std::string name = fileNameOf(path);
    return isCacheableName(name) ? eng::files::writableDir() + name : std::string();
}

namespace {

// Writes the debug lines of a picture completion (tag, status, failure);
// gives the request's tag.
std::string logResponse(const eng::HttpResponse& response) {
    const std::string tag = response.request() ? response.request()->tag() : std::string();
    if (!tag.empty()) eng::log::debug("%s completed", tag.c_str());
    eng::log::debug("response code: %ld", response.statusCode());
    if (!response.succeeded()) {
        eng::log::write("response failed");
        eng::log::debug("error buffer: %s", response.errorText().c_str());
    }
    return tag;
}

}  // namespace

bool PicCache::logCompletion(const eng::HttpResponsePtr& response) {
    if (!response) return false;
    logResponse(*response);
    return response->succeeded();
}

void PicCache::download(const std::string& path, int tag, eng::HttpRequest::Handler handler,
                        eng::WeakObject target) {
    PictureLoader::download(path, tag, std::move(handler), std::move(target));
}

int PicCache::completedTag(const eng::HttpResponsePtr& response) {
    if (!response) return -1;
    const std::string tag = logResponse(*response);
    return static_cast<int>(std::strtol(tag.c_str(), nullptr, 10));
}

bool PicCache::completedWith(const eng::HttpResponsePtr& response, int tag) {
    return completedTag(response) == tag && response->succeeded();
}

std::vector<std::string> PicCache::readIndex() {
    std::vector<std::string> entries;
    const auto text = eng::files::read(indexPath());
    if (!text) return entries;
    for (const auto& e : entriesOf(*text)) entries.emplace_back(e);
    return entries;
}

bool PicCache::save(const std::string& path, const char* data, size_t length) {
    return saveIn(eng::files::writableDir(), path, data, length);
}

bool PicCache::saveIn(const std::string& dir, const std::string& path, const char* data, size_t length) {
    const std::string name = fileNameOf(path);
    // The index separates its entries with '*', so such a path cannot be kept.
    if (!isCacheableName(name) || path.find('*') != std::string::npos) {
        eng::log::write("picture not cached, unusable file name: " + name);
        return false;
    }
    if (!eng::files::writeAtomic(dir + name, std::string(data ? data : "", data ? length : 0))) {
        eng::log::write("picture not cached, cannot write: " + name);
        return false;
    }

    // The entries are read as views of the index text, which outlives them.
    const std::string text = eng::files::read(indexPath(dir)).value_or(std::string());
    std::vector<std::string_view> entries = entriesOf(text);
    // A path saved again moves to the newest place.
    entries.erase(std::remove(entries.begin(), entries.end(), std::string_view(path)), entries.end());
    entries.push_back(path);

    if (entries.size() > kMaxEntries) {
        const auto firstKept = entries.end() - static_cast<std::ptrdiff_t>(kMaxEntries);
        removePruned(dir, {entries.begin(), firstKept}, {firstKept, entries.end()});
        entries.erase(entries.begin(), firstKept);
    }

    if (!eng::files::writeAtomic(indexPath(dir), writeIndex(entries))) {
        eng::log::write("picture index not written");
    }
    return true;
}
