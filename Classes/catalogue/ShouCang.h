#pragma once
// The signed-in user's favourite merchants, page by page, as merchant cards
// under a top bar with the title and the back button. A card opens the
// merchant's page; the list is built once per visit and never reloads.
#include <memory>
#include <string>

#include "engine/core/Geometry.h"
#include "engine/net/HttpClient.h"
#include "engine/scene/Node.h"
#include "engine/ui/ScrollView.h"
#include "shell/AppStyle.h"
#include "shell/MerchantColumn.h"

class ShouCang : public eng::Layer, public eng::ScrollViewDelegate {
public:
    static constexpr int kBackgroundTag = 100;
    static constexpr int kTopBarTag = 11;
    static constexpr int kTopBarHeight = style::kTopBarHeight;
    static constexpr const char* kEmptyText = "暂无收藏";

    ~ShouCang() override;
    static std::shared_ptr<eng::Scene> scene();
    static std::shared_ptr<ShouCang> create();
    bool init() override;

    // The top bar: title and back button.
    eng::NodePtr CreateTopInfo();

    void LoadInfoCallBack(const eng::ObjectPtr& reply);
    void ClickCheckMore(eng::Node* sender);
    void CheckMoreCallBack(const eng::ObjectPtr& reply);
    void ClickOneShangjia(eng::Node* sender);
    void onHttpRequestCompleted(eng::HttpClient* client, const eng::HttpResponsePtr& response);
    void menuCloseCallback(eng::Node* sender);

    void onScroll(eng::ScrollView* view) override;
    void onZoom(eng::ScrollView* view) override;

    // The request of page `page`.
    static std::string pageBody(int page);
    const MerchantColumn& list() const { return m_list; }

private:
    int m_topHeight = 0;
    eng::Size m_winSize;
    // The column with its state (page index, joined replies, drag flag, view).
    MerchantColumn m_list;
};
