/*
 * Implements tappable items and the nodes that serve as their faces. A menu drives an item through
 * select(), unselect() and activate(), and asks containsWorldPoint() whether a touch hits it. The
 * base class keeps the enabled and selected flags and runs the handler; the derived classes
 * override the flag changes to alter the look, either by showing one of several faces or by fading
 * a single one. Each takes its content size from its face, the normal one where there are several.
 */
#include "engine/scene/MenuItem.h"

#include <vector>

#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"

namespace eng {

namespace {
// Faces draw beneath anything the app adds to the item (z >= 0).
constexpr int kFaceZ = -1;
constexpr uint8_t kSelectedFade = 191;

Size faceSize(const Node& face) { return face.boundingBox().size; }
}  // namespace

// MenuItem ----------------------------------------------------------------------

std::shared_ptr<MenuItem> MenuItem::create(Handler handler) {
    auto item = makeInit<MenuItem>();
    if (item) item->setHandler(std::move(handler));
    return item;
}

bool MenuItem::init() {
    setAnchor(0.5f, 0.5f);
    return true;
}

void MenuItem::setEnabled(bool on) {
    enabled_ = on;
    // The call is virtual, so a derived item disabled in mid-touch also gets its unselected look
    // back.
    if (!on && selected_) unselect();
}

void MenuItem::select() { selected_ = true; }

void MenuItem::unselect() { selected_ = false; }

void MenuItem::activate() {
    if (!enabled_ || !handler_) return;
    // Holds the item and its ancestors until the handler returns, since the handler may remove the
    // item or take down the whole tree around it. Nodes not owned by a shared pointer are passed
    // over.
    std::vector<std::shared_ptr<Object>> keep;
    for (Node* n = this; n; n = n->parent()) {
        auto p = n->weak_from_this().lock();
        if (p) keep.push_back(std::move(p));
    }
    const Handler fn = handler_;  // the handler may replace itself
    fn(this);
}

Rect MenuItem::touchRect() const {
    const Size s = contentSize();
    return Rect(0, 0, s.width, s.height);
}

bool MenuItem::containsWorldPoint(const Vec2& world) const {
    return touchRect().contains(toNodeSpace(world));
}

// SpriteItem --------------------------------------------------------------------

std::shared_ptr<SpriteItem> SpriteItem::create(const NodePtr& normal, const NodePtr& selected,
                                               Handler handler) {
    return create(normal, selected, nullptr, std::move(handler));
}

std::shared_ptr<SpriteItem> SpriteItem::create(const NodePtr& normal, const NodePtr& selected,
                                               const NodePtr& disabled, Handler handler) {
    auto item = makeInit<SpriteItem>(normal, selected, disabled);
    if (item) item->setHandler(std::move(handler));
    return item;
}

bool SpriteItem::init() { return MenuItem::init(); }

bool SpriteItem::init(const NodePtr& normal, const NodePtr& selected, const NodePtr& disabled) {
    if (!MenuItem::init()) return false;
    setNormalFace(normal);
    setSelectedFace(selected);
    setDisabledFace(disabled);
    return true;
}

void SpriteItem::placeFace(const NodePtr& face) {
    // One node may serve as several faces; it is added as a child only the first time.
    if (!face || face->parent() == this) return;
    face->setAnchor(0, 0);
    face->setPosition(0, 0);
    addChild(face, kFaceZ);
}

// Call this after the member has been given its new value: the comparison with the three faces
// then tells whether the old node still has a role.
void SpriteItem::dropFace(const NodePtr& old) {
    if (!old || old->parent() != this) return;
    if (old == normal_ || old == selected_ || old == disabled_) return;  // still in use
    removeChild(old.get());
}

void SpriteItem::setNormalFace(const NodePtr& n) {
    NodePtr old = normal_;
    normal_ = n;
    dropFace(old);
    placeFace(n);
    // Only the normal face sets the size, so the touch area stays the same while other faces show.
    // Without a normal face the size is zero.
    setContentSize(n ? faceSize(*n) : Size());
    updateFaces();
}

void SpriteItem::setSelectedFace(const NodePtr& n) {
    NodePtr old = selected_;
    selected_ = n;
    dropFace(old);
    placeFace(n);
    updateFaces();
}

void SpriteItem::setDisabledFace(const NodePtr& n) {
    NodePtr old = disabled_;
    disabled_ = n;
    dropFace(old);
    placeFace(n);
    updateFaces();
}

// Falls back to the normal face when the one for the current state is not set. Nodes are compared,
// not roles, so a node used both as normal and selected face stays visible in either state.
void SpriteItem::updateFaces() {
    NodePtr shown = normal_;
    if (!isEnabled() && disabled_)
        shown = disabled_;
    else if (isEnabled() && isSelected() && selected_)
        shown = selected_;
    for (const NodePtr& f : {normal_, selected_, disabled_})
        if (f) f->setVisible(f == shown);
}

void SpriteItem::setEnabled(bool on) {
    MenuItem::setEnabled(on);
    // Needed even though the base may already have called unselect(): an item that was not
    // selected would otherwise keep its old face.
    updateFaces();
}

void SpriteItem::select() {
    MenuItem::select();
    updateFaces();
}

void SpriteItem::unselect() {
    MenuItem::unselect();
    updateFaces();
}

// ImageItem ---------------------------------------------------------------------

std::shared_ptr<ImageItem> ImageItem::create(const std::string& normalFile,
                                             const std::string& selectedFile, Handler handler) {
    auto item = makeInit<ImageItem>(normalFile, selectedFile);
    if (item) item->setHandler(std::move(handler));
    return item;
}

bool ImageItem::init(const std::string& normalFile, const std::string& selectedFile) {
    NodePtr normal = Sprite::create(normalFile);
    // An empty sprite stands in for a normal image that gives no sprite. A selected image that
    // gives none stays null, and the normal face is shown instead.
    if (!normal) normal = Sprite::createEmpty();
    NodePtr selected;
    if (!selectedFile.empty()) selected = Sprite::create(selectedFile);
    return SpriteItem::init(normal, selected, nullptr);
}

// LabelItem ---------------------------------------------------------------------

std::shared_ptr<LabelItem> LabelItem::create(const NodePtr& face, Handler handler) {
    auto item = makeInit<LabelItem>(face);
    if (item) item->setHandler(std::move(handler));
    return item;
}

bool LabelItem::init() { return MenuItem::init(); }

bool LabelItem::init(const NodePtr& face) {
    if (!MenuItem::init()) return false;
    setFace(face);
    return true;
}

void LabelItem::setFace(const NodePtr& face) {
    if (face_ == face) return;
    // The old face is removed only while it is still this item's child, as it may have been moved
    // elsewhere.
    if (face_ && face_->parent() == this) removeChild(face_.get());
    face_ = face;
    if (face_) {
        faceOpacity_ = face_->opacity();
        face_->setAnchor(0, 0);
        face_->setPosition(0, 0);
        addChild(face_, kFaceZ);
    }
    fitToFace();
}

void LabelItem::setText(const std::string& text) {
    // Has no effect when the face is not a label. Otherwise the item is resized to the new text.
    auto label = std::dynamic_pointer_cast<Label>(face_);
    if (!label) return;
    label->setText(text);
    fitToFace();
}

void LabelItem::fitToFace() { setContentSize(face_ ? faceSize(*face_) : Size()); }

void LabelItem::select() {
    // Only the first select() saves and fades; a second would save the faded value and lose the
    // original. An opacity of 200 becomes 200 * 191 / 255 = 149.
    if (!isSelected() && face_) {
        faceOpacity_ = face_->opacity();
        face_->setOpacity(static_cast<uint8_t>(faceOpacity_ * kSelectedFade / 255));
    }
    MenuItem::select();
}

void LabelItem::unselect() {
    // Runs before the base clears the flag, which tells whether there is a saved opacity to
    // restore.
    if (isSelected() && face_) face_->setOpacity(faceOpacity_);
    MenuItem::unselect();
}

Rect LabelItem::touchRect() const {
    // The face may have grown since (a label whose text changed).
    if (face_ && face_->parent() == this) return face_->boundingBox();
    return MenuItem::touchRect();
}

}  // namespace eng
