#pragma once
// The loading spinner: a picture that turns half a turn every 0.5 s from
// start() on. Hiding it, by whoever hides it (the screen on a reply, the
// transport on a failed request), also stops its turning.
#include <memory>
#include <string>

#include "engine/scene/Sprite.h"

class LoadingSpinner : public eng::Sprite {
public:
    // The spinner of a package picture, or an empty one when it is missing.
    static std::shared_ptr<LoadingSpinner> create(const std::string& packagePath);

    // Shows the spinner and turns it without end.
    void start();
    void setVisible(bool visible) override;
};
