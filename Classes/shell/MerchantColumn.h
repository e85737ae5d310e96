#pragma once
// The paged merchant column: one merchant card (PublicClass::CreateOneShangjia)
// per row in a touch-clipped menu (tag 14 of the content), cards tagged
// 1000 + i. A row is 320 high, 42 more for a card with the extension strip
// (both a discount [8] and a full-reduction [9] text); the content is
// 320 * n + 42 * (cards with a strip) + 130 high and card i is centred at
// (W / 2, y - 160), y the content's top less the rows above it. Pictures
// (slot 1000 + i) are saved under the record's [11] and shown 205 x 155 at
// (25, 140) in their card. Hosts: the dish search results in merchant mode,
// the favourite merchants, the home screen's ordering tab.
#include <functional>
#include <string>
#include <vector>

#include "engine/scene/MenuItem.h"
#include "engine/scene/Sprite.h"
#include "shell/MerchantRecord.h"
#include "shell/PagedList.h"

class MerchantColumn : public PagedList {
public:
    static constexpr int kCardMenuTag = 14;
    static constexpr int kCardTagBase = 1000;
    static constexpr int kRowHeight = 320;
    static constexpr int kStripHeight = 42;

    // Builds card `tag` from a record, centred at (x, y) (CreateOneShangjia
    // with the host's tap and picture handlers).
    using CardBuilder = std::function<eng::MenuItemPtr(const MerchantRecord& record, int tag, int x, int y)>;

    struct Column {
        CardBuilder buildCard;
        // False: an empty record gets no card; on a first page it takes no
        // room either (on a next page its row stays empty).
        bool emptyRecordsMakeCards = true;
        // A package picture shown in the picture's place when its download
        // fails; empty: the card stays without a picture.
        std::string failedPicture;
    };

    void setup(eng::Object* screen, eng::Node* parent, Params params, Column column);

    // Whether a record's card carries the extension strip.
    static bool hasStrip(const std::string& record);

protected:
    int contentHeight(size_t n) const override;
    void buildCards(eng::Node* content, size_t from, size_t to, int height) override;
    void moveCards(eng::Node* content, size_t count, float dy) override;
    void placePicture(int tag, const eng::HttpResponsePtr& response) override;
    void pictureFailed(int tag, const eng::HttpResponsePtr& response) override;
    void recordsAdded(size_t from) override;

private:
    using PagedList::setup;
    // The cards with a strip among records [0, n), counted once per record.
    size_t stripsBefore(size_t n) const;
    // Card `tag` while its record still has the picture path the response
    // was asked for, and that path; null when the slot shows another record.
    eng::Node* cardAwaiting(int tag, const eng::HttpResponsePtr& response, std::string& path) const;
    void showPicture(eng::Node* card, const eng::SpritePtr& picture);

    Column m_column;
    std::vector<size_t> m_stripsBefore;  // m_stripsBefore[i]: strips among records [0, i)
};
