#pragma once
// The checkout ("结算中心"): the lines of the order about to be placed under
// their merchant, the delivery address from User, the delivery time, the two
// pay options and the amounts the service computed, all read from the
// hand-over text it is opened with (the cart's checkout start, the order
// list's pay-again). The settle bar submits the order (type 18) and pays
// through the Java side; the checkout then closes and posts "AfterJiesuan"
// ("1" after a payment with status 200, "0" otherwise).
//
//   eng::NotificationCenter::instance().observe(this, "AfterJiesuan", ...);
//   eng::Stage::instance().pushScene(JiesuanCenter::scene(reply));
#include <memory>
#include <string>
#include <vector>

#include "engine/net/HttpClient.h"
#include "engine/scene/Label.h"
#include "engine/scene/MenuItem.h"
#include "engine/scene/Node.h"
#include "engine/ui/ScrollView.h"

class JiesuanCenter : public eng::Layer, public eng::ScrollViewDelegate {
public:
    static constexpr int kListTag = 20;
    static constexpr int kAddressTag = 101;     // the address row's menu and item
    static constexpr int kNameTag = 11;         // labels on the address row
    static constexpr int kPhoneTag = 12;
    static constexpr int kAddressTextTag = 13;
    static constexpr int kOptionsTag = 201;     // the options block
    static constexpr int kTimeLabelTag = 11;    // on the options block
    static constexpr int kOptionsMenuTag = 1;
    static constexpr int kTimeButtonTag = 10;   // in the options menu
    static constexpr int kAlipayTag = 11;
    static constexpr int kWechatTag = 12;
    static constexpr int kMarkTag = 11;         // on each pay option
    static constexpr int kSettleMenuTag = 2;
    static constexpr int kRowHeight = 119;
    static constexpr int kHeaderHeight = 59;
    // Distances (metres) beyond this ask whether to change the address.
    static constexpr double kMaxDistance = 5000;
    static constexpr const char* kNoAddressText = "请点击填写地址";

    // The hand-over text, split: sections by "├2┤", item lines by "├1┤",
    // item fields by "├0┤", shop fields by '|', delivery times by '*'.
    struct HandOver {
        std::vector<std::vector<std::string>> items;
        std::vector<std::string> shop;
        std::string timeList;  // the third section as it stands
    };
    static HandOver Parse(const std::string& text);
    // The item list's content height: 121 per line, 59 per merchant change.
    static int ItemListHeight(const HandOver& handOver);
    // The bottom stack: settle bar and options (428), 110 per optional row.
    static int BottomStackHeight(const HandOver& handOver);
    static bool HasRedEnvelope(const HandOver& handOver);
    static bool HasFullReduction(const HandOver& handOver);
    // Bodies of the distance check (type 12) and the order submit (type 18).
    static std::string DistanceBody(const std::string& shopId);
    static std::string SubmitBody(const std::string& orderIds, const std::string& shopId,
                                  const std::string& sendTime, int payType);
    // The submit reply as an amount to pay: digits with at most one '.',
    // at least one fen and within 64 bits once in fen; false for anything
    // else. `fen` is llround(yuan x 100).
    static bool ReadAmount(const std::string& amount, long long& fen);
    // The payment call's parameter: amount, '@', order ids, '@', user id, "@1".
    static std::string PayParam(const std::string& amount, const std::string& orderIds);

    static std::shared_ptr<eng::Scene> scene(const std::string& handOver);
    static std::shared_ptr<JiesuanCenter> create(const std::string& handOver);
    using eng::Layer::init;
    virtual bool init(const std::string& handOver);
    ~JiesuanCenter() override;

    void CreateTopInfo();
    void doinit(const std::string& handOver);
    eng::NodePtr CreateOneItem(const std::vector<std::string>& item, int x, int y, int index);
    void onHttpRequestCompleted(eng::HttpClient* client, const eng::HttpResponsePtr& response);

    void ChangeAddress(eng::Node* sender);
    void ChangeSendTime(eng::Node* sender);
    void ChangeChargeType(eng::Node* sender);
    void DoNothing(eng::Node* sender);
    void ClickJiesuan(eng::Node* sender);
    void menuCloseCallback(eng::Node* sender);

    void julicallback(const std::string& reply);
    void ChangeCallBack(const std::string& entry);
    void AfterPopFromAddr(const std::string& unused);
    void ClickJiesuanCallBack(const std::string& reply);
    void PayCallBack(int status, int code, std::string text);

    // State tests and the runner read.
    int payType() const { return m_payType; }
    const std::string& sendTime() const { return m_sendTime; }
    const std::string& shopId() const { return m_shopId; }
    const std::string& orderIds() const { return m_orderIds; }
    bool submitting() const { return m_isSubmitting != 0; }
    eng::ScrollView* scrollView() const { return m_scrollView; }
    eng::Node* distanceDialog() const { return m_distanceDialog.get(); }

private:
    void sendDistanceCheck(const std::string& shopId);
    void buildAddressRow();
    void buildSettleBar(const HandOver& handOver);
    void buildOptions();
    int buildOptionalRows(const HandOver& handOver);
    void buildItemList(const HandOver& handOver, int bottom);
    void startPayment(const std::string& amount, long long fen);
    // Once: posts "AfterJiesuan" with the paid state, shows the payment's
    // message when there is one, and pops.
    void close(const char* payMessage = nullptr);

    int m_isSubmitting = 0;
    int m_topHeight = 0;
    int m_rowHeight = 170;
    eng::Size m_winSize;
    eng::Color4 m_white{255, 255, 255, 255};
    int m_payType = 1;
    int m_paid = 0;
    std::string m_timeList;
    std::string m_sendTime;
    std::string m_orderIds;
    std::string m_shopId;
    eng::ScrollView* m_scrollView = nullptr;
    eng::MenuItem* m_addressItem = nullptr;
    // One payment per checkout, one close, and the distance dialog shown.
    bool m_payStarted = false;
    bool m_closed = false;
    eng::NodePtr m_distanceDialog;
};
