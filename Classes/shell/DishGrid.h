#pragma once
// The paged dish grid: two columns of dish cards, rows of m_cellHeight from
// the top of the content, the more item below the last row. Hosts: the dish
// list by category, the dish search results, a merchant's page, a promotion.
//
// With n records and integer division, the content is C * (n / 2) + 120 high
// for an even n and C * (n / 2 + 1) + 140 for an odd one; card i is centred
// at x = W / 4 (even i) or 3 * (W / 4) (odd i), y = height - (i / 2) * C - C / 2.
#include <functional>
#include <string>

#include "engine/render/Texture.h"
#include "shell/DishRecord.h"
#include "shell/PagedList.h"

class DishGrid : public PagedList {
public:
    // Builds card `tag` from a record, centred at (x, y), its tappable parts
    // clipped to `clip` (PublicClass::CreateOneCaiPin2 or CreateOneCaiPin3
    // with the host's handlers).
    using CardBuilder = std::function<eng::NodePtr(const DishRecord& record, int tag, const eng::Rect& clip,
                                                   int x, int y)>;

    struct Grid {
        int cellHeight = 501;  // m_cellHeight
        CardBuilder buildCard;
        // A downloaded picture: its item's lower-left corner in the card, its
        // size, its tap (the host's SelectOneCaipin, the dish id as user
        // object), and whether its bytes go into the picture cache.
        eng::Vec2 picturePosition{10, 182};
        eng::Size pictureSize{350, 315};
        eng::MenuItem::Handler pictureTapped;
        bool savePictures = false;
    };

    void setup(eng::Object* screen, eng::Node* parent, Params params, Grid grid);

    // The content height for n records.
    static int gridHeight(int cellHeight, size_t n);

    int m_cellHeight = 501;

protected:
    int contentHeight(size_t n) const override;
    void buildCards(eng::Node* content, size_t from, size_t to, int height) override;
    void moveCards(eng::Node* content, size_t count, float dy) override;
    void placePicture(int tag, const eng::HttpResponsePtr& response) override;

private:
    using PagedList::setup;
    // The picture path of slot `tag`'s record ("" past the records).
    std::string picturePath(int tag) const;
    void showPicture(int tag, const eng::TexturePtr& picture);
    Grid m_grid;
};
