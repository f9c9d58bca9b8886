/*
 * The objects handed out by the stack are wrapped in turn: enumeration yields a Moniker, bind() a
 * Filter, queryInterface() a Set, and the Set appends to the log. They share one log through a
 * shared_ptr, so entries from several cameras stand in one sequence without the camera's name, and
 * a test that keeps its own pointer can read the log after the stack is gone. Calls that do not
 * set a value are passed on and leave no entry.
 */
#pragma once

// Wraps a camera stack and records every Set that reaches a device, in order,
// so a test can check what a routine sent and in which order.

#include "camera/CameraStack.h"
#include "camera/Catalogue.h"

#include <memory>
#include <string>
#include <vector>

namespace tavelo::test {

// Value and flags are the ones requested, not the ones the device reports afterwards. The
// defaulted comparison lets a test compare whole entries, or vectors of them, with what it
// expects.
struct RecordedSet {
    std::string property; // catalogue name
    std::int32_t value;
    std::int32_t flags;
    bool operator==(const RecordedSet&) const = default;
};

class RecordingCameraStack : public CameraStack {
public:
    RecordingCameraStack(std::unique_ptr<CameraStack> inner, std::shared_ptr<std::vector<RecordedSet>> log)
        : m_inner(std::move(inner)), m_log(std::move(log)) {}

    std::string name() const override { return m_inner->name(); }
    bool acceptsDevicePath(std::string_view path) const override { return m_inner->acceptsDevicePath(path); }
    std::optional<std::string> errorText(HResult code) const override { return m_inner->errorText(code); }
    HResult enumerateVideoInputs(std::vector<std::unique_ptr<DeviceMoniker>>& devices) override {
        std::vector<std::unique_ptr<DeviceMoniker>> inner;
        const HResult result = m_inner->enumerateVideoInputs(inner);
        // The caller's list is replaced, not extended, and keeps the inner stack's order. This
        // also happens when the result is a failure; the list then holds whatever the inner stack
        // delivered.
        devices.clear();
        for (auto& m : inner)
            devices.push_back(std::make_unique<Moniker>(std::move(m), m_log));
        return result;
    }

private:
    using Log = std::shared_ptr<std::vector<RecordedSet>>;

    class Set : public PropertySet {
    public:
        Set(std::shared_ptr<PropertySet> inner, PropertyInterface which, Log log)
            : m_inner(std::move(inner)), m_which(which), m_log(std::move(log)) {}
        HResult get(std::int32_t id, std::int32_t& value, std::int32_t& flags) override {
            return m_inner->get(id, value, flags);
        }
        // The device is asked first and the entry made after success, so a refused value leaves no
        // trace in the log. The name is found by interface and id together; a property that the
        // catalogue does not list is set without being recorded.
        HResult set(std::int32_t id, std::int32_t value, std::int32_t flags) override {
            const HResult result = m_inner->set(id, value, flags);
            if (hr::succeeded(result))
                for (const auto& entry : catalogue())
                    if (entry.interface == m_which && entry.propertyId == id)
                        m_log->push_back({std::string(entry.name), value, flags});
            return result;
        }
        HResult getRange(std::int32_t id, RawRange& range) override { return m_inner->getRange(id, range); }

    private:
        std::shared_ptr<PropertySet> m_inner;
        PropertyInterface m_which;
        Log m_log;
    };

    class Filter : public CaptureFilter {
    public:
        Filter(std::shared_ptr<CaptureFilter> inner, Log log) : m_inner(std::move(inner)), m_log(std::move(log)) {}
        // A missing interface stays null, so the caller can tell its absence as it could without
        // the wrapper. The Set keeps which because it needs it to look up names.
        std::shared_ptr<PropertySet> queryInterface(PropertyInterface which) override {
            auto set = m_inner->queryInterface(which);
            return set ? std::make_shared<Set>(std::move(set), which, m_log) : nullptr;
        }

    private:
        std::shared_ptr<CaptureFilter> m_inner;
        Log m_log;
    };

    class Moniker : public DeviceMoniker {
    public:
        Moniker(std::unique_ptr<DeviceMoniker> inner, Log log) : m_inner(std::move(inner)), m_log(std::move(log)) {}
        bool openPropertyBag() override { return m_inner->openPropertyBag(); }
        HResult readProperty(std::string_view key, std::string& value) override {
            return m_inner->readProperty(key, value);
        }
        // A null filter is passed on unwrapped, and result is the one the inner bind() stored.
        std::shared_ptr<CaptureFilter> bind(HResult& result) override {
            auto filter = m_inner->bind(result);
            return filter ? std::make_shared<Filter>(std::move(filter), m_log) : nullptr;
        }

    private:
        std::unique_ptr<DeviceMoniker> m_inner;
        Log m_log;
    };

    std::unique_ptr<CameraStack> m_inner;
    Log m_log;
};

} // namespace tavelo::test
