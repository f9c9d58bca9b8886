/*
 * Puts a thread into a COM apartment through a thread-local object, whose destructor undoes only
 * an entry that succeeded.
 */
#include "camera/dshow/ComApartment.h"

#include <objbase.h>

namespace tavelo::dshow {

ComApartment::ComApartment() : m_result(::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)) {}

ComApartment::~ComApartment() {
    if (SUCCEEDED(m_result))
        ::CoUninitialize();
}

const ComApartment& ComApartment::forThisThread() {
    thread_local ComApartment apartment;
    return apartment;
}

} // namespace tavelo::dshow
