#pragma once
// The review form "评价" for one received order: a score of one to five
// stars, any of fifteen fixed words, a text of up to 150 characters and an
// anonymous switch. It first loads the order's shop id, picture and title
// (type 7 on "APP_ZEL.aspx") and builds its inputs only when that answers;
// the submit sends type 10. Closing (the back button, or a submit the
// service accepted) pops the form and posts "AfterPingjia" with "1" after an
// accepted review, else "0".
//
// The load reply: '|'-fields [0] shop id, [1] picture path, [2] title.
#include <memory>
#include <string>
#include <vector>

#include "engine/net/HttpClient.h"
#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/EditBox.h"
#include "shell/AppStyle.h"

class PingJia : public eng::Layer, public eng::EditBoxDelegate {
public:
    // Children of the screen.
    static constexpr int kBackgroundTag = 100;
    static constexpr int kTopBarTag = 11;
    static constexpr int kFormTag = 12;
    static constexpr int kSubmitMenuTag = 13;
    // Children of the form picture.
    static constexpr int kStarMenuTag = 20;
    static constexpr int kWordMenuTag = 21;
    static constexpr int kSwitchMenuTag = 22;
    static constexpr int kScoreLabelTag = 88;
    static constexpr int kTextBoxTag = 91;
    static constexpr int kPictureTag = 9999;
    // Stars and words are tagged 10 + index in their menus; a star's filled
    // picture and a word's selection mark are their child 11, a word's text
    // its child 12; the switch's check is its child 99.
    static constexpr int kItemTagBase = 10;
    static constexpr int kMarkTag = 11;
    static constexpr int kWordTextTag = 12;
    static constexpr int kCheckTag = 99;
    static constexpr int kSwitchTag = 1;

    static constexpr int kTopBarHeight = style::kTopBarHeight;
    static constexpr int kFormHeight = 848;
    static constexpr int kMaxTextLength = 150;

    static constexpr const char* kScript = "APP_ZEL.aspx";
    // Shown when the text holds a separator or form character.
    static constexpr const char* kRefusedText = "评价内容不能包含 * | # @ & ^ ? = 这些字符";

    static std::shared_ptr<eng::Scene> scene(const std::string& orderId);
    static std::shared_ptr<PingJia> create(const std::string& orderId);

    PingJia();
    ~PingJia() override;
    using eng::Layer::init;
    virtual bool init(const std::string& orderId);

    // The fifteen words, in the order they are shown and sent.
    static const std::vector<std::string>& Words();
    // The selected words in list order joined by '|'.
    static std::string Keywords(const std::vector<int>& selected);
    // The column step of the word buttons on a window of this width.
    static int WordStep(int windowWidth);

    static std::string LoadBody(const std::string& orderId);
    static std::string SubmitBody(const std::string& shopId, const std::string& text, int score,
                                  const std::string& orderId, const std::string& keywords, int anonymous);

    // The white top bar with the title and the back button.
    eng::NodePtr CreateTopInfo();
    void LoadInfoCallBack(const std::string& reply);
    void onHttpRequestCompleted(eng::HttpClient* client, const eng::HttpResponsePtr& response);
    void ClickScore(eng::Node* sender);
    void ClickLabel(eng::Node* sender);
    void ClickNiming(eng::Node* sender);
    void ClickApply(eng::Node* sender);
    void applayCallBack(const std::string& reply);
    void menuCloseCallback(eng::Node* sender);

    // ---- State, for tests ------------------------------------------------------

    int score() const { return m_score; }
    int anonymous() const { return m_niming; }
    const std::vector<int>& selected() const { return m_selected; }
    const std::string& shopId() const { return m_shopId; }
    eng::Node* form() const { return m_formPicture.get(); }
    // The text box, once the inputs are built.
    eng::EditBox* textBox() const;

private:
    void observe(const std::string& name, void (PingJia::*handler)(const std::string&));
    void buildInputs(const std::string& title);
    void placePicture(const eng::SpritePtr& picture);

    std::string m_orderId;
    std::string m_shopId;
    std::string m_picPath;
    int m_score = -1;
    int m_niming = 0;
    int m_submitted = 0;
    std::vector<std::string> m_words;
    std::vector<int> m_selected;
    eng::Size m_winSize;
    int m_topHeight = 0;
    eng::Color4 m_barColour;
    eng::NodePtr m_formPicture;
    eng::NodePtr m_wordMenu;
    // Set while the submit is out: its reply or failure clears it.
    bool m_submitting = false;
    // Set once the form closes: it closes and posts once.
    bool m_closing = false;
};
