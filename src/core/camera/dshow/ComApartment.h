#pragma once

// The thread's COM apartment. The camera stack's objects live on the thread
// that created the stack (the UI thread, which needs a single-threaded
// apartment anyway for property pages); that thread enters the apartment
// once and leaves it when the thread ends.

#include <windows.h>

namespace tavelo::dshow {

class ComApartment {
public:
    // CoInitializeEx(COINIT_APARTMENTTHREADED). S_OK and S_FALSE are paired
    // with CoUninitialize; a thread already in the multithreaded apartment
    // (RPC_E_CHANGED_MODE) keeps it and is not uninitialised.
    ComApartment();
    ~ComApartment();
    ComApartment(const ComApartment&) = delete;
    ComApartment& operator=(const ComApartment&) = delete;

    HRESULT result() const { return m_result; }
    // COM can be used on this thread (in whichever apartment).
    bool usable() const { return SUCCEEDED(m_result) || m_result == RPC_E_CHANGED_MODE; }

    // Enters the apartment for the calling thread the first time it is
    // called there; later calls return the same object.
    static const ComApartment& forThisThread();

private:
    HRESULT m_result;
};

} // namespace tavelo::dshow
