#pragma once
// The launch page of every launch after the first: the launch picture (from
// the picture cache, else downloaded) over a plain background, a skip button
// and a 3-second timer. The skip button or the timer, whichever comes first,
// replaces the page with the home screen; the page is left once.
#include <memory>
#include <string>

#include "engine/net/HttpClient.h"
#include "engine/scene/Node.h"

class AddPic : public eng::Layer {
public:
    // The picture's path below the service base URL, and its request tag.
    static constexpr const char* kPicturePath = "Images/add/1_1.jpg";
    static constexpr int kPictureTag = 11;
    static constexpr float kShowSeconds = 3.0f;
    // Children: the background colour layer and the skip button's menu.
    static constexpr int kBackgroundTag = 100;
    static constexpr int kSkipMenuTag = 2;
    static constexpr int kPictureZ = 2;

    static std::shared_ptr<eng::Scene> scene();
    static std::shared_ptr<AddPic> create();
    bool init() override;

    // The one-shot timer's handler.
    void updateTime(float elapsed);
    // The skip button's handler.
    void menuCloseCallback(eng::Node* sender);
    // The downloaded launch picture (or the failure).
    void onHttpRequestCompleted(eng::HttpClient* client, const eng::HttpResponsePtr& response);

    // The picture cache's file for the launch picture.
    static std::string cacheFile();
    // The launch picture shown, or nullptr.
    eng::Node* picture() const;

private:
    // Shows decoded picture bytes stretched over the window; false when they
    // are no picture.
    bool showPicture(const std::string& bytes);
    void leave();

    eng::Size m_winSize;
    int m_timer = 0;
    bool m_leaving = false;
};
