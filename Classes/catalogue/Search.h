#pragma once
// The search page: the recent search words (the stored setting
// "searchhistory", newest first, '|'-separated, at most six), the kind switch
// (dishes or merchants) with its popup, the word's edit box and the search
// button. A row only puts its word into the box; a search keeps the word in
// the history and opens the results for the kind. No request is sent.
#include <memory>
#include <string>

#include "engine/scene/MenuItem.h"
#include "engine/scene/Node.h"
#include "engine/ui/EditBox.h"

class Search : public eng::Layer, public eng::EditBoxDelegate {
public:
    static constexpr const char* kHistoryKey = "searchhistory";
    static constexpr int kBackgroundTag = 100;
    static constexpr int kHistoryMenuTag = 102;
    static constexpr int kTopBarTag = 11;
    static constexpr int kTopInfoTag = 1;
    static constexpr int kBackMenuTag = 11;

    static std::shared_ptr<eng::Scene> scene(std::string text);
    static std::shared_ptr<Search> create(const std::string& text);
    using eng::Layer::init;
    bool init(const std::string& text);

    // The history after searching `word`: unchanged for an empty word or one
    // already in it; otherwise the word first, then up to five of the old
    // words. A '|' in the word becomes a blank.
    static std::string mergedHistory(const std::string& history, const std::string& word);

    eng::NodePtr CreateTopInfo();
    void ChangeSearchLeibieCallBack(eng::Node* sender);
    void ChooseOtherType(eng::Node* sender);
    void ClickOneType(eng::Node* sender);
    void DoSearch(eng::Node* sender);
    void menuCloseCallback(eng::Node* sender);

    int kind() const { return m_kind; }
    eng::EditBox* editBox() const { return m_editBox.get(); }
    eng::Node* topInfo() const;

private:
    int m_kind = 1;
    std::string m_keyword;
    int m_rowOffset = 0;
    eng::Size m_winSize;
    eng::Color4 m_topColor{255, 255, 255, 255};
    eng::MenuItemPtr m_typeButton;
    eng::EditBoxPtr m_editBox;
};
