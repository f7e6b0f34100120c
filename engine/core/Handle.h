// Checked handles: references to objects and components that may be
// destroyed. A handle reads as empty once its target is gone.
//
//   Handle<GameObject> player = FindWithTag("Player");
//   if (GameObject* p = player.Get()) ...
#pragma once

#include <memory>

namespace dash {

/// Base of everything a handle can point at: keeps the life token.
class Trackable {
public:
    Trackable() = default;
    Trackable(const Trackable&) = delete;
    Trackable& operator=(const Trackable&) = delete;
    virtual ~Trackable() = default;

    const std::shared_ptr<const bool>& lifeToken() const { return alive_; }

private:
    std::shared_ptr<const bool> alive_ = std::make_shared<const bool>(true);
};

template <class T>
class Handle {
public:
    Handle() = default;
    Handle(T* target) : target_(target) {  // NOLINT: implicit from a live pointer
        if (target) token_ = target->lifeToken();
    }
    template <class U>
    Handle(const Handle<U>& other) : Handle(static_cast<T*>(other.Get())) {}

    /// The target, or nullptr once it is destroyed (or when never set).
    T* Get() const { return token_.expired() ? nullptr : target_; }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool operator==(const Handle& o) const { return Get() == o.Get(); }
    bool operator==(const T* p) const { return Get() == p; }
    void Reset() { *this = Handle(); }

private:
    T* target_ = nullptr;
    std::weak_ptr<const bool> token_;
};

}  // namespace dash
