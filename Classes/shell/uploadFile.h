#pragma once
// The photo upload: posts one picture file as a multipart form to the upload
// service ("UploadPhoto.aspx" below the "upload-url" setting) and posts the
// reply's first '*'-field as a boxed text under the notification name given
// with the upload. Transfers run one at a time on a worker thread of their
// own; the notification is always posted on the main thread, and only for a
// completed transfer with a 2xx status and a body.
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "engine/core/Object.h"

// The notification name given with the last upload started (empty before the
// first). Each upload still posts under the name it was started with.
extern std::string callbacks;

class uploadFile : public eng::Object {
public:
    // The setting holding the upload service's base URL (ends with "/").
    static constexpr const char* kUrlSetting = "upload-url";
    static constexpr const char* kDefaultUrl = "https://upload.fennory.app/";
    static constexpr const char* kScript = "UploadPhoto.aspx";
    // Bounds the whole transfer, connecting included.
    static constexpr long kTimeoutSeconds = 10;

    // The one instance, made on the first call and kept to process exit.
    static uploadFile* GetInst();

    // Queues the upload of the file at `path`; `unused` is not read. Its
    // reply's first field is posted under `name` (on the main thread).
    void UpLoadFile(const std::string& path, const std::string& unused, const std::string& name);

    // libcurl's write callback: appends the piece to the reply collected at
    // `userdata` (an eng::net::LimitedBody) and takes it whole, up to the
    // service reply limit; a longer reply aborts the transfer.
    static size_t write_data(void* data, size_t size, size_t count, void* userdata);
    // What a finished upload posts: the reply's first '*'-field; false for an
    // empty reply, which posts nothing.
    static bool replyValue(const std::string& reply, std::string& value);

    // The upload URL the setting gives now.
    static std::string uploadUrl();
    // Uploads queued or running.
    size_t pending() const;
    // Waits until no upload is queued or running; false after `seconds`.
    bool waitIdle(double seconds) const;

    uploadFile() = default;
    ~uploadFile() override;

private:
    struct Job {
        std::string path;
        std::string url;
        std::string name;
    };
    void workerLoop();
    // Runs one transfer; true with the reply body when it completed with a
    // 2xx status.
    static bool perform(const Job& job, std::string& reply);

    static uploadFile* m_inst;

    mutable std::mutex m_mutex;
    mutable std::condition_variable m_changed;
    std::deque<Job> m_queue;
    bool m_busy = false;
    bool m_stopping = false;
    std::thread m_worker;
};
