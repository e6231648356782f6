#pragma once
// Intrusive reference counting for everything in the scene graph.
//
// A Ref starts with a count of one that belongs to whoever made it; factories
// hand that count to a RefPtr with adoptRef(new T(...)), so
//     static RefPtr<Sprite> create(...)
// is the one way objects come into being (constructors are protected). A RefPtr
// made from a raw pointer takes a reference of its own, so any raw pointer of a
// live object may be wrapped safely. Game thread only; the count is not atomic.
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <utility>

namespace engine {

class Ref {
public:
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;
    virtual ~Ref() = default;

    void retain() { ++count_; }
    // Deletes the object when the last reference goes.
    void release() {
        if (--count_ == 0) delete this;
    }
    uint32_t getReferenceCount() const { return count_; }

protected:
    Ref() = default;

private:
    uint32_t count_ = 1;
};

template <typename T>
class RefPtr {
public:
    RefPtr() = default;
    RefPtr(std::nullptr_t) {}
    // Takes a reference of its own.
    RefPtr(T* p) : p_(p) {
        if (p_) p_->retain();
    }
    RefPtr(const RefPtr& o) : RefPtr(o.p_) {}
    RefPtr(RefPtr&& o) noexcept : p_(std::exchange(o.p_, nullptr)) {}
    template <typename U>
        requires std::is_convertible_v<U*, T*>
    RefPtr(const RefPtr<U>& o) : RefPtr(static_cast<T*>(o.get())) {}
    template <typename U>
        requires std::is_convertible_v<U*, T*>
    RefPtr(RefPtr<U>&& o) noexcept : p_(static_cast<T*>(o.leak())) {}
    ~RefPtr() { reset(); }

    RefPtr& operator=(RefPtr o) noexcept {
        std::swap(p_, o.p_);
        return *this;
    }

    // Takes over the caller's reference instead of adding one.
    static RefPtr adopt(T* p) {
        RefPtr r;
        r.p_ = p;
        return r;
    }
    // Gives up the reference without releasing it.
    T* leak() { return std::exchange(p_, nullptr); }

    void reset() {
        if (T* p = std::exchange(p_, nullptr)) p->release();
    }

    T* get() const { return p_; }
    T* operator->() const { return p_; }
    T& operator*() const { return *p_; }
    explicit operator bool() const { return p_ != nullptr; }

    friend bool operator==(const RefPtr& a, const RefPtr& b) { return a.p_ == b.p_; }
    friend bool operator==(const RefPtr& a, const T* b) { return a.p_ == b; }
    friend bool operator==(const RefPtr& a, std::nullptr_t) { return a.p_ == nullptr; }

private:
    T* p_ = nullptr;
};

// Wraps a freshly made object (count one) without adding a reference.
template <typename T>
RefPtr<T> adoptRef(T* p) {
    return RefPtr<T>::adopt(p);
}

template <typename T, typename U>
RefPtr<T> dynamicRefCast(const RefPtr<U>& p) {
    return RefPtr<T>(dynamic_cast<T*>(p.get()));
}

}  // namespace engine

// The usual factory of a node subclass with a `bool init()`:
//     class HallLayer : public engine::Layer { public: ENGINE_CREATE_FUNC(HallLayer) ... };
// Returns null when init() fails.
#define ENGINE_CREATE_FUNC(T)                           \
    static ::engine::RefPtr<T> create() {               \
        auto created = ::engine::adoptRef(new T());     \
        if (!created->init()) return nullptr;           \
        return created;                                 \
    }
