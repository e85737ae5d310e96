#include "shell/PictureLoader.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/MainQueue.h"
#include "engine/net/UrlPolicy.h"
#include "engine/platform/Config.h"
#include "engine/platform/Files.h"
#include "engine/platform/Image.h"
#include "shell/HttpConnect.h"
#include "shell/PicCache.h"

namespace {

// Cache files shown now, by file path: each holds its picture weakly, so it
// lives as long as some node shows it and is found again without touching
// the file. A save through this piece replaces or forgets the entry, so an
// entry always shows the file's current bytes.
std::unordered_map<std::string, std::weak_ptr<eng::Texture>>& shownFiles() {
    static std::unordered_map<std::string, std::weak_ptr<eng::Texture>> shown;
    return shown;
}

void remember(const std::string& file, const eng::TexturePtr& picture) {
    auto& shown = shownFiles();
    if (shown.size() >= 256) {
        for (auto e = shown.begin(); e != shown.end();) e = e->second.expired() ? shown.erase(e) : ++e;
    }
    shown[file] = picture;
}

// The picture worker: one thread running jobs in the order given, so saves
// to the cache never overlap and results reach the main thread in order.
class Worker {
public:
    static Worker& instance() {
        static Worker w;
        return w;
    }

    void post(std::function<void()> job) {
        {
            std::lock_guard<std::mutex> hold(lock_);
            jobs_.push_back(std::move(job));
            if (!thread_.joinable()) thread_ = std::thread([this] { run(); });
        }
        wake_.notify_all();
    }

    void waitIdle() {
        std::unique_lock<std::mutex> hold(lock_);
        idle_.wait(hold, [this] { return jobs_.empty() && !busy_; });
    }

    ~Worker() {
        {
            std::lock_guard<std::mutex> hold(lock_);
            stop_ = true;
        }
        wake_.notify_all();
        if (thread_.joinable()) thread_.join();
    }

private:
    // The main-thread queue is made first, so it outlives the worker.
    Worker() { eng::MainQueue::instance(); }

    void run() {
        std::unique_lock<std::mutex> hold(lock_);
        for (;;) {
            wake_.wait(hold, [this] { return stop_ || !jobs_.empty(); });
            if (stop_) return;  // the program ends: pictures still waiting are dropped
            std::function<void()> job = std::move(jobs_.front());
            jobs_.pop_front();
            busy_ = true;
            hold.unlock();
            job();
            job = nullptr;
            hold.lock();
            busy_ = false;
            if (jobs_.empty()) idle_.notify_all();
        }
    }

    std::mutex lock_;
    std::condition_variable wake_, idle_;
    std::deque<std::function<void()>> jobs_;
    std::thread thread_;
    bool busy_ = false;
    bool stop_ = false;
};

// Cached pictures whose files are still to be read. Only their headers are
// read while a list is built; the worker reads the whole files right after
// (before any save it is given later can replace or prune them), and the
// main thread hands the bytes to the pictures still waiting. One drawn
// before that reads its own file.
std::vector<std::weak_ptr<eng::Texture>>& toRead() {
    static std::vector<std::weak_ptr<eng::Texture>> pending;
    return pending;
}

void readPending() {
    std::vector<std::weak_ptr<eng::Texture>> batch;
    batch.swap(toRead());
    std::vector<std::pair<std::string, eng::files::Identity>> files;
    for (const auto& weak : batch) {
        auto picture = weak.lock();
        files.emplace_back(picture && picture->waitsForFile() ? picture->file() : std::string(),
                           picture ? picture->fileVersion() : eng::files::Identity());
    }
    Worker::instance().post([batch = std::move(batch), files = std::move(files)]() mutable {
        auto bytes = std::make_shared<std::vector<std::optional<std::string>>>();
        for (const auto& f : files)
            bytes->push_back(f.first.empty() ? std::nullopt : eng::files::readVersion(f.first, f.second));
        eng::MainQueue::instance().post([batch = std::move(batch), bytes] {
            for (size_t i = 0; i < batch.size(); ++i) {
                auto picture = batch[i].lock();
                if (picture && (*bytes)[i]) picture->takeFileBytes(std::move(*(*bytes)[i]));
            }
        });
    });
}

void readAhead(const eng::TexturePtr& picture) {
    auto& pending = toRead();
    // One hand-over for every picture met while the main thread runs this turn.
    if (pending.empty()) eng::MainQueue::instance().post(readPending);
    // Cards built and dropped with no frame between keep no entry alive: the
    // gone ones are dropped whenever the list doubles.
    const size_t n = pending.size();
    if (n >= 256 && (n & (n - 1)) == 0)
        pending.erase(std::remove_if(pending.begin(), pending.end(), [](const auto& w) { return w.expired(); }),
                      pending.end());
    pending.push_back(picture);
}

}  // namespace

eng::TexturePtr PictureLoader::cached(const std::string& path, bool& download) {
    download = false;
    if (path.empty()) return nullptr;
    download = true;
    // A name the cache refuses has no cache file: the picture is downloaded.
    const std::string file = PicCache::cachedFilePath(path);
    if (file.empty()) return nullptr;
    auto& shown = shownFiles();
    auto it = shown.find(file);
    if (it != shown.end()) {
        if (eng::TexturePtr picture = it->second.lock()) {
            download = false;
            return picture;
        }
    }
    eng::TexturePtr picture = eng::Texture::fromFileDeferred(file);
    if (!picture) {
        // A broken cache file shows nothing and is fetched again.
        if (eng::files::exists(file)) eng::log::write("cached picture does not decode: " + PicCache::fileNameOf(path));
        return nullptr;
    }
    remember(file, picture);
    if (picture->waitsForFile()) readAhead(picture);
    download = false;
    return picture;
}

eng::SpritePtr PictureLoader::stretched(const eng::TexturePtr& picture, float width, float height) {
    if (!picture) return nullptr;
    eng::SpritePtr sprite = eng::Sprite::createWithTexture(picture);
    if (!sprite) return nullptr;
    const eng::Size size = sprite->contentSize();
    sprite->setScaleX(width / size.width);
    sprite->setScaleY(height / size.height);
    sprite->setAnchor(0, 0);
    return sprite;
}

eng::SpritePtr PictureLoader::cachedSprite(const std::string& path, float width, float height, bool& download) {
    return stretched(cached(path, download), width, height);
}

void PictureLoader::download(const std::string& path, int tag, eng::HttpRequest::Handler handler,
                             eng::WeakObject target) {
    if (!handler) return;  // nobody would read the picture
    HttpConnect::sharedHttpConnectUtil();  // the base URL is read on first use
    auto request = eng::HttpRequest::create(eng::HttpMethod::Get, dataIP + path);
    request->setTag(std::to_string(tag));
    // Pictures come over their own connections: service requests never wait behind them.
    request->setLane(eng::HttpLane::Picture);
    request->setMaxReplyBytes(static_cast<size_t>(
        eng::Config::instance().getPositive(PicCache::kMaxPictureKey, PicCache::kMaxPictureBytes)));
    request->setHandler(std::move(handler), std::move(target));
    eng::HttpClient& client = eng::HttpClient::instance();
    // Captured by this request alone; service requests keep their own.
    client.setTimeout(PicCache::kDownloadTimeout);
    client.send(request);
    eng::log::debug("http: GET %s", eng::net::urlForLog(request->url()).c_str());
}

void PictureLoader::whenDecoded(const eng::HttpResponsePtr& response, const std::string& path, bool save,
                                eng::WeakObject target, Wanted wanted, Place place) {
    if (!response || !place || target.expired()) return;
    if (wanted && !wanted()) return;
    // What the worker needs is taken now, on the main thread: it reads no
    // setting another test or screen may change meanwhile.
    const eng::ImageLimits limits = eng::Image::limits();
    const std::string dir = eng::files::writableDir();
    Worker::instance().post([response, path, save, limits, dir, target = std::move(target),
                             wanted = std::move(wanted), place = std::move(place)]() mutable {
        eng::TexturePtr picture;
        bool saved = false;
        if (response->succeeded()) {
            const std::string& bytes = response->data();
            picture = eng::Texture::fromBytes(bytes, limits);
            if (!picture)
                eng::log::write("picture does not decode");
            else if (save)
                saved = PicCache::saveIn(dir, path, bytes.data(), bytes.size());
        }
        // Everything the job holds goes to the main thread, where the last
        // reference to a node or a response may be dropped.
        eng::MainQueue::instance().post([response = std::move(response), path = std::move(path), saved,
                                         dir = std::move(dir), picture = std::move(picture),
                                         target = std::move(target), wanted = std::move(wanted),
                                         place = std::move(place)]() {
            if (saved && dir == eng::files::writableDir()) remember(PicCache::cachedFilePath(path), picture);
            auto alive = target.lock();
            if (!alive || (wanted && !wanted())) return;
            place(picture);
        });
    });
}

void PictureLoader::saveNow(const std::string& path, const char* data, size_t length) {
    const std::string file = PicCache::cachedFilePath(path);
    if (!file.empty()) {
        // Pictures shown from the old file keep its bytes.
        auto it = shownFiles().find(file);
        if (it != shownFiles().end()) {
            if (auto picture = it->second.lock(); picture && picture->waitsForFile())
                picture->takeFileBytes(eng::files::readVersion(file, picture->fileVersion()).value_or(""));
            shownFiles().erase(it);
        }
    }
    PicCache::save(path, data, length);
}

void PictureLoader::waitIdle() { Worker::instance().waitIdle(); }
