/*
 * Hands a test's list of devices to the code above through the camera-stack interface and lets
 * each step fail on demand. Enumeration creates monikers that hold just a stack pointer and an
 * index, so property reads and binds look the device up in the stack's own list. The stack must
 * therefore outlive its monikers and stay at the same address.
 */
#pragma once

// A camera stack made of plain structs, for tests of the layer above the
// stack: devices with property bags that can be missing or broken.

#include "camera/CameraStack.h"

#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace tavelo::test {

struct FakeDevice {
    std::map<std::string, std::string> bag; // FriendlyName, Description, DevicePath
    bool bagOpens = true;
    bool throwOnPath = false;        // reading DevicePath throws
    bool throwOnDescription = false; // reading Description throws (after the device was accepted)
    bool bindable = true;
};

class FakeCameraStack : public CameraStack {
public:
    explicit FakeCameraStack(std::vector<FakeDevice> devices, HResult enumResult = hr::Ok)
        : m_devices(std::move(devices)), m_enumResult(enumResult) {}

    std::string name() const override { return "fake"; }

    HResult enumerateVideoInputs(std::vector<std::unique_ptr<DeviceMoniker>>& out) override {
        // Cleared before the result check, so a failed enumeration leaves the caller an empty
        // list, not old monikers.
        out.clear();
        if (hr::failed(m_enumResult))
            return m_enumResult;
        for (std::size_t i = 0; i < m_devices.size(); ++i)
            out.push_back(std::make_unique<Moniker>(this, i));
        return hr::Ok;
    }

    std::vector<std::size_t> bound; // device indexes in bind order

private:
    class Filter : public CaptureFilter {
    public:
        // A bound filter offers no property set, whichever interface is asked for.
        std::shared_ptr<PropertySet> queryInterface(PropertyInterface) override { return nullptr; }
    };

    class Moniker : public DeviceMoniker {
    public:
        Moniker(FakeCameraStack* stack, std::size_t index) : m_stack(stack), m_index(index) {}
        bool openPropertyBag() override { return device().bagOpens; }
        HResult readProperty(std::string_view key, std::string& value) override {
            const auto& d = device();
            // The throw flags are checked before the lookup, so they act even when the bag lacks
            // the key.
            if (key == "DevicePath" && d.throwOnPath)
                throw std::runtime_error("bag broken");
            if (key == "Description" && d.throwOnDescription)
                throw std::runtime_error("bag broken");
            auto it = d.bag.find(std::string(key));
            if (it == d.bag.end())
                return hr::Fail;
            value = it->second;
            return hr::Ok;
        }
        std::shared_ptr<CaptureFilter> bind(HResult& result) override {
            if (!device().bindable) {
                result = hr::Fail;
                return nullptr;
            }
            // Refused binds are not recorded, repeated ones are: binding device 2, then 0, then 2
            // gives {2, 0, 2}.
            m_stack->bound.push_back(m_index);
            result = hr::Ok;
            return std::make_shared<Filter>();
        }

    private:
        const FakeDevice& device() const { return m_stack->m_devices[m_index]; }
        FakeCameraStack* m_stack;
        std::size_t m_index;
    };

    std::vector<FakeDevice> m_devices;
    HResult m_enumResult;
};

} // namespace tavelo::test
