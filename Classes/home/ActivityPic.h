#pragma once
// The activity picture page "活动": one promotion picture stretched over the
// window, in a scroll view under a top bar with a back button. The picture
// comes from the picture cache, else it is downloaded (and not saved). The
// page sends no service request and gives nothing back to its opener.
#include <memory>
#include <string>

#include "engine/net/HttpClient.h"
#include "engine/render/Texture.h"
#include "engine/scene/Node.h"
#include "engine/ui/ScrollView.h"
#include "shell/AppStyle.h"

class ActivityPic : public eng::Layer, public eng::ScrollViewDelegate {
public:
    static constexpr int kBackgroundTag = 100;
    static constexpr int kTopBarTag = 11;
    static constexpr int kTitleNodeTag = 1;
    static constexpr int kTitleTag = 1;
    static constexpr int kScrollViewTag = 20;
    // The download's request tag.
    static constexpr int kPictureTag = 11;
    static constexpr int kTopBarHeightValue = style::kTopBarHeight;

    // `path` is the picture's path below the service base URL.
    static std::shared_ptr<eng::Scene> scene(const std::string& path);
    static std::shared_ptr<ActivityPic> create(const std::string& path);
    bool init() override { return init(std::string()); }
    bool init(const std::string& path);

    // The title "活动" and the back button, on a node of no size at (0, 0).
    eng::NodePtr CreateTopInfo();
    // Builds the scroll view and shows (or asks for) the picture.
    void LoadInfoCallBack(const std::string& path);
    void onHttpRequestCompleted(eng::HttpClient* client, const eng::HttpResponsePtr& response);
    // The back button: pops the page.
    void menuCloseCallback(eng::Node* sender);

    // The container of the scroll view (the picture's parent), or nullptr.
    eng::Node* pictureContainer() const;

private:
    // Puts the picture stretched over W x H into the container; false
    // without one.
    bool placePicture(const eng::TexturePtr& picture);

    int m_topBarHeight = 0;
    eng::Size m_winSize;
};
