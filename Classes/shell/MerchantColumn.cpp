#include "shell/MerchantColumn.h"

#include <utility>
#include <vector>

#include "shell/CustomMenu.h"
#include "shell/PictureLoader.h"
#include "shell/PublicClass.h"

void MerchantColumn::setup(eng::Object* screen, eng::Node* parent, Params params, Column column) {
    m_column = std::move(column);
    PagedList::setup(screen, parent, std::move(params));
}

bool MerchantColumn::hasStrip(const std::string& record) { return MerchantRecord(record).hasStrip(); }

void MerchantColumn::recordsAdded(size_t from) {
    // Keeps the totals up to record from and drops later ones, so an added page extends the table
    // and from 0 restarts it. Records with, without and with a strip give 0, 1, 1, 2.
    m_stripsBefore.resize(from + 1);
    if (from == 0) m_stripsBefore[0] = 0;
    for (size_t i = from; i < records().size(); ++i)
        m_stripsBefore.push_back(m_stripsBefore[i] + (hasStrip(records()[i]) ? 1 : 0));
}

// The table has one entry more than there are records, so n equal to their count gives the total,
// as does a larger n.
size_t MerchantColumn::stripsBefore(size_t n) const {
    return n < m_stripsBefore.size() ? m_stripsBefore[n] : m_stripsBefore.back();
}

// Three records with two strips give 960 + 84 + 130 = 1174.
int MerchantColumn::contentHeight(size_t n) const {
    return kRowHeight * static_cast<int>(n) + kStripHeight * static_cast<int>(stripsBefore(n)) + 130;
}

void MerchantColumn::buildCards(eng::Node* content, size_t from, size_t to, int height) {
    auto menu = content->childByTag(kCardMenuTag);
    if (!menu) {
        menu = CustomMenu::create(clipRect());
        if (!menu) return;
        menu->setPosition(0, 0);
        content->addChild(menu, 1, kCardMenuTag);
    }
    if (!m_column.buildCard) return;
    // On a first page without cards for empty records, the cards below an
    // empty record close up; a next page places its cards by their index.
    const bool closeUp = from == 0 && !m_column.emptyRecordsMakeCards;
    int skipped = 0;
    for (size_t i = from; i < to; ++i) {
        const std::string& r = records()[i];
        if (r.empty() && !m_column.emptyRecordsMakeCards) {
            if (closeUp) skipped += kRowHeight;
            continue;
        }
        const int tag = kCardTagBase + static_cast<int>(i);
        const int top = height - kRowHeight * static_cast<int>(i) - kStripHeight * static_cast<int>(stripsBefore(i)) +
                        skipped;
        if (auto card = m_column.buildCard(MerchantRecord(r), tag, winWidth() / 2, top - kRowHeight / 2))
            menu->addChild(card, 1, tag);
    }
}

void MerchantColumn::moveCards(eng::Node* content, size_t count, float dy) {
    auto menu = content->childByTag(kCardMenuTag);
    if (!menu) return;
    for (const auto& child : menu->children()) {
        const int i = child->tag() - kCardTagBase;
        if (i < 0 || static_cast<size_t>(i) >= count) continue;
        const eng::Vec2 p = child->position();
        child->setPosition(p.x, p.y + dy);
    }
}

eng::Node* MerchantColumn::cardAwaiting(int tag, const eng::HttpResponsePtr& response, std::string& path) const {
    const int i = tag - kCardTagBase;
    if (i < 0 || static_cast<size_t>(i) >= records().size()) return nullptr;
    path = MerchantRecord(records()[static_cast<size_t>(i)]).picture;
    if (!askedFor(response, path)) return nullptr;
    eng::Node* menu = cardFor(container(), kCardMenuTag);
    return menu ? menu->childByTag(tag).get() : nullptr;
}

void MerchantColumn::showPicture(eng::Node* card, const eng::SpritePtr& picture) {
    picture->setPosition(25, 140);
    card->addChild(picture);
}

void MerchantColumn::placePicture(int tag, const eng::HttpResponsePtr& response) {
    std::string path;
    if (!cardAwaiting(tag, response, path)) return;
    PictureLoader::whenDecoded(
        response, path, PictureLoader::kSave, eng::weakOf(m_screen),
        [this, tag, response] {
            std::string now;
            return cardAwaiting(tag, response, now) != nullptr;
        },
        [this, tag, response](const eng::TexturePtr& texture) {
            std::string now;
            eng::Node* card = cardAwaiting(tag, response, now);
            if (auto picture = PictureLoader::stretched(texture, 205, 155); card && picture) showPicture(card, picture);
        });
}

void MerchantColumn::pictureFailed(int tag, const eng::HttpResponsePtr& response) {
    if (m_column.failedPicture.empty()) return;
    std::string path;
    eng::Node* card = cardAwaiting(tag, response, path);
    if (!card) return;
    auto picture = PublicClass::CreSprite(m_column.failedPicture, 0, 0, 0, 0);
    if (!picture) return;
    const eng::Size size = picture->contentSize();
    // Stretches to 205 x 155 whatever the proportions: a 410 x 310 picture gets 0.5 both ways.
    picture->setScaleX(205 / size.width);
    picture->setScaleY(155 / size.height);
    showPicture(card, picture);
}
