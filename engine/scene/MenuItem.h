#pragma once
// Tappable items of a menu. An item has a handler that gets the item as its
// sender, a tag and a user object (the node's), and a selected and an enabled
// state. The menu selects an item while a touch is on it and activates it
// when the touch ends there.
//
//   ImageItem   normal and selected pictures from package files
//   LabelItem   any node as its face (a label, a colour layer...)
//   SpriteItem  ready nodes as its normal, selected and disabled faces
#include <functional>
#include <memory>
#include <string>

#include "engine/scene/Node.h"

namespace eng {

class MenuItem : public Node {
public:
    using Handler = std::function<void(MenuItem* sender)>;

    static std::shared_ptr<MenuItem> create(Handler handler = nullptr);
    // Anchor at the centre, as every item.
    bool init() override;

    const Handler& handler() const { return handler_; }
    void setHandler(Handler handler) { handler_ = std::move(handler); }

    bool isEnabled() const { return enabled_; }
    virtual void setEnabled(bool on);
    bool isSelected() const { return selected_; }
    virtual void select();
    virtual void unselect();

    // Runs the handler when the item is enabled. The item, and every node
    // above it, stay alive until the handler returns, so a handler may remove
    // the item, its menu, its dialog or its screen.
    virtual void activate();

    // The area that takes touches, in the item's own space.
    virtual Rect touchRect() const;
    // Whether a world point lies in the touch area (edges included).
    bool containsWorldPoint(const Vec2& world) const;

private:
    Handler handler_;
    bool enabled_ = true;
    bool selected_ = false;
};

using MenuItemPtr = std::shared_ptr<MenuItem>;

// An item showing ready nodes: the normal face, and optionally a selected
// and a disabled face. When a face node is given twice it is added once and
// simply stays shown. The item is as large as its normal face.
class SpriteItem : public MenuItem {
public:
    static std::shared_ptr<SpriteItem> create(const NodePtr& normal, const NodePtr& selected = nullptr,
                                              Handler handler = nullptr);
    static std::shared_ptr<SpriteItem> create(const NodePtr& normal, const NodePtr& selected,
                                              const NodePtr& disabled, Handler handler);
    bool init() override;
    bool init(const NodePtr& normal, const NodePtr& selected, const NodePtr& disabled);

    const NodePtr& normalFace() const { return normal_; }
    const NodePtr& selectedFace() const { return selected_; }
    const NodePtr& disabledFace() const { return disabled_; }
    void setNormalFace(const NodePtr& n);
    void setSelectedFace(const NodePtr& n);
    void setDisabledFace(const NodePtr& n);

    void setEnabled(bool on) override;
    void select() override;
    void unselect() override;

private:
    void placeFace(const NodePtr& face);
    void dropFace(const NodePtr& old);
    void updateFaces();

    NodePtr normal_, selected_, disabled_;
};

// An item whose faces are pictures of package files; the same file may serve
// both faces. A file that does not load leaves that face empty (logged).
class ImageItem : public SpriteItem {
public:
    static std::shared_ptr<ImageItem> create(const std::string& normalFile,
                                             const std::string& selectedFile = std::string(),
                                             Handler handler = nullptr);
    bool init() override { return SpriteItem::init(); }
    bool init(const std::string& normalFile, const std::string& selectedFile);
};

// An item around one face node of any kind. The item is as large as the face;
// the face hangs from the item's lower-left corner. A selected item shows its
// face slightly faded.
class LabelItem : public MenuItem {
public:
    static std::shared_ptr<LabelItem> create(const NodePtr& face, Handler handler = nullptr);
    bool init() override;
    bool init(const NodePtr& face);

    const NodePtr& face() const { return face_; }
    void setFace(const NodePtr& face);
    // Sets the text of a label face and takes its new size (no-op otherwise).
    void setText(const std::string& text);
    // Takes the face's current size again (after the face changed size).
    void fitToFace();

    void select() override;
    void unselect() override;
    Rect touchRect() const override;

private:
    NodePtr face_;
    uint8_t faceOpacity_ = 255;
};

}  // namespace eng
