/*
 * Sends queued picture files one after another and turns each usable reply into a notification.
 * UpLoadFile adds a job under the mutex and starts the worker if there is none; workerLoop takes
 * jobs in order, runs perform without holding the mutex and hands the result to the main queue.
 * The queue, the busy flag and the stop flag are shared under that mutex, and one condition
 * variable announces changes to both the worker and those waiting for idleness.
 */
#include "shell/uploadFile.h"

#include <curl/curl.h>

#include <chrono>
#include <vector>

#include "shell/HttpConnect.h"
#include "shell/PublicClass.h"
#include "engine/core/Log.h"
#include "engine/core/MainQueue.h"
#include "engine/net/HttpClient.h"
#include "engine/net/ReplyLimit.h"
#include "engine/net/UrlPolicy.h"
#include "engine/notify/NotificationCenter.h"
#include "engine/platform/Config.h"

std::string callbacks;

uploadFile* uploadFile::m_inst = nullptr;

uploadFile* uploadFile::GetInst() {
    static std::once_flag once;
    std::call_once(once, [] {
        eng::HttpClient::globalInit();
        // Never deleted: a transfer still running at process exit is abandoned
        // rather than waited for.
        m_inst = new uploadFile();
    });
    return m_inst;
}

uploadFile::~uploadFile() {
    {
        // Set under the mutex so that the worker cannot miss it between testing its condition and
        // going to sleep. The join then waits for a running transfer, while jobs still queued are
        // dropped.
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stopping = true;
    }
    m_changed.notify_all();
    if (m_worker.joinable()) m_worker.join();
}

std::string uploadFile::uploadUrl() {
    std::string base = eng::Config::instance().get(kUrlSetting, kDefaultUrl);
    // Adds the slash when the setting lacks it, so the script name is never glued to the last path
    // part.
    if (base.empty() || base.back() != '/') base.push_back('/');
    return base + kScript;
}

void uploadFile::UpLoadFile(const std::string& path, const std::string&, const std::string& name) {
    callbacks = name;
    eng::log::write("IN uploadFile::UpLoadFile(");
    std::lock_guard<std::mutex> lock(m_mutex);
    // The address is fixed at queuing time; a later change of the setting affects only later
    // uploads.
    m_queue.push_back(Job{path, uploadUrl(), name});
    // Checked under the mutex, so two callers cannot both start a worker.
    if (!m_worker.joinable()) m_worker = std::thread([this] { workerLoop(); });
    m_changed.notify_all();
}

size_t uploadFile::pending() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    // A running job has already left the queue, hence the extra one.
    return m_queue.size() + (m_busy ? 1 : 0);
}

bool uploadFile::waitIdle(double seconds) const {
    std::unique_lock<std::mutex> lock(m_mutex);
    return m_changed.wait_for(lock, std::chrono::duration<double>(seconds),
                              [this] { return m_queue.empty() && !m_busy; });
}

void uploadFile::workerLoop() {
    for (;;) {
        Job job;
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_changed.wait(lock, [this] { return m_stopping || !m_queue.empty(); });
            // Stopping is tested before the queue, so it wins even when jobs remain.
            if (m_stopping) return;
            job = std::move(m_queue.front());
            m_queue.pop_front();
            // Set in the same locked section as the pop; otherwise pending() could report zero
            // with a job in hand.
            m_busy = true;
        }
        std::string reply;
        std::string first;
        // A failed transfer or an empty reply posts nothing, so a listener hears only of
        // successes.
        if (perform(job, reply) && replyValue(reply, first)) {
            auto value = eng::StringBox::create(first);
            const std::string name = job.name;
            // Queued before the busy flag is cleared: once waitIdle returns true the notification
            // has been handed over, though it may not have been delivered yet. The name is
            // captured by copy because the job ends with this turn of the loop.
            eng::MainQueue::instance().post(
                [name, value] { eng::NotificationCenter::instance().post(name, value); });
        }
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_busy = false;
        }
        m_changed.notify_all();
    }
}

bool uploadFile::replyValue(const std::string& reply, std::string& value) {
    if (reply.empty()) return false;
    std::vector<std::string> fields;
    PublicClass::split(reply, "*", fields);
    // A reply of "a*b*c" yields "a".
    value = fields.empty() ? std::string() : fields.front();
    return true;
}

size_t uploadFile::write_data(void* data, size_t size, size_t count, void* userdata) {
    return eng::net::LimitedBody::write(data, size, count, userdata);
}

bool uploadFile::perform(const Job& job, std::string& reply) {
    // The same rule as every other exchange: https, or plain http on loopback.
    const std::string refusal = eng::net::refusalFor(job.url);
    if (!refusal.empty()) {
        eng::log::debug("upload refused: %s", refusal.c_str());
        return false;
    }
    CURL* curl = curl_easy_init();
    if (!curl) return false;
    curl_mime* form = curl_mime_init(curl);
    curl_mimepart* part = form ? curl_mime_addpart(form) : nullptr;
    // The chain stops at the first failure, so a null part is never used.
    bool ok = part && curl_mime_name(part, "name") == CURLE_OK &&
              curl_mime_filedata(part, job.path.c_str()) == CURLE_OK &&
              curl_mime_type(part, "Image/png") == CURLE_OK;
    if (!ok) {
        eng::log::write("upload: the file cannot be read");
    } else {
        // Zeroed so that an empty first character later shows that libcurl left no text of its
        // own.
        char error[CURL_ERROR_SIZE] = {0};
        // A header name without a value removes that header, so libcurl does not wait for a "100
        // Continue" before sending the body.
        curl_slist* headers = curl_slist_append(nullptr, "Expect:");
        curl_easy_setopt(curl, CURLOPT_URL, job.url.c_str());
        curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
        // A redirect target would not have passed the address check above; a 302 is returned as it
        // is and fails the status test below.
        curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
        curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
        // Keeps libcurl from using signals for timeouts, which matters on a worker thread.
        curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
        // The asterisk bypasses any proxy, which could not reach this machine's loopback address.
        if (eng::net::urlIsLoopback(job.url)) curl_easy_setopt(curl, CURLOPT_NOPROXY, "*");
        curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
        curl_easy_setopt(curl, CURLOPT_MIMEPOST, form);
        curl_easy_setopt(curl, CURLOPT_TIMEOUT, kTimeoutSeconds);
        const std::string caFile = eng::Config::instance().get(HttpConnect::kCaFileKey);
        if (!caFile.empty()) curl_easy_setopt(curl, CURLOPT_CAINFO, caFile.c_str());
        eng::net::LimitedBody body(
            static_cast<size_t>(eng::Config::instance().getPositive(HttpConnect::kMaxReplyKey, HttpConnect::kMaxReplyBytes)));
        body.attachTo(curl);
        // Set after attachTo, so write_data is the callback in force.
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, write_data);
        curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, error);
        const CURLcode result = curl_easy_perform(curl);
        reply = std::move(body.data);
        long status = 0;
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
        eng::log::debug("upload: response code: %ld", status);
        // Both tests are needed: libcurl reports an HTTP error page, such as a 404, as a
        // successful transfer.
        ok = result == CURLE_OK && status >= 200 && status <= 299;
        if (body.cut(result)) {
            eng::log::debug("upload failed: %s", eng::net::kReplyTooLarge);
            // Drops the partial text of a reply that went over the limit.
            reply.clear();
        } else if (result != CURLE_OK) {
            eng::log::debug("upload failed: %s", error[0] ? error : curl_easy_strerror(result));
        }
        // libcurl does not copy the header list, so it must live until the transfer is over.
        curl_slist_free_all(headers);
    }
    // Reached on the failure path too; a null form is accepted.
    curl_mime_free(form);
    curl_easy_cleanup(curl);
    return ok;
}
