#pragma once
// Base of every engine object that can be shared and observed. Objects are
// owned through std::shared_ptr; anything that calls back later keeps a
// std::weak_ptr and drops the call when the object is gone.
#include <memory>
#include <string>
#include <utility>

namespace eng {

class Object : public std::enable_shared_from_this<Object> {
public:
    Object() = default;
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object() = default;
};

using ObjectPtr = std::shared_ptr<Object>;
using WeakObject = std::weak_ptr<Object>;

// A weak handle to any object, empty when the object is not shared-owned.
inline WeakObject weakOf(Object* o) { return o ? o->weak_from_this() : WeakObject(); }

// Makes a T and runs its one-time initialisation `init(args...)`; gives
// nullptr when the initialisation fails.
template <class T, class... Args>
std::shared_ptr<T> makeInit(Args&&... args) {
    auto p = std::make_shared<T>();
    if (!p->init(std::forward<Args>(args)...)) return nullptr;
    return p;
}

// A boxed text that keeps every byte, embedded zero bytes included.
class StringBox : public Object {
public:
    explicit StringBox(std::string text) : text_(std::move(text)) {}
    static std::shared_ptr<StringBox> create(std::string text) {
        return std::make_shared<StringBox>(std::move(text));
    }
    const std::string& text() const { return text_; }
    void setText(std::string t) { text_ = std::move(t); }

private:
    std::string text_;
};

// A boxed integer, for user objects that carry a number.
class IntBox : public Object {
public:
    explicit IntBox(long long v) : value_(v) {}
    static std::shared_ptr<IntBox> create(long long v) { return std::make_shared<IntBox>(v); }
    long long value() const { return value_; }

private:
    long long value_;
};

// The text of a boxed string, or "" for anything else (including null).
inline std::string textOf(const ObjectPtr& o) {
    auto s = std::dynamic_pointer_cast<StringBox>(o);
    return s ? s->text() : std::string();
}

}  // namespace eng
