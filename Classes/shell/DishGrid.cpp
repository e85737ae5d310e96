#include "shell/DishGrid.h"

#include <utility>
#include <vector>

#include "shell/CustomMenu.h"
#include "shell/PictureLoader.h"
#include "shell/PublicClass.h"

void DishGrid::setup(eng::Object* screen, eng::Node* parent, Params params, Grid grid) {
    // Stored before the base setup, so that overrides called from then on see the host's grid.
    m_grid = std::move(grid);
    m_cellHeight = m_grid.cellHeight;
    PagedList::setup(screen, parent, std::move(params));
}

// An odd last dish takes a whole row. With a cell height of 501, 4 dishes give 501 * 2 + 120 =
// 1122 and 5 give 501 * 3 + 140 = 1643.
int DishGrid::gridHeight(int cellHeight, size_t n) {
    const int rows = static_cast<int>(n / 2);
    return n % 2 == 0 ? cellHeight * rows + 120 : cellHeight * (rows + 1) + 140;
}

int DishGrid::contentHeight(size_t n) const { return gridHeight(m_cellHeight, n); }

void DishGrid::buildCards(eng::Node* content, size_t from, size_t to, int height) {
    if (!m_grid.buildCard) return;
    const int q = winWidth() / 4;
    const eng::Rect clip = clipRect();
    for (size_t i = from; i < to; ++i) {
        const int index = static_cast<int>(i);
        const int x = i % 2 == 0 ? q : 3 * q;
        const int y = height - (index / 2) * m_cellHeight - m_cellHeight / 2;
        if (auto card = m_grid.buildCard(DishRecord(record(i)), index, clip, x, y)) content->addChild(card, 1, index);
    }
}

void DishGrid::moveCards(eng::Node* content, size_t count, float dy) {
    // One pass over the content's children (cards are tagged 0 to count - 1).
    for (const auto& child : content->children()) {
        const int tag = child->tag();
        if (tag < 0 || static_cast<size_t>(tag) >= count) continue;
        const eng::Vec2 p = child->position();
        // The fraction of y is cut off before dy is added: 371.6 moved by 501 lands at 872.
        child->setPosition(p.x, static_cast<float>(static_cast<int>(p.y)) + dy);
    }
}

std::string DishGrid::picturePath(int tag) const {
    if (tag < 0 || static_cast<size_t>(tag) >= records().size()) return std::string();
    return DishRecord(record(static_cast<size_t>(tag))).picture;
}

void DishGrid::placePicture(int tag, const eng::HttpResponsePtr& response) {
    const std::string path = picturePath(tag);
    // A picture asked for by an earlier list finds another record in its slot.
    auto wanted = [this, tag, path] { return picturePath(tag) == path && cardFor(container(), tag); };
    if (!askedFor(response, path) || !wanted()) return;
    PictureLoader::whenDecoded(response, path, m_grid.savePictures, eng::weakOf(m_screen), wanted,
                               [this, tag](const eng::TexturePtr& picture) { showPicture(tag, picture); });
}

void DishGrid::showPicture(int tag, const eng::TexturePtr& picture) {
    eng::Node* card = cardFor(container(), tag);
    auto sprite = PictureLoader::stretched(picture, m_grid.pictureSize.width, m_grid.pictureSize.height);
    if (!card || !sprite) return;
    const DishRecord dish(record(static_cast<size_t>(tag)));
    auto item = PublicClass::CreMenuItemBySprite(sprite, 0, 0, static_cast<int>(m_grid.picturePosition.x),
                                                 static_cast<int>(m_grid.picturePosition.y), m_grid.pictureTapped);
    item->setUserObject(eng::StringBox::create(dish.dishId));
    auto menu = CustomMenu::create(clipRect());
    if (!menu) return;
    menu->setPosition(0, 0);
    menu->addItem(item);
    card->addChild(menu);
}
