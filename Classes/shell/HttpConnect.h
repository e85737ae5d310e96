#pragma once
// The one road of every service request: a form POST to the service base URL
// plus a script name, answered by a named notification to the screen that
// asked, or by the network alert.
//
// A screen sends a request like this:
//
//   eng::NotificationCenter::instance().observe(this, "LoadInfoCallBack",
//       [this](const eng::ObjectPtr& reply) { LoadInfoCallBack(reply); });
//   std::string body = "type=1002";
//   PublicClass::AppendField(body, "pos_x", nowpos_x);
//   HttpConnect::sharedHttpConnectUtil()->httpconnect(1, "fennory.aspx", body, "LoadInfoCallBack", this);
//
// and its handler removes the observer first, then reads eng::textOf(reply).
// A screen that must free a guard or a button when the request fails passes
// a failure callback as the last argument; it runs after the network alert,
// only while the screen is alive, and the reply's observer stays registered.
#include <functional>
#include <string>

#include "engine/core/Object.h"
#include "engine/net/HttpClient.h"
#include "shell/AppStyle.h"

// The service base URL, always ending with "/". Requests use dataIP (flag 1)
// or ServerIP (flag 0); both hold the same value.
extern std::string dataIP;
extern std::string ServerIP;

class HttpConnect : public eng::Object {
public:
    // The setting holding the service base URL, and its shipped value.
    static constexpr const char* kServiceUrlKey = "service-url";
    static constexpr const char* kDefaultServiceUrl = "https://service.fennory.app/";
    // Seconds a service request may take, counted from httpconnect: the wait
    // in the client's service queue and the whole exchange. Tests shorten it
    // with the "service-timeout" setting (seconds), read when sending.
    static constexpr double kRequestTimeout = 5.0;
    static constexpr const char* kTimeoutKey = "service-timeout";
    // The setting naming the PEM file of certificate authorities for https
    // (the phone's host app ships one); unset: the system's store.
    static constexpr const char* kCaFileKey = "ca-file";
    // The most bytes a service reply may have ("service-reply-max-bytes");
    // a longer one fails like any failed request.
    static constexpr size_t kMaxReplyBytes = 4u * 1024 * 1024;
    static constexpr const char* kMaxReplyKey = "service-reply-max-bytes";
    // The message box of a failed request.
    static constexpr const char* kFailureText = "您当前网络环境不给力哦";
    static constexpr const char* kFailureTitle = "提示";
    // The home screen's layer in its scene, and its loading spinner.
    static constexpr int kHomeLayerTag = style::kHomeScreenTag;
    static constexpr int kHomeSpinnerTag = style::kHomeSpinnerTag;

    // The process's sender. Its first use reads the settings (loadSettings).
    static HttpConnect* sharedHttpConnectUtil();

    // Sets dataIP and ServerIP from the "service-url" setting (the shipped
    // value when unset); a value not ending with "/" gets one. Hands the
    // "ca-file" setting to the HTTP client. Start-up calls
    // it after the settings are loaded; tests call it after changing them.
    static void loadSettings();

    // Sends one POST of `body` (already encoded, sent unchanged) to dataIP +
    // script (ServerIP + script for flag 0), with `tag` as the request tag
    // and the notification name of the reply. `screen` is held weakly: the
    // reply goes to its observer of `tag` alone, and is dropped when it is
    // gone or no longer observes the name. On a failure the network alert
    // shows, then `onFailure` runs if `screen` is still alive.
    using FailureCallback = std::function<void()>;
    void httpconnect(int flag, const std::string& script, const std::string& body, const std::string& tag,
                     eng::Object* screen, FailureCallback onFailure = nullptr);
    // The request httpconnect sends, not yet sent (its completion is
    // onconnectback); tests feed replies to onconnectback with it.
    eng::HttpRequestPtr makeRequest(int flag, const std::string& script, const std::string& body,
                                    const std::string& tag, eng::Object* screen, FailureCallback onFailure = nullptr);

    // The completion of every request of this sender (main thread).
    void onconnectback(eng::HttpClient* client, const eng::HttpResponsePtr& response);

    HttpConnect() = default;
};
