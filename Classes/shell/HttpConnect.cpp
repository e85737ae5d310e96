#include "shell/HttpConnect.h"

#include <cstdlib>
#include <memory>
#include <utility>

#include "engine/core/Log.h"
#include "engine/net/UrlPolicy.h"
#include "engine/notify/NotificationCenter.h"
#include "engine/platform/Config.h"
#include "engine/platform/MessageBox.h"
#include "engine/stage/Stage.h"

// Both start with the shipped value, so a read before loadSettings still finds a base URL.
std::string dataIP = HttpConnect::kDefaultServiceUrl;
std::string ServerIP = HttpConnect::kDefaultServiceUrl;

namespace {

// The requesting screen, carried with the request without keeping it alive.
class RequestingScreen : public eng::Object {
public:
    RequestingScreen(eng::WeakObject screen, HttpConnect::FailureCallback onFailure)
        : screen(std::move(screen)), onFailure(std::move(onFailure)) {}
    // Weak because a request can outlive its screen; a strong pointer would keep a closed screen
    // in memory until the reply came.
    eng::WeakObject screen;
    HttpConnect::FailureCallback onFailure;
};

// The setting can only shorten the limit: "2.5" gives 2.5 seconds, while "10", "0", "abc" and "3s"
// all give 5. The check on end rejects text left over after the number.
double requestTimeout() {
    const std::string value = eng::Config::instance().get(HttpConnect::kTimeoutKey);
    if (value.empty()) return HttpConnect::kRequestTimeout;
    char* end = nullptr;
    const double seconds = std::strtod(value.c_str(), &end);
    return (end && *end == '\0' && seconds > 0 && seconds <= HttpConnect::kRequestTimeout) ? seconds
                                                                                         : HttpConnect::kRequestTimeout;
}

// Runs for a failed request of any screen, so each step of the search may find nothing and then
// ends quietly.
void hideHomeSpinner() {
    eng::Scene* running = eng::Stage::instance().runningScene();
    if (!running) return;
    eng::NodePtr home = running->childByTag(HttpConnect::kHomeLayerTag);
    if (!home) return;
    if (eng::NodePtr spinner = home->childByTag(HttpConnect::kHomeSpinnerTag)) spinner->setVisible(false);
}

}  // namespace

HttpConnect* HttpConnect::sharedHttpConnectUtil() {
    // The initialiser runs once, and the settings are read before a caller gets the pointer.
    // loadSettings must not call sharedHttpConnectUtil, as that would re-enter this
    // initialisation.
    static HttpConnect* sender = [] {
        static HttpConnect instance;
        loadSettings();
        return &instance;
    }();
    return sender;
}

void HttpConnect::loadSettings() {
    std::string url = eng::Config::instance().get(kServiceUrlKey, kDefaultServiceUrl);
    // An empty value must be replaced first, because back() on an empty string is undefined.
    if (url.empty()) url = kDefaultServiceUrl;
    if (url.back() != '/') url.push_back('/');
    // The client refuses such a URL on every request; say why once here.
    const std::string refusal = eng::net::refusalFor(url);
    if (!refusal.empty()) eng::log::write("service url refused: " + refusal);
    dataIP = url;
    ServerIP = url;
    eng::HttpClient::instance().setCaFile(eng::Config::instance().get(kCaFileKey));
}

void HttpConnect::httpconnect(int flag, const std::string& script, const std::string& body, const std::string& tag,
                              eng::Object* screen, FailureCallback onFailure) {
    auto request = makeRequest(flag, script, body, tag, screen, std::move(onFailure));
    eng::HttpClient& client = eng::HttpClient::instance();
    client.setTimeout(requestTimeout());
    client.send(request);
    // The URL only, without credentials: bodies carry passwords and the
    // sign-in value.
    eng::log::debug("http: POST %s", eng::net::urlForLog(request->url()).c_str());
}

eng::HttpRequestPtr HttpConnect::makeRequest(int flag, const std::string& script, const std::string& body,
                                             const std::string& tag, eng::Object* screen,
                                             FailureCallback onFailure) {
    auto request = eng::HttpRequest::create(eng::HttpMethod::Post, (flag != 0 ? dataIP : ServerIP) + script);
    request->setBody(body);
    request->setTag(tag);
    request->setMaxReplyBytes(static_cast<size_t>(eng::Config::instance().getPositive(kMaxReplyKey, kMaxReplyBytes)));
    request->setUserData(std::make_shared<RequestingScreen>(eng::weakOf(screen), std::move(onFailure)));
    // No target: a failure is reported even when the screen is gone.
    request->setHandler([this](eng::HttpClient* client, const eng::HttpResponsePtr& response) {
        onconnectback(client, response);
    });
    return request;
}

void HttpConnect::onconnectback(eng::HttpClient* client, const eng::HttpResponsePtr& response) {
    (void)client;
    if (!response) return;
    const eng::HttpRequestPtr& request = response->request();
    // Without a request the tag stays empty and no screen is found below, so nothing is posted.
    const std::string tag = request ? request->tag() : std::string();
    if (!tag.empty()) eng::log::debug("请求标签 %s", tag.c_str());

    // The alert and the spinner do not depend on the screen; only the callback needs it alive.
    if (!response->succeeded()) {
        eng::log::debug("状态码 %ld", response->statusCode());
        eng::log::debug("请求未成功，错误码: %s", response->errorText().c_str());
        eng::msgbox::show(kFailureText, kFailureTitle);
        hideHomeSpinner();
        auto failed = request ? std::dynamic_pointer_cast<RequestingScreen>(request->userData()) : nullptr;
        if (failed && failed->onFailure) {
            // Kept alive for the call: the callback may close its own screen.
            if (eng::ObjectPtr screen = failed->screen.lock()) failed->onFailure();
        }
        return;
    }

    auto target = request ? std::dynamic_pointer_cast<RequestingScreen>(request->userData()) : nullptr;
    if (!target) return;
    // The lock holds the screen until the function returns, so the handler may close it while the
    // notification is being delivered.
    eng::ObjectPtr screen = target->screen.lock();
    if (!screen) return;  // the screen is gone: the reply is dropped
    // Only the requesting screen's observer of the name, even where other
    // screens observe it too. The reply is never logged.
    eng::NotificationCenter::instance().postTo(screen.get(), tag, eng::StringBox::create(response->data()));
}
