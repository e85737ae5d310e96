#include "orders/PingJia.h"

#include "engine/notify/NotificationCenter.h"
#include "engine/platform/MessageBox.h"
#include "engine/scene/Label.h"
#include "engine/scene/Menu.h"
#include "engine/stage/Stage.h"
#include "orders/OrdersKit.h"
#include "shell/AppStyle.h"
#include "shell/HttpConnect.h"
#include "shell/PictureLoader.h"
#include "shell/PublicClass.h"
#include "shell/User.h"

namespace {

const eng::Color4 kBackground(242, 240, 234, 255);

constexpr float kPictureWidth = 205, kPictureHeight = 156;
constexpr float kPictureX = 25, kPictureY = 663;

void say(const std::string& text) { eng::msgbox::show(text, ""); }

// A picture item with a second picture centred on it as child `tag`.
std::shared_ptr<eng::ImageItem> itemWithMark(const std::string& face, const std::string& mark, int markZ, int x,
                                             int y, eng::MenuItem::Handler handler) {
    auto item = PublicClass::CreMenuItemByImage(face, 0, 0.5f, x, y, std::move(handler), "");
    const eng::Size size = item->contentSize();
    // Without the mark picture the item is still returned and can be tapped; the tap handlers
    // check for the child before using it.
    if (auto sprite = PublicClass::CreSprite(mark, 0.5f, 0.5f, static_cast<int>(size.width / 2),
                                             static_cast<int>(size.height / 2))) {
        // Hidden because nothing is chosen at first. A tap later finds the mark by its tag and
        // only switches its visibility.
        sprite->setVisible(false);
        item->addChild(sprite, markZ, PingJia::kMarkTag);
    }
    return item;
}

// With anchor and position at zero, the coordinates given to the items count directly in the
// parent's space.
std::shared_ptr<eng::Menu> menuAtOrigin() {
    auto menu = eng::Menu::create();
    menu->setAnchor(0, 0);
    menu->setPosition(0, 0);
    return menu;
}

}  // namespace

std::shared_ptr<eng::Scene> PingJia::scene(const std::string& orderId) {
    auto s = eng::Scene::create();
    if (auto layer = create(orderId)) s->addChild(layer);
    return s;
}

std::shared_ptr<PingJia> PingJia::create(const std::string& orderId) { return eng::makeInit<PingJia>(orderId); }

PingJia::PingJia() : m_words(Words()), m_barColour(255, 255, 255, 255) {}

// The observers capture a raw this, so one still waiting for a reply must be removed before the
// object is gone.
PingJia::~PingJia() { eng::NotificationCenter::instance().removeAll(this); }

const std::vector<std::string>& PingJia::Words() {
    static const std::vector<std::string> words = {"菜量足",   "菜量一般", "菜品新鲜", "菜品一般", "烹饪简单",
                                                   "配料齐全", "配料较少", "强烈推荐", "闪电送达", "超准时",
                                                   "蜗牛速度", "有待改善", "高大上",   "包装一般", "性价比高"};
    return words;
}

std::string PingJia::Keywords(const std::vector<int>& selected) {
    std::string keywords;
    const auto& words = Words();
    // Flag i belongs to word i, and the loop stops at the shorter list. Flags 1, 0, 1 give
    // "菜量足|菜品新鲜"; an empty list, or one of zeros, gives an empty string.
    for (size_t i = 0; i < selected.size() && i < words.size(); ++i) {
        if (!selected[i]) continue;
        if (!keywords.empty()) keywords += "|";
        keywords += words[i];
    }
    return keywords;
}

// Shares the width left over between the three gaps of a four-column row: 60 is twice the 30 at
// which the first column starts, and 580 is four times 145. At a width of 750, 110 / 3 is 36 in
// whole numbers, so the step is 181 and the columns start at 30, 211, 392 and 573.
int PingJia::WordStep(int windowWidth) { return (windowWidth - 60 - 580) / 3 + 145; }

std::string PingJia::LoadBody(const std::string& orderId) {
    std::string body = "type=7";
    PublicClass::AppendField(body, "userid", User::getInstance()->userid);
    PublicClass::AppendField(body, "thisrand", User::getInstance()->thisrand);
    PublicClass::AppendField(body, "OrderID", orderId);
    return body;
}

std::string PingJia::SubmitBody(const std::string& shopId, const std::string& text, int score,
                                const std::string& orderId, const std::string& keywords, int anonymous) {
    std::string body = "type=10";
    PublicClass::AppendField(body, "userid", User::getInstance()->userid);
    PublicClass::AppendField(body, "thisrand", User::getInstance()->thisrand);
    PublicClass::AppendField(body, "ShopID", shopId);
    PublicClass::AppendField(body, "Words", text);
    PublicClass::AppendField(body, "PingFen", PublicClass::IntToString(score));
    PublicClass::AppendField(body, "OrderID", orderId);
    PublicClass::AppendField(body, "keywords", keywords);
    PublicClass::AppendField(body, "niming", PublicClass::IntToString(anonymous));
    return body;
}

// ---- Building the view -----------------------------------------------------------

bool PingJia::init(const std::string& orderId) {
    if (!eng::Layer::init()) return false;
    m_orderId = orderId;
    m_winSize = eng::Stage::instance().winSize();
    const int W = static_cast<int>(m_winSize.width), H = static_cast<int>(m_winSize.height);

    addChild(PublicClass::CreLayerColor(kBackground, W, H, 0, 0), 1, kBackgroundTag);

    // Counts how far down from the window's top the layout has come: 116 after the bar, where the
    // form's top edge goes, then 964 after the form, from which buildInputs places the submit
    // button.
    m_topHeight = kTopBarHeight;
    addChild(CreateTopInfo(), 1, kTopBarTag);

    // The reply handlers and taps use m_formPicture without a null check, so it has to be in place
    // before the load request goes out.
    m_formPicture = PublicClass::CreSpriteOrEmpty("res/pingjia/pingjiabg.png", 0, 1, 0, static_cast<float>(H - m_topHeight));
    addChild(m_formPicture, 2, kFormTag);
    m_topHeight += kFormHeight;

    // Registered before the request is sent, so that the reply cannot be posted while nobody
    // observes it.
    observe("LoadInfoCallBack", &PingJia::LoadInfoCallBack);
    HttpConnect::sharedHttpConnectUtil()->httpconnect(1, kScript, LoadBody(m_orderId), "LoadInfoCallBack", this);

    // The device back key is ignored.
    auto keys = eng::KeyListener::create();
    keys->released = [](eng::Key) {};
    addKeyListener(keys);
    return true;
}

eng::NodePtr PingJia::CreateTopInfo() {
    return OrdersKit::CreateTopBar("评价", &PingJia::menuCloseCallback, this);
}

// Null until buildInputs has run. The pointer is borrowed; the form goes on owning the box.
eng::EditBox* PingJia::textBox() const {
    return dynamic_cast<eng::EditBox*>(m_formPicture->childByTag(kTextBoxTag).get());
}

void PingJia::observe(const std::string& name, void (PingJia::*handler)(const std::string&)) {
    eng::NotificationCenter::instance().observe(this, name, [this, handler](const eng::ObjectPtr& value) {
        // Replies that arrive after the form has begun to close are dropped, so they neither build
        // inputs nor show a message on a screen that is leaving.
        if (!m_closing) (this->*handler)(eng::textOf(value));
    });
}

// ---- The load reply --------------------------------------------------------------------

void PingJia::LoadInfoCallBack(const std::string& reply) {
    // Stops a later post under the same name from building the inputs a second time.
    eng::NotificationCenter::instance().remove(this, "LoadInfoCallBack");
    std::vector<std::string> f;
    PublicClass::split(reply, "|", f);
    m_shopId = PublicClass::Field(f, 0);
    m_picPath = PublicClass::Field(f, 1);

    bool download = false;
    // An empty path takes neither branch, which leaves the picture's place on the form empty.
    if (auto picture = OrdersKit::CachedPicture(m_picPath, kPictureWidth, kPictureHeight, download)) {
        placePicture(picture);
    } else if (download) {
        PublicClass::GetPicByHttp(m_picPath, kPictureTag, &PingJia::onHttpRequestCompleted, this);
    }
    // The inputs do not wait for a download; the picture is put in by itself when it comes.
    buildInputs(PublicClass::Field(f, 2));
}

void PingJia::buildInputs(const std::string& title) {
    const int W = static_cast<int>(m_winSize.width), H = static_cast<int>(m_winSize.height);
    eng::Node* form = m_formPicture.get();

    form->addChild(PublicClass::CreLabelTTF(title, 36, style::kTextDark, 0, 0.5f, 251, 795));

    auto stars = menuAtOrigin();
    for (int i = 0; i < 5; ++i) {
        stars->addItem(itemWithMark("res/pingjia/v2.png", "res/pingjia/v.png", 1, 254 + 66 * i, 700,
                                    PublicClass::BindTap(&PingJia::ClickScore, this)),
                       1, kItemTagBase + i);
    }
    form->addChild(stars, 1, kStarMenuTag);
    form->addChild(PublicClass::CreLabelTTF("0分", 30, style::kPriceRed, 0, 0.5f, 590, 700), 1, kScoreLabelTag);

    auto words = menuAtOrigin();
    const int step = WordStep(W);
    for (size_t i = 0; i < m_words.size(); ++i) {
        const int n = static_cast<int>(i);
        auto word = itemWithMark("res/pingjia/labelbg2.png", "res/pingjia/labelbg.png", 2, 30 + (n % 4) * step,
                                 580 - (n / 4) * 77, PublicClass::BindTap(&PingJia::ClickLabel, this));
        const eng::Size size = word->contentSize();
        word->addChild(PublicClass::CreLabelTTF(m_words[i], 28, style::kTextGrey, 0.5f, 0.5f,
                                                static_cast<int>(size.width / 2), static_cast<int>(size.height / 2)),
                       3, kWordTextTag);
        words->addItem(word, 1, kItemTagBase + n);
        m_selected.push_back(0);
    }
    m_wordMenu = words;
    form->addChild(words, 1, kWordMenuTag);

    auto box = PublicClass::CreEditbox(685, 60, nullptr, 30, 225, style::kTextDark, style::kTextGrey, kMaxTextLength,
                                       32, 32, "", "点击输入评价", eng::InputFlag::Sensitive, eng::ReturnType::Done,
                                       this, eng::InputMode::SingleLine);
    form->addChild(box, 1, kTextBoxTag);

    auto anonymous = PublicClass::CreMenuItemByImage("res/pingjia/niming.png", 0, 0, 0, 0,
                                                     &PingJia::ClickNiming, this, "");
    anonymous->addChild(PublicClass::CreLabelTTF("匿名评价", 26, style::kTextDark, 0, 0.5f, 88, 30));
    auto switchMenu = menuAtOrigin();
    switchMenu->addItem(anonymous, 0, kSwitchTag);
    form->addChild(switchMenu, 1, kSwitchMenuTag);

    auto submit = PublicClass::CreMenuItemByImageWithFontSize("res/login/denglubg.png", 0.5f, 1, W / 2,
                                                              H - m_topHeight - 20, &PingJia::ClickApply, this, 33,
                                                              "提交评价");
    auto submitMenu = menuAtOrigin();
    submitMenu->addItem(submit);
    addChild(submitMenu, 1, kSubmitMenuTag);
}

void PingJia::placePicture(const eng::SpritePtr& picture) {
    picture->setPosition(kPictureX, kPictureY);
    // Clearing the tag first keeps at most one picture on the form, whether it comes from the
    // cache or a download.
    m_formPicture->removeChildByTag(kPictureTag);
    m_formPicture->addChild(picture, 1, kPictureTag);
}

void PingJia::onHttpRequestCompleted(eng::HttpClient*, const eng::HttpResponsePtr& response) {
    if (!response || !response->succeeded() || !response->request()) return;
    if (PublicClass::ToInt(response->request()->tag()) != kPictureTag) return;
    PictureLoader::whenDecoded(response, m_picPath, PictureLoader::kSave, this, nullptr,
                               [this](const eng::TexturePtr& texture) {
                                   if (auto picture = PictureLoader::stretched(texture, kPictureWidth, kPictureHeight))
                                       placePicture(picture);
                               });
}

// ---- Taps ----------------------------------------------------------------------------------

void PingJia::ClickScore(eng::Node* sender) {
    const int t = sender->tag();
    // Tags 10 to 14 become scores 1 to 5.
    m_score = t - 9;
    if (auto stars = m_formPicture->childByTag(kStarMenuTag)) {
        for (const auto& star : stars->children()) {
            // Sets every star and not just the tapped one, so a lower score also empties stars
            // filled before: a tap on tag 12 fills 10 to 12 and hides the marks of 13 and 14.
            if (auto filled = star->childByTag(kMarkTag)) filled->setVisible(star->tag() <= t);
        }
    }
    if (auto label = m_formPicture->childByTagAs<eng::Label>(kScoreLabelTag))
        label->setText(PublicClass::IntToString(m_score) + "分");
}

void PingJia::ClickLabel(eng::Node* sender) {
    const int i = sender->tag() - kItemTagBase;
    if (i < 0 || static_cast<size_t>(i) >= m_selected.size()) return;
    const bool select = m_selected[static_cast<size_t>(i)] == 0;
    m_selected[static_cast<size_t>(i)] = select ? 1 : 0;
    if (auto mark = sender->childByTag(kMarkTag)) mark->setVisible(select);
    if (auto word = sender->childByTagAs<eng::Label>(kWordTextTag))
        word->setColor(select ? style::kPriceRed : style::kTextGrey);
}

// Unlike the stars and words, the check is created and removed with each switch. The flag is set
// even if the check picture cannot be made, and the flag is what the submit sends.
void PingJia::ClickNiming(eng::Node* sender) {
    if (m_niming == 1) {
        sender->removeChildByTag(kCheckTag);
        m_niming = 0;
        return;
    }
    m_niming = 1;
    if (auto check = PublicClass::CreSprite("res/pingjia/niming_1.png", 0, 0.5f, 40, 30))
        sender->addChild(check, 1, kCheckTag);
}

void PingJia::ClickApply(eng::Node*) {
    if (m_submitting || m_closing) return;
    if (m_score == -1) {
        say("请点击评分");
        return;
    }
    eng::EditBox* box = textBox();
    const std::string text = box ? box->text() : std::string();
    if (PublicClass::IsHaveWrong(text)) {
        say(kRefusedText);
        return;
    }
    observe("applayCallBack", &PingJia::applayCallBack);
    m_submitting = true;
    HttpConnect::sharedHttpConnectUtil()->httpconnect(
        1, kScript, SubmitBody(m_shopId, text, m_score, m_orderId, Keywords(m_selected), m_niming), "applayCallBack",
        this, [this] { m_submitting = false; });
}

void PingJia::applayCallBack(const std::string& reply) {
    eng::NotificationCenter::instance().remove(this, "applayCallBack");
    m_submitting = false;
    if (PublicClass::ToInt(reply) < 1) {
        say("提交失败，请检查填写内容后重试。");
        return;
    }
    say("评价提交成功");
    m_submitted = 1;
    menuCloseCallback(nullptr);
}

void PingJia::menuCloseCallback(eng::Node*) {
    if (m_closing) return;
    m_closing = true;
    eng::Stage::instance().closeScene(eng::Node::scene());
    eng::NotificationCenter::instance().post("AfterPingjia",
                                             eng::StringBox::create(PublicClass::IntToString(m_submitted)));
}
