#pragma once
// The delivery-time picker ("送货时间"): one row per entry of the checkout's
// list (a label and a value joined by '|', shown whole). A pick or the back
// button pops it and posts "ChangeCallBack" with the current entry (the one
// it was opened with, unless a row was tapped). It sends no request.
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/Node.h"

class ChangeSendTime : public eng::Layer {
public:
    static constexpr int kBackgroundTag = 100;
    static constexpr int kMenuTag = 102;
    static constexpr int kRowHeight = 90;
    static constexpr int kRowStep = 100;

    static std::shared_ptr<eng::Scene> scene(const std::string& current, const std::string& list);
    static std::shared_ptr<ChangeSendTime> create(const std::string& current, const std::string& list);
    using eng::Layer::init;
    virtual bool init(const std::string& current, const std::string& list);

    void LoadInfoCallBack(const std::string& list);
    void CreateTopInfo();
    void ClickOneType(eng::Node* sender);
    void menuCloseCallback(eng::Node* sender);

    const std::string& current() const { return m_current; }
    const std::vector<std::string>& entries() const { return m_entries; }

private:
    int m_rowTop = 0;
    std::string m_current;
    std::vector<std::string> m_entries;
    eng::Size m_winSize;
    eng::Color4 m_white{255, 255, 255, 255};
    bool m_closed = false;
};
