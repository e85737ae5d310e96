/*
 * Builds the search page from the stored history and turns a typed word into a history entry and a
 * results scene. init places the bar, then stacks the rows below it, with m_rowOffset as the
 * running distance from the window's top. CreateTopInfo fills m_typeButton and m_editBox, which
 * the tap handlers use, so it has to run before a tap can arrive. The rows are read in init alone:
 * a word searched later gets no row on this page.
 */
#include "catalogue/Search.h"

#include <algorithm>
#include <vector>

#include "catalogue/SearchBar.h"
#include "catalogue/SearchCaipin.h"
#include "engine/platform/Store.h"
#include "engine/scene/Menu.h"
#include "engine/scene/Sprite.h"
#include "engine/stage/Stage.h"
#include "shell/AppStyle.h"
#include "shell/PublicClass.h"

std::shared_ptr<eng::Scene> Search::scene(std::string text) {
    auto s = eng::Scene::create();
    if (auto layer = create(text)) s->addChild(layer);
    return s;
}

std::shared_ptr<Search> Search::create(const std::string& text) { return eng::makeInit<Search>(text); }

// Follows two tags down from the layer, so it works only once init has added the bar and its
// content. CreateTopInfo runs before that and uses its own pointer.
eng::Node* Search::topInfo() const { return childByTag(kTopBarTag)->childByTag(kTopInfoTag).get(); }

// ---- Building the view ----------------------------------------------------------

bool Search::init(const std::string& text) {
    if (!eng::Layer::init()) return false;
    m_keyword = text;
    m_rowOffset = 0;
    m_winSize = eng::Stage::instance().winSize();
    const int W = static_cast<int>(m_winSize.width), H = static_cast<int>(m_winSize.height);

    addChild(PublicClass::CreLayerColor(eng::Color4(242, 240, 234, 255), W, H, 0, 0), 1, kBackgroundTag);
    // Set before CreateTopInfo, which halves it to centre the back button vertically in the bar;
    // the rows then count on from the same value.
    m_rowOffset = SearchBar::kBarHeight;
    auto bar = PublicClass::CreLayerColor(m_topColor, W, SearchBar::kBarHeight, 0, H - SearchBar::kBarHeight);
    addChild(bar, 3, kTopBarTag);
    bar->addChild(CreateTopInfo(), 3, kTopInfoTag);

    std::vector<std::string> words;
    PublicClass::split(eng::Store::instance().getString(kHistoryKey), "|", words);
    auto menu = eng::Menu::create();
    menu->setAnchor(0, 0);
    menu->setPosition(0, 0);
    addChild(menu, 2, kHistoryMenuTag);
    for (const auto& word : words) {
        if (word.empty()) continue;
        // A step of 100 for a row 90 high leaves a gap of 10: the first row's top lies 10 below
        // the bar, the second's 110 below it.
        m_rowOffset += 100;
        auto row = PublicClass::CreMenuItemLayer(eng::Color4(255, 255, 255, 255), W, 90, 0, H - m_rowOffset, "",
                                                 &Search::ClickOneType, this);
        row->setUserObject(eng::StringBox::create(word));
        row->addChild(PublicClass::CreLabelTTF(word, 34, style::kTextDark, 0, 0.5f, 35, 45));
        menu->addItem(row);
    }
    return true;
}

eng::NodePtr Search::CreateTopInfo() {
    auto info = eng::Sprite::createEmpty();
    info->setAnchor(0, 0);
    info->setPosition(0, 0);
    auto back = PublicClass::CreMenuItemByImage("res/all/all_back.png", 0, 0.5f, 0, m_rowOffset / 2,
                                                &Search::menuCloseCallback, this, "");
    auto backMenu = eng::Menu::create({back});
    backMenu->setAnchor(0, 0);
    backMenu->setPosition(0, 0);
    info->addChild(backMenu, 1, kBackMenuTag);
    const SearchBar::Parts parts =
        SearchBar::build(info.get(), 126, m_kind, 3, "", "请输入" + SearchBar::kindName(m_kind),
                         PublicClass::BindTap(&Search::ChangeSearchLeibieCallBack, this),
                         PublicClass::BindTap(&Search::DoSearch, this), this);
    m_typeButton = parts.kindSwitch;
    m_editBox = parts.editBox;
    return info;
}

// ---- Taps -----------------------------------------------------------------------

void Search::ChangeSearchLeibieCallBack(eng::Node*) {
    if (SearchBar::isOpen(topInfo())) {
        SearchBar::close(topInfo(), m_typeButton.get());
        return;
    }
    SearchBar::open(topInfo(), m_typeButton.get(), PublicClass::BindTap(&Search::ChooseOtherType, this),
                    eng::Color3(255, 255, 255));
}

void Search::ChooseOtherType(eng::Node* sender) {
    topInfo()->removeChildByTag(SearchBar::kCatcherTag);
    // The sender is one of the popup's options, so its tag is read here before close takes the
    // options out of their menu.
    m_kind = SearchBar::choose(sender, m_kind, m_typeButton.get(), m_editBox.get());
    SearchBar::close(topInfo(), m_typeButton.get());
}

void Search::ClickOneType(eng::Node* sender) {
    if (!sender) return;
    m_keyword = eng::textOf(sender->userObject());
    m_editBox->setText(m_keyword);
}

// Writes the new word, then at most the first five old pieces: "a|b|c|d|e|f" with g typed becomes
// "g|a|b|c|d|e", and f drops out. A word already present is not moved to the front.
std::string Search::mergedHistory(const std::string& history, const std::string& typed) {
    // The history separates its words by '|': one typed into a word must not
    // split it.
    std::string word = typed;
    std::replace(word.begin(), word.end(), '|', ' ');
    std::vector<std::string> pieces;
    PublicClass::split(history, "|", pieces);
    if (word.empty() || std::find(pieces.begin(), pieces.end(), word) != pieces.end()) return history;
    const size_t n = std::min<size_t>(5, pieces.size());
    std::string merged = word + "|";
    for (size_t i = 0; i < n; ++i) {
        // An empty piece still counts towards the five, and skipping one at the end leaves the '|'
        // written before it.
        if (pieces[i].empty()) continue;
        merged += pieces[i];
        // With no pieces n - 1 would wrap round, but the loop body is not entered then.
        if (i != n - 1) merged += "|";
    }
    return merged;
}

void Search::DoSearch(eng::Node*) {
    const std::string word = m_editBox->text();
    eng::Store& store = eng::Store::instance();
    const std::string history = store.getString(kHistoryKey);
    // An empty or repeated word returns the history unchanged, which saves the write and the
    // flush.
    const std::string merged = mergedHistory(history, word);
    if (merged != history) {
        store.setString(kHistoryKey, merged);
        store.flush();
    }
    // The results get the word as typed, with a '|' still in it; only the history's copy has the
    // blank. An empty word opens them too.
    eng::Stage::instance().pushScene(SearchCaipin::scene(m_kind, word));
}

void Search::menuCloseCallback(eng::Node*) { eng::Stage::instance().closeScene(eng::Node::scene()); }
