#pragma once

// An owning pointer to a COM interface: copying adds a reference, the
// destructor releases it. put() releases what it holds before handing out its
// address, so an out-parameter loop cannot leak. No exceptions.

#include <unknwn.h>

#include <utility>

namespace tavelo::dshow {

template <class T> class ComPtr {
public:
    ComPtr() = default;
    ComPtr(std::nullptr_t) {}
    ~ComPtr() { reset(); }

    // Takes over a reference the caller owns.
    static ComPtr adopt(T* p) {
        ComPtr result;
        result.m_ptr = p;
        return result;
    }
    // Adds a reference of its own.
    static ComPtr share(T* p) {
        if (p)
            p->AddRef();
        return adopt(p);
    }

    ComPtr(const ComPtr& other) : m_ptr(other.m_ptr) {
        if (m_ptr)
            m_ptr->AddRef();
    }
    ComPtr(ComPtr&& other) noexcept : m_ptr(std::exchange(other.m_ptr, nullptr)) {}
    ComPtr& operator=(const ComPtr& other) {
        if (this != &other) {
            ComPtr copy(other);
            swap(copy);
        }
        return *this;
    }
    ComPtr& operator=(ComPtr&& other) noexcept {
        if (this != &other) {
            reset();
            m_ptr = std::exchange(other.m_ptr, nullptr);
        }
        return *this;
    }

    void reset() {
        if (T* p = std::exchange(m_ptr, nullptr))
            p->Release();
    }
    // The address for an out-parameter; whatever was held is released first.
    T** put() {
        reset();
        return &m_ptr;
    }
    void** putVoid() { return reinterpret_cast<void**>(put()); }
    // Gives up ownership without releasing.
    T* detach() { return std::exchange(m_ptr, nullptr); }
    void swap(ComPtr& other) noexcept { std::swap(m_ptr, other.m_ptr); }

    T* get() const { return m_ptr; }
    T* operator->() const { return m_ptr; }
    explicit operator bool() const { return m_ptr != nullptr; }

    // QueryInterface into out; out is empty unless the result is a success.
    template <class U> HRESULT query(REFIID iid, ComPtr<U>& out) const {
        if (!m_ptr) {
            out.reset();
            return E_POINTER;
        }
        const HRESULT hr = m_ptr->QueryInterface(iid, out.putVoid());
        if (FAILED(hr))
            out.reset();
        return hr;
    }

private:
    T* m_ptr = nullptr;
};

} // namespace tavelo::dshow
