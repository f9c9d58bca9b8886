#pragma once

// What the window keeps in the settings file: the general options, the
// window position and row labels, and per camera its locks, row order and
// autoload profile. A thin layer over the settings storage of
// src/profiles, in the window's terms.

#include "camera/Catalogue.h"

#include <array>
#include <cstdint>
#include <string>

namespace tavelo::windowstore {

// The nineteen lock keys in the order they are read and written:
// "LowLightCompensation_Lock", "Frequency_Lock", then properties 1..17.
const std::array<std::string, PropertyCount>& lockKeys();

// Lock values of a camera's section (friendly name), 1 locked, 0 unlocked;
// in the order of lockKeys().
std::array<std::int32_t, PropertyCount> readLocks(const std::string& camera);
void writeLocks(const std::string& camera, const std::array<std::int32_t, PropertyCount>& locks);

// Row positions of properties 1..17 ([0] is property 1); 9999 where none is stored.
inline constexpr std::int32_t NoSortOrder = 9999;
std::array<std::int32_t, LastOrdinaryProperty> readSortOrder(const std::string& camera);
void writeSortOrder(const std::string& camera, const std::array<std::int32_t, LastOrdinaryProperty>& order);

// The camera's autoload profile name; empty when none.
std::string readAutoLoad(const std::string& camera);

struct Options {
    bool StartWithWindows = false;
    bool SmoothPTZ = false;
    bool StartIntoTray = false;
    bool SendToTrayOnExit = false;
    bool ShowLogAfterAutoload = true;
    bool InitialInfo = false;
    bool MonitorUSB = false;
    std::int32_t LastCamUsed = 0;
    std::int32_t Smoothing = 0;
    std::int32_t WindowPosX = 0;
    std::int32_t WindowPosY = 0;
    // Row labels of catalogue entries 1..19 ([0] is entry 1); empty when not stored.
    std::array<std::string, PropertyCount> labels;
};

Options readOptions();
// Writes every option; the program's folder goes with it.
void writeOptions(const Options& options, const std::string& programFolder);

} // namespace tavelo::windowstore
