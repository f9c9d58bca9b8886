#pragma once

// Fake DirectShow objects of our own for the camera stack's tests: a device
// enumerator, its moniker enumerator, monikers, property bags and capture
// filters with both property interfaces, property pages and IKsControl.
//
// Every fake counts its references in a ledger. An object whose last
// reference goes is kept as a zombie: further calls on it are counted, not
// executed, so that a release too many is reported instead of crashing.
// Tests end with ledger().live == 0 and ledger().zombieCalls == 0.

#include "camera/dshow/KsHeaders.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace tavelo::test::fakecom {

struct Ledger {
    int live = 0;
    int zombieCalls = 0;
    int created = 0;
};
Ledger& ledger();
// Frees every fake made so far and zeroes the ledger.
void resetLedger();

// One property of a fake device.
struct Property {
    long min = 0;
    long max = 100;
    long step = 1;
    long defaultValue = 50;
    long caps = 3; // auto and manual
    long value = 50;
    long flags = 2;
};

// The state of one fake camera, shared by every filter bound from it.
struct Device {
    // Bag values: strings become BSTRs, numbers VT_I4. A missing key fails
    // as the registry bag does (Win32 FILE_NOT_FOUND).
    std::map<std::wstring, std::variant<std::wstring, long>> bag;
    bool hasProcAmp = true;
    bool hasCameraControl = true;
    std::map<long, Property> procAmp;
    std::map<long, Property> cameraControl;
    // Reached only through IKsControl (ids the interfaces do not know).
    bool hasKsControl = false;
    std::map<long, Property> ksProcAmp;
    std::map<long, Property> ksCameraControl;
    int propertyPages = 0;
    bool unplugged = false;           // every call answers "device not connected"
    HRESULT bindStorageResult = S_OK; // a failure makes the bag unavailable
    int binds = 0;                    // BindToObject calls
};

// Named camera for tests.
std::shared_ptr<Device> makeDevice(const std::wstring& name, const std::optional<std::wstring>& path,
                                   const std::optional<std::wstring>& description = std::nullopt);

// A device enumerator listing these devices for the video input category
// (S_FALSE and no enumerator when the list is empty, or for another
// category). Returned with one reference owned by the caller.
ICreateDevEnum* newDeviceEnumerator(std::vector<std::shared_ptr<Device>> devices);

// A capture filter of a device (one reference owned by the caller).
IBaseFilter* newFilter(std::shared_ptr<Device> device);

// A class factory making filters of a device (one reference owned by the caller).
IClassFactory* newFilterFactory(std::shared_ptr<Device> device);

} // namespace tavelo::test::fakecom
