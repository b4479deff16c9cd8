#pragma once
// Reference-counted base object and the owning handle over it.
#include <cstdint>
#include <utility>

namespace bw {

class Ref {
public:
    Ref();
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;
    virtual ~Ref();

    void retain() { ++_references; }
    // Deletes the object when the last reference goes.
    void release();
    unsigned referenceCount() const { return _references; }
    // Unique for the life of the process, never reused, never 0: safe as an observer key.
    uint32_t id() const { return _id; }

private:
    unsigned _references = 1;
    uint32_t _id;
};

// Owning handle: every handle holds exactly one reference on its pointee.
template <class T>
class IntrusivePtr {
public:
    IntrusivePtr() = default;
    IntrusivePtr(std::nullptr_t) {}
    IntrusivePtr(T* p) { reset(p); }
    IntrusivePtr(const IntrusivePtr& o) { reset(o._ptr); }
    IntrusivePtr(IntrusivePtr&& o) noexcept : _ptr(o._ptr) { o._ptr = nullptr; }
    template <class U>
    IntrusivePtr(const IntrusivePtr<U>& o) { reset(o.get()); }
    virtual ~IntrusivePtr() { reset(nullptr); }

    IntrusivePtr& operator=(const IntrusivePtr& o) { reset(o._ptr); return *this; }
    IntrusivePtr& operator=(IntrusivePtr&& o) noexcept {
        if (this != &o) {
            T* old = _ptr;
            _ptr = o._ptr;
            o._ptr = nullptr;
            if (old) old->release();
        }
        return *this;
    }
    IntrusivePtr& operator=(T* p) { reset(p); return *this; }

    // Retain the new pointee first, then release the old, so self-assignment through
    // an alias never frees the object.
    void reset(T* p = nullptr) {
        if (p == _ptr) return;
        if (p) p->retain();
        T* old = _ptr;
        _ptr = p;
        if (old) old->release();
    }

    T* get() const { return _ptr; }
    T* ptr() const { return _ptr; }
    T& operator*() const { return *_ptr; }
    T* operator->() const { return _ptr; }
    explicit operator bool() const { return _ptr != nullptr; }
    bool operator==(const IntrusivePtr& o) const { return _ptr == o._ptr; }
    bool operator==(std::nullptr_t) const { return _ptr == nullptr; }
    bool operator==(const T* p) const { return _ptr == p; }

private:
    T* _ptr = nullptr;
};

// Creates an object whose only owner is the returned handle.
template <class T, class... Args>
IntrusivePtr<T> make_intrusive(Args&&... args) {
    T* raw = new T(std::forward<Args>(args)...);
    IntrusivePtr<T> handle(raw);
    raw->release();
    return handle;
}

// Checked down-cast between handles; empty when the object is of another type.
template <class T, class U>
IntrusivePtr<T> dynamic_pointer_cast(const IntrusivePtr<U>& p) {
    return IntrusivePtr<T>(dynamic_cast<T*>(p.get()));
}

}  // namespace bw
