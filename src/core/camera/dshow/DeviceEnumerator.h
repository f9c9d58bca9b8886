#pragma once

// Where the camera stack gets its device enumerator from: the system's
// (CLSID_SystemDeviceEnum) in the program, a fake in tests.

#include "camera/dshow/ComPtr.h"

#include <dshow.h>

#include <functional>
#include <string>
#include <vector>

namespace tavelo::dshow {

using DeviceEnumeratorSource = std::function<HRESULT(ComPtr<ICreateDevEnum>& out)>;

// CoCreateInstance of the system device enumerator.
HRESULT systemDeviceEnumerator(ComPtr<ICreateDevEnum>& out);

// The monikers of the video input category in enumeration order. An empty
// category (S_FALSE and no enumerator) is S_OK with no monikers; only a
// failed code is an error.
HRESULT enumerateVideoInputMonikers(const DeviceEnumeratorSource& source, std::vector<ComPtr<IMoniker>>& out);

// A string value of a property bag ("FriendlyName", "Description",
// "DevicePath") as UTF-8. A missing value gives the bag's failed code, a
// value that is not a string DISP_E_TYPEMISMATCH.
HRESULT readBagString(IPropertyBag* bag, const wchar_t* key, std::string& out);

} // namespace tavelo::dshow
