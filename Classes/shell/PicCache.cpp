#include "shell/PicCache.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "shell/HttpConnect.h"
#include "engine/core/Log.h"
#include "engine/core/Split.h"
#include "engine/net/HttpClient.h"
#include "engine/platform/Config.h"
#include "engine/platform/Files.h"
#include "engine/platform/Store.h"

namespace {

std::string indexPath() { return eng::files::writableDir() + PicCache::kIndexFileName; }

std::string writeIndex(const std::vector<std::string>& entries) {
    std::string text;
    for (const auto& e : entries) {
        text.push_back('*');
        text += e;
    }
    return text;
}

}  // namespace

std::string PicCache::fileNameOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool PicCache::isCacheableName(const std::string& name) {
    if (name.empty() || name == "." || name == "..") return false;
    if (name.find_first_of(std::string("/\\*\0", 4)) != std::string::npos) return false;
    return name != kIndexFileName && name != eng::Store::kFileName;
}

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
    if (!handler) return;  // nobody would read the picture
    HttpConnect::sharedHttpConnectUtil();  // the base URL is read on first use
    auto request = eng::HttpRequest::create(eng::HttpMethod::Get, dataIP + path);
    request->setTag(std::to_string(tag));
    request->setMaxReplyBytes(static_cast<size_t>(eng::Config::instance().getPositive(kMaxPictureKey, kMaxPictureBytes)));
    request->setHandler(std::move(handler), std::move(target));
    eng::HttpClient& client = eng::HttpClient::instance();
    // Captured by this request alone; service requests keep their own.
    client.setTimeout(kDownloadTimeout);
    client.send(request);
    eng::log::debug("http: GET %s", request->url().c_str());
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
    if (!text || text->empty()) return entries;
    std::vector<std::string> pieces;
    eng::splitText(*text, "*", pieces);
    // The text before the first '*' is no entry.
    entries.assign(pieces.begin() + 1, pieces.end());
    return entries;
}

bool PicCache::save(const std::string& path, const char* data, size_t length) {
    const std::string name = fileNameOf(path);
    // The index separates its entries with '*', so such a path cannot be kept.
    if (!isCacheableName(name) || path.find('*') != std::string::npos) {
        eng::log::write("picture not cached, unusable file name: " + name);
        return false;
    }
    const std::string dir = eng::files::writableDir();
    if (!eng::files::writeAtomic(dir + name, std::string(data ? data : "", data ? length : 0))) {
        eng::log::write("picture not cached, cannot write: " + name);
        return false;
    }

    std::vector<std::string> entries = readIndex();
    // A path saved again moves to the newest place.
    entries.erase(std::remove(entries.begin(), entries.end(), path), entries.end());
    entries.push_back(path);

    if (entries.size() > kMaxEntries) {
        const size_t drop = entries.size() - kMaxEntries;
        std::vector<std::string> pruned(entries.begin(), entries.begin() + static_cast<std::ptrdiff_t>(drop));
        entries.erase(entries.begin(), entries.begin() + static_cast<std::ptrdiff_t>(drop));
        for (const auto& old : pruned) {
            const std::string oldName = fileNameOf(old);
            // Never a file the cache would not have written, nor one a kept
            // entry still shows.
            if (!isCacheableName(oldName)) continue;
            const bool stillUsed = std::any_of(entries.begin(), entries.end(),
                                               [&](const std::string& e) { return fileNameOf(e) == oldName; });
            if (!stillUsed) eng::files::removeFile(dir + oldName);
        }
    }

    if (!eng::files::writeAtomic(indexPath(), writeIndex(entries))) {
        eng::log::write("picture index not written");
    }
    return true;
}
